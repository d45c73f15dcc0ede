/*
 * Puts text on the clipboard through the pasteboard calls and reads it back through the testing
 * helpers. The first test depends on its order: a put is refused until the same reference has
 * cleared the clipboard, and only then do the flavors matter. The second makes create and clear
 * fail, by an unknown name or an injected code.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/pasteboard.h"
#include "host/testing/clipboard.h"

namespace {

using host::testing::ClipboardText;
using host::testing::PasteboardCall;

OSStatus Put(PasteboardRef pasteboard, CFStringRef flavor, const std::string& bytes) {
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                  static_cast<CFIndex>(bytes.size()));
    // The status is held while the data made here is released, so a refused put frees it too.
    const OSStatus status =
        PasteboardPutItemFlavor(pasteboard, nullptr, flavor, data, kPasteboardFlavorNoFlags);
    CFRelease(data);
    return status;
}

TEST(Clipboard, PlainTextPutAfterClearingIsTheClipboardsText) {
    host::testing::SetClipboardText("old");
    PasteboardRef pasteboard = nullptr;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &pasteboard), 0);
    // Only the reference that cleared the clipboard owns it.
    EXPECT_EQ(Put(pasteboard, kUTTypeUTF8PlainText, "x"), kNotPasteboardOwnerError);
    EXPECT_EQ(ClipboardText(), "old");
    ASSERT_EQ(PasteboardClear(pasteboard), 0);
    EXPECT_EQ(ClipboardText(), std::nullopt);
    // Mac Roman bytes read as their characters; UTF-8 as it is; other flavors are not kept.
    ASSERT_EQ(Put(pasteboard, kUTTypeTraditionalMacPlainText, "caf\x8E\r"), 0);
    // Mac Roman 8E is é, which UTF-8 writes as C3 A9; the CR comes through unchanged.
    EXPECT_EQ(ClipboardText(), "caf\xC3\xA9\r");
    CFStringRef rtf = CFStringCreateWithCString(nullptr, "public.rtf", kCFStringEncodingUTF8);
    ASSERT_EQ(Put(pasteboard, rtf, "{\\rtf1}"), 0);
    CFRelease(rtf);
    // The RTF put reported success, yet the text of the put before it still stands.
    EXPECT_EQ(ClipboardText(), "caf\xC3\xA9\r");
    ASSERT_EQ(Put(pasteboard, kUTTypeUTF8PlainText, "\xE2\x82\xAC"), 0);
    // A second text flavor replaces the first without another clear.
    EXPECT_EQ(ClipboardText(), "\xE2\x82\xAC");
    CFRelease(pasteboard);
}

TEST(Clipboard, CallsFailOnDemandAndForUnknownNames) {
    PasteboardRef pasteboard = nullptr;
    CFStringRef other = CFStringCreateWithCString(nullptr, "com.example.find", kCFStringEncodingUTF8);
    EXPECT_EQ(PasteboardCreate(other, &pasteboard), kBadPasteboardNameError);
    EXPECT_EQ(pasteboard, nullptr);
    CFRelease(other);
    host::testing::FailPasteboardCall(PasteboardCall::kCreate, -4960);
    EXPECT_EQ(PasteboardCreate(kPasteboardClipboard, &pasteboard), -4960);
    // Code 0 lifts the injected failure, so the create below can succeed.
    host::testing::FailPasteboardCall(PasteboardCall::kCreate, 0);
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &pasteboard), 0);
    host::testing::SetClipboardText("kept");
    host::testing::FailPasteboardCall(PasteboardCall::kClear, -25130);
    EXPECT_EQ(PasteboardClear(pasteboard), -25130);
    // A failed clear must leave the text as it was.
    EXPECT_EQ(ClipboardText(), "kept");
    CFRelease(pasteboard);
}

}  // namespace

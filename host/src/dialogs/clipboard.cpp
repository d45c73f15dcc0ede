// The session's clipboard and the pasteboard calls on it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/cf_types.h"
#include "host/boss.h"
#include "host/clipboard.h"
#include "host/pasteboard.h"
#include "host/pm_string.h"
#include "host/testing/clipboard.h"
#include "host/unicode_translator.h"
#include "model/host_lifecycle.h"

struct __Pasteboard : __CFType {
    // Set by PasteboardClear and needed by PasteboardPutItemFlavor. It belongs to this one
    // reference, so each reference has to clear the clipboard before it puts.
    bool fOwner = false;
};

namespace {

const __CFString gClipboardName(u"com.apple.pasteboard.clipboard", true);
const __CFString gMacPlainText(u"com.apple.traditional-mac-plain-text", true);
const __CFString gUTF8PlainText(u"public.utf8-plain-text", true);

struct ClipboardState {
    // UTF-8. No value means that the clipboard holds no text, which is not the same as holding an
    // empty one.
    std::optional<std::string> text;
    // Indexed by PasteboardCall. A status other than 0 makes that call return it before the
    // clipboard's text changes, and it stays in force until replaced or cleared.
    OSStatus failures[3] = {0, 0, 0};
    // What the clipboard controller's state query answers; 0: the clipboard can be read.
    int32 state = 0;
};

ClipboardState& Clipboard() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static ClipboardState state;
    return state;
}

OSStatus Failure(host::testing::PasteboardCall call) { return Clipboard().failures[static_cast<int>(call)]; }

// Compares the characters and not the pointers, so a string the caller made itself matches too.
// Null matches nothing.
bool IsNamed(CFStringRef name, const __CFString& known) { return name && name->fUnits == known.fUnits; }

// Mac Roman bytes as UTF-8.
std::string MacRomanToUTF8(const std::vector<uint8>& bytes) {
    // One unit for each byte is room enough, as Mac Roman has one byte to a character. Only the
    // count converted goes into the result.
    std::u16string units(bytes.size(), u'\0');
    const int32 count = CTUnicodeTranslator::Instance()->CharToTextChar(
        reinterpret_cast<const char*>(bytes.data()), static_cast<int32>(bytes.size()), units.data(),
        static_cast<int32>(units.size()));
    return WideString(units.data(), count).GetUTF8String();
}

}  // namespace

const CFStringRef kPasteboardClipboard = &gClipboardName;
const CFStringRef kUTTypeTraditionalMacPlainText = &gMacPlainText;
const CFStringRef kUTTypeUTF8PlainText = &gUTF8PlainText;

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    // Null bytes are accepted when the length is 0, which gives an empty data object.
    if (length < 0 || (length > 0 && !bytes))
        return nullptr;
    return new __CFData(std::vector<uint8>(bytes, bytes + length));
}

// The result is set to null before the other checks, so a failed call leaves no stale pointer
// behind. Only the clipboard's name is accepted.
OSStatus PasteboardCreate(CFStringRef name, PasteboardRef* pasteboard) {
    if (!pasteboard)
        return -50;
    *pasteboard = nullptr;
    if (const OSStatus status = Failure(host::testing::PasteboardCall::kCreate); status != 0)
        return status;
    if (!IsNamed(name, gClipboardName))
        return kBadPasteboardNameError;
    *pasteboard = new __Pasteboard;
    return 0;
}

OSStatus PasteboardClear(PasteboardRef pasteboard) {
    if (!pasteboard)
        return -50;
    if (const OSStatus status = Failure(host::testing::PasteboardCall::kClear); status != 0)
        return status;
    // Clearing both empties the text and makes this reference the owner.
    Clipboard().text.reset();
    pasteboard->fOwner = true;
    return 0;
}

OSStatus PasteboardPutItemFlavor(PasteboardRef pasteboard, PasteboardItemID, CFStringRef flavor,
                                 CFDataRef data, PasteboardFlavorFlags) {
    if (!pasteboard || !flavor || !data)
        return -50;
    // The set failure is looked at before ownership, so it is returned even for a reference that
    // has not cleared the clipboard.
    if (const OSStatus status = Failure(host::testing::PasteboardCall::kPut); status != 0)
        return status;
    if (!pasteboard->fOwner)
        return kNotPasteboardOwnerError;
    // Both text flavours end up in the one UTF-8 text, so the later put wins. Other flavours are
    // accepted with status 0, but not kept.
    if (IsNamed(flavor, gMacPlainText))
        Clipboard().text = MacRomanToUTF8(data->fBytes);
    else if (IsNamed(flavor, gUTF8PlainText))
        Clipboard().text = std::string(data->fBytes.begin(), data->fBytes.end());
    return 0;
}

namespace {

class ClipboardController final : public CPMUnknown<IClipboardController> {
public:
    using CPMUnknown::CPMUnknown;
    // The handler depends on the flavour alone, and is this same object; whether there is text to
    // read is told only through held, which is 0 for an empty text as well.
    IPMUnknown* QueryHandlerForFlavor(PMFlavor flavor, int32* held) const override {
        const bool text = flavor == kPMTextFlavor;
        if (held)
            *held = text && Clipboard().text && !Clipboard().text->empty() ? 1 : 0;
        return text ? QueryInterface(PMIID{IClipboardController::kDefaultIID}) : nullptr;
    }
    int32 GetState() const override { return Clipboard().state; }
};

}  // namespace

const NSPasteboardType NSPasteboardTypeString = &gUTF8PlainText;

NSPasteboard* NSPasteboard::generalPasteboard() {
    static NSPasteboard pasteboard;
    return &pasteboard;
}

// No text, or another type, gives null, while an empty text gives a data object of length 0.
CFDataRef NSPasteboard::dataForType(NSPasteboardType type) const {
    if (!IsNamed(type, gUTF8PlainText) || !Clipboard().text)
        return nullptr;
    const std::string& text = *Clipboard().text;
    return new __CFData(std::vector<uint8>(text.begin(), text.end()));
}

// This and the length accept null, so the result of dataForType can be passed on unchecked.
const UInt8* CFDataGetBytePtr(CFDataRef data) { return data ? data->fBytes.data() : nullptr; }

CFIndex CFDataGetLength(CFDataRef data) { return data ? static_cast<CFIndex>(data->fBytes.size()) : 0; }

namespace host {

IPMUnknown* MakeClipboardController(Boss* boss) { return new ClipboardController(boss); }

std::optional<std::string> ClipboardText() { return Clipboard().text; }
// Goes straight to the text, past ownership and set failures; passing no value empties the
// clipboard.
void SetClipboardText(std::optional<std::string> text) { Clipboard().text = std::move(text); }

}  // namespace host

namespace host::testing {

void SetClipboardState(int32 state) { Clipboard().state = state; }

// Resets the text, the set failures and the controller's state together.
void ClearClipboard() { Clipboard() = ClipboardState{}; }
void FailPasteboardCall(PasteboardCall call, OSStatus status) {
    Clipboard().failures[static_cast<int>(call)] = status;
}

}  // namespace host::testing

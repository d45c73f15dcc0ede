#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/clipboard.h"
#include "host/session.h"
#include "host/testing/clipboard.h"
#include "host/testing/document_builder.h"
#include "host/testing/object_model.h"
#include "menu_imports/import_text_sources.h"

namespace {

std::vector<uint8> ReadAll(const ImportDataStream& data) {
    std::vector<uint8> bytes(static_cast<std::size_t>(data.Length()));
    if (!bytes.empty()) {
        EXPECT_EQ(data.Stream()->XferByte(bytes.data(), static_cast<int32>(bytes.size())),
                  static_cast<int32>(bytes.size()));
    }
    uint8 more = 0;
    EXPECT_EQ(data.Stream()->XferByte(&more, 1), 0);
    return bytes;
}

// UTF-16 units as the machine's bytes.
std::vector<uint8> MachineBytes(std::u16string_view units) {
    const auto* start = reinterpret_cast<const uint8*>(units.data());
    return std::vector<uint8>(start, start + units.size() * sizeof(char16_t));
}

// The story's text but its closing paragraph end, after one byte-order mark: across the
// host's 256-unit pieces, with pairs on their borders, and with a mark of its own.
TEST(ReadStoryTextToStream, GivesTheTextAfterOneByteOrderMark) {
    std::u16string long_text;
    for (int n = 0; n < 300; ++n)
        long_text += n % 7 == 0 ? u"\U0001F600" : u"x";
    struct Case {
        std::u16string text;  // before the closing CR
        std::u16string expected;
    };
    const Case cases[] = {
        {u"abc", u"\uFEFFabc"},           {u"", u""},
        {u"\uFEFFabc", u"\uFEFFabc"},     {u"\u0100 first", u"\uFEFF\u0100 first"},
        {u"one\rtwo", u"\uFEFFone\rtwo"}, {long_text, u"\uFEFF" + long_text},
    };
    host::testing::DocumentBuilder builder;
    for (const Case& c : cases) {
        const UID story = builder.AddStory(c.text);
        const std::unique_ptr<ImportDataStream> data =
            ReadStoryTextToStream(UIDRef(builder.GetDataBase(), story));
        ASSERT_TRUE(data);
        EXPECT_EQ(ReadAll(*data), MachineBytes(c.expected)) << c.text.size();
    }
    // The case of a story holding abc: 8 bytes.
    const UID abc = builder.AddStory(u"abc");
    EXPECT_EQ(ReadStoryTextToStream(UIDRef(builder.GetDataBase(), abc))->Length(), 8u);
    // An object that is no story has no text to give.
    EXPECT_EQ(ReadStoryTextToStream(UIDRef(builder.GetDataBase(), builder.GetDataBase()->GetRootUID())),
              nullptr);
}

// The clipboard holds text for the host when it holds some that is not empty; its bytes come
// after the UTF-8 mark, and not at all while the controller says it cannot be read.
TEST(ClipboardText, AnswersItsFlavourAndGivesItsBytesAfterTheUTF8Mark) {
    const std::string kMark = "\xEF\xBB\xBF";
    struct Case {
        std::optional<std::string> clipboard;
        int32 state;
        bool hasText;
        std::string expected;
    };
    const Case cases[] = {
        {"Pinyin \xC7\x8E", 0, true, kMark + "Pinyin \xC7\x8E"},
        {"\xD2\x90 first", 0, true, kMark + "\xD2\x90 first"},
        {kMark + "marked", 0, true, kMark + "marked"},
        {"", 0, false, ""},
        {std::nullopt, 0, false, ""},
        {"held back", 1, true, ""},
    };
    for (const Case& c : cases) {
        host::testing::ClearClipboard();
        host::testing::SetClipboardText(c.clipboard);
        host::testing::SetClipboardState(c.state);
        EXPECT_EQ(ClipboardHasText(), c.hasText) << c.clipboard.value_or("(none)");
        const std::unique_ptr<ImportDataStream> data = ReadClipboardTextToStream();
        ASSERT_TRUE(data);
        const std::vector<uint8> bytes = ReadAll(*data);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected) << c.clipboard.value_or("(none)");
    }
    // Other flavours have no handler.
    InterfacePtr<IClipboardController> controller(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(controller);
    int32 held = 1;
    EXPECT_EQ(controller->QueryHandlerForFlavor(0x50494354, &held), nullptr);
    EXPECT_EQ(held, 0);
    // A session without a controller holds no text that can be read.
    host::testing::SetClipboardText("text");
    host::testing::SetSessionHasInterface(PMIID{IClipboardController::kDefaultIID}, false);
    EXPECT_FALSE(ClipboardHasText());
    EXPECT_EQ(ReadClipboardTextToStream()->Length(), 0u);
}

}  // namespace

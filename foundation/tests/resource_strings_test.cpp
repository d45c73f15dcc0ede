/*
 * Checks that numbered strings come out of string-list resources intact and reach the alert
 * handler. The tests install a list under one shared ID and then read it by index, either into a
 * raw buffer through ReadString or through functions that append or post the string. The posting
 * tests put a recording handler in place first, so that each alert can be compared as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/alert_handler.h"
#include "foundation/char_tables.h"
#include "foundation/resource_strings.h"
#include "host/testing/resources.h"

namespace {

constexpr int16 kListID = 128;

// The buffer is one unit longer than the capacity and filled with '#', so a missing terminator or
// a write past the end shows. With capacity 10, text may fill units 0 to 8, the zero unit 9, and
// unit 10 must still be '#'.
std::u16string ReadString(int16 listID, int32 index, int32 capacity = kResourceStringCapacity) {
    std::vector<UTF16TextChar> buffer(static_cast<std::size_t>(capacity) + 1, u'#');
    const int32 length = GetResourceString(buffer.data(), capacity, listID, index);
    EXPECT_EQ(buffer[static_cast<std::size_t>(length)], 0);
    EXPECT_EQ(buffer[static_cast<std::size_t>(capacity)], u'#');  // nothing beyond the capacity
    return std::u16string(buffer.data(), static_cast<std::size_t>(length));
}

TEST(GetResourceString, ReadsTheNumberedString) {
    host::testing::InstallStringList(kListID, {"first", "", "third"});
    struct Case {
        int32 index;
        std::u16string expected;
    };
    // Indexes count from 1. Zero and negative ones read the first string, and one past the end
    // reads as empty, just like the stored empty string at 2.
    const Case cases[] = {
        {1, u"first"}, {2, u""}, {3, u"third"}, {4, u""}, {0, u"first"}, {-3, u"first"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadString(kListID, c.index), c.expected) << c.index;
    EXPECT_EQ(ReadString(kListID + 1, 1), u"");
}

TEST(GetResourceString, ReadsEveryMacRomanCharacter) {
    std::string utf8;
    std::u16string expected;
    // InstallStringList takes UTF-8, so each character is encoded by hand. Byte 0x8E is U+00E9 and
    // becomes C3 A9; characters from U+0800 up need three bytes. No one-byte branch is needed,
    // since this half of Mac Roman holds no ASCII.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const char16_t unit = MacRomanToUnicode(static_cast<uint8>(byte));
        expected.push_back(unit);
        if (unit < 0x800) {
            utf8 += static_cast<char>(0xC0 | unit >> 6);
        } else {
            utf8 += static_cast<char>(0xE0 | unit >> 12);
            utf8 += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
        }
        utf8 += static_cast<char>(0x80 | (unit & 0x3F));
    }
    host::testing::InstallStringList(kListID, {utf8, std::string(255, 'z')});
    EXPECT_EQ(ReadString(kListID, 1), expected);
    EXPECT_EQ(ReadString(kListID, 2), std::u16string(255, u'z'));
    EXPECT_EQ(ReadString(kListID, 2, 10), std::u16string(9, u'z'));  // cut to the capacity
}

TEST(GetResourceString, ReadsDamagedListsAsMissingStrings) {
    // A list is a two-byte count, high byte first, then strings that each begin with a length
    // byte.
    const std::vector<std::vector<uint8>> lists = {
        {},                      // no count
        {0},                     // half a count
        {0, 2, 1, 'a'},          // the second string is missing
        {0, 2, 1, 'a', 9, 'b'},  // the second string ends early
        {0xFF, 0xFF, 1, 'a'},    // a negative count
    };
    for (const auto& bytes : lists) {
        host::testing::InstallResource(kStringListResourceType, kListID, bytes);
        EXPECT_EQ(ReadString(kListID, 2), u"") << bytes.size();
    }
    // A null buffer gives length 0, whatever capacity is passed.
    EXPECT_EQ(GetResourceString(nullptr, 256, kListID, 1), 0);
}

TEST(U16AppendResourceString, AppendsTheString) {
    host::testing::InstallStringList(kListID, {"one", "two"});
    U16String text(u"<");
    U16AppendResourceString(text, kListID, 2);
    U16AppendResourceString(text, kListID, 3);
    EXPECT_EQ(std::u16string(text.data(), text.size()), u"<two");
}

class RecordingHandler : public CZqAlertHandler {
public:
    int32 ShowError(const AlertText& text) override { return Record(u"error: ", text); }
    int32 ShowWarning(const AlertText& text) override { return Record(u"warning: ", text); }
    int32 ShowInternalError(const AlertText& text) override { return Record(u"internal: ", text); }
    std::vector<std::u16string> fMessages;

private:
    // Copies the text, so that it can be compared after the call has returned.
    int32 Record(const std::u16string& kind, const AlertText& text) {
        fMessages.push_back(kind + std::u16string(text.text, static_cast<std::size_t>(text.length)));
        return 0;
    }
};

class PostingStrings : public ::testing::Test {
protected:
    // The previous handler is kept and put back in TearDown, because fHandler dies with the
    // fixture.
    void SetUp() override { fPrevious = SetAlertHandler(&fHandler); }
    void TearDown() override { SetAlertHandler(fPrevious); }
    RecordingHandler fHandler;
    CZqAlertHandler* fPrevious = nullptr;
};

TEST_F(PostingStrings, PostsListStringsAndCountsOnlyWarnings) {
    host::testing::InstallStringList(kListID, {"Bad field separator.", "Caf\xC3\xA9 closed."});
    PostErrorString(kListID, 1);
    PostWarningString(kListID, 2);
    // The list has no string 9, yet the warning is posted with empty text and counted.
    PostWarningString(kListID, 9);
    EXPECT_EQ(fHandler.fMessages, (std::vector<std::u16string>{u"error: Bad field separator.",
                                                               u"warning: Caf\u00E9 closed.", u"warning: "}));
    EXPECT_EQ(GetWarningCount(), 2);
}

TEST_F(PostingStrings, PostsRoutineNamesAsMacRomanWithoutCounting) {
    PostInternalError("execprep");
    PostInternalError("caf\x8E");  // é in Mac Roman
    // Names are cut to 255 characters.
    PostInternalError(std::string(300, 'r').c_str());
    PostInternalError(nullptr);
    ASSERT_EQ(fHandler.fMessages.size(), 4u);
    EXPECT_EQ(fHandler.fMessages[0], u"internal: execprep");
    EXPECT_EQ(fHandler.fMessages[1], u"internal: caf\u00E9");
    EXPECT_EQ(fHandler.fMessages[2], u"internal: " + std::u16string(255, u'r'));
    EXPECT_EQ(fHandler.fMessages[3], u"internal: ");
    EXPECT_EQ(GetWarningCount(), 0);
}

}  // namespace

/*
 * Feeds raw bytes to DecodeStoryFile and compares the UTF-16 text it returns, or the position and
 * reason it leaves in a DecodingError when it refuses them. The encoding can be named by the
 * caller, given by a byte-order mark or by the header of tagged text; with none of these, the
 * bytes are read as UTF-8. Tables of cases drive the decoding tests, and c.name in the messages
 * tells which row failed. The last test goes the other way, from tagged UTF-16 text to the bytes
 * for an import.
 */
#include "host_program/story_file.h"

#include <gtest/gtest.h>

namespace host_program {
namespace {

using namespace std::string_literals;

// "«Hé»\n" in each encoding, with and without its byte-order mark.
TEST(DecodeStoryFile, ReadsEachEncodingWithAndWithoutItsMark) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<StoryEncoding> encoding;
    };
    // The s suffix keeps the zero bytes of the UTF-16 rows; without it the string would end at the
    // first one. Named UTF-16 without a mark is read as little-endian, while a mark FE FF makes it
    // big-endian.
    const Case cases[] = {
        {"UTF-8", "\xC2\xABH\xC3\xA9\xC2\xBB\n", std::nullopt},
        {"UTF-8 with a mark", "\xEF\xBB\xBF\xC2\xABH\xC3\xA9\xC2\xBB\n", std::nullopt},
        {"UTF-8 with a mark, named", "\xEF\xBB\xBF\xC2\xABH\xC3\xA9\xC2\xBB\n", StoryEncoding::kUtf8},
        {"UTF-16LE with a mark", "\xFF\xFE\xAB\0H\0\xE9\0\xBB\0\n\0"s, std::nullopt},
        {"UTF-16BE with a mark", "\xFE\xFF\0\xAB\0H\0\xE9\0\xBB\0\n"s, std::nullopt},
        {"UTF-16BE with a mark, named", "\xFE\xFF\0\xAB\0H\0\xE9\0\xBB\0\n"s, StoryEncoding::kUtf16},
        {"UTF-16 named, no mark", "\xAB\0H\0\xE9\0\xBB\0\n\0"s, StoryEncoding::kUtf16},
        {"Windows-1252", "\xABH\xE9\xBB\n", StoryEncoding::kWindows1252},
        {"Mac Roman", "\xC7H\x8E\xC8\n", StoryEncoding::kMacRoman},
    };
    for (const Case& c : cases) {
        DecodingError error;
        const auto story = DecodeStoryFile(c.bytes, c.encoding, &error);
        ASSERT_TRUE(story) << c.name << ": " << error.reason;
        // The exact comparison also shows that the mark is dropped and does not stay in the text
        // as U+FEFF.
        EXPECT_EQ(story->text, u"\u00ABH\u00E9\u00BB\n") << c.name;
        EXPECT_FALSE(story->tagged) << c.name;
    }
}

TEST(DecodeStoryFile, RefusesInvalidTextSayingWhere) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<StoryEncoding> encoding;
        std::size_t offset, line, column;
        std::string reason;
    };
    const Case cases[] = {
        {"Windows-1252 read as UTF-8", "ab\r\ncd\xE9t\n", std::nullopt, 6, 2, 3,
         "byte 0xE9 is not followed by the rest of a UTF-8 character"},
        {"a stray continuation byte", "\xC2\xAB\x80", std::nullopt, 2, 1, 2,
         "byte 0x80 cannot start a UTF-8 character"},
        {"an overlong form", "a\n\nb\xC0\xAF", std::nullopt, 4, 3, 2,
         "byte 0xC0 cannot start a UTF-8 character"},
        {"an encoded surrogate", "\xED\xA0\x80", std::nullopt, 0, 1, 1,
         "bytes from 0xED are no valid UTF-8 character"},
        {"a cut character", "ok\xE2\x82", std::nullopt, 2, 1, 3, "the file ends inside a UTF-8 character"},
        {"UTF-16 of an odd length", "\xFF\xFEh\0i"s, std::nullopt, 4, 1, 2,
         "the file ends in half a UTF-16 character (an odd number of bytes)"},
        {"a lone low surrogate", "\xFF\xFE\n\0\x00\xDC"s, std::nullopt, 4, 2, 1,
         "a UTF-16 low surrogate without a high one before it"},
        {"a lone high surrogate", "\xFE\xFF\0a\xD8\x00\0b"s, std::nullopt, 4, 1, 2,
         "a UTF-16 high surrogate without a low one after it"},
        {"a byte Windows-1252 lacks", "x\x81", StoryEncoding::kWindows1252, 1, 1, 2,
         "byte 0x81 is no character in this encoding"},
        {"a mark of another encoding", "\xFF\xFEh\0"s, StoryEncoding::kUtf8, 0, 1, 1,
         "the file starts with the byte-order mark of UTF-16, not UTF-8"},
    };
    for (const Case& c : cases) {
        // A new error for each row, so a position left by an earlier row cannot satisfy this one.
        DecodingError error;
        EXPECT_FALSE(DecodeStoryFile(c.bytes, c.encoding, &error)) << c.name;
        EXPECT_EQ(error.offset, c.offset) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.column, c.column) << c.name;
        EXPECT_EQ(error.reason, c.reason) << c.name;
    }
}

TEST(DecodeStoryFile, ReadsTaggedTextInItsHeadersEncodingUnlessNamed) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<StoryEncoding> encoding;
        std::u16string text;
    };
    // The header stays in the text and line ends are kept as written. A named encoding wins over
    // the header: C2 AB under <ANSI-MAC> gives one character as UTF-8, where Mac Roman would give
    // two.
    const Case cases[] = {
        {"an eight-bit header", "<ANSI-WIN>\r\n\xABx\xBB", std::nullopt, u"<ANSI-WIN>\r\n\u00ABx\u00BB"},
        {"a Mac header", "<ASCII-MAC>\r\xC7x\xC8", std::nullopt, u"<ASCII-MAC>\r\u00ABx\u00BB"},
        {"an eight-bit header written in UTF-8", "<ANSI-MAC>\n\xC2\xABx\xC2\xBB", StoryEncoding::kUtf8,
         u"<ANSI-MAC>\n\u00ABx\u00BB"},
        {"UTF-16LE without a mark", "<\0U\0N\0I\0C\0O\0D\0E\0-\0M\0A\0C\0>\0x\0"s, std::nullopt,
         u"<UNICODE-MAC>x"},
        {"UTF-16BE without a mark", "\0<\0U\0N\0I\0C\0O\0D\0E\0-\0W\0I\0N\0>\0x"s, std::nullopt,
         u"<UNICODE-WIN>x"},
        {"UTF-16BE with a mark", "\xFE\xFF\0<\0U\0N\0I\0C\0O\0D\0E\0-\0M\0A\0C\0>\0x"s, std::nullopt,
         u"<UNICODE-MAC>x"},
    };
    for (const Case& c : cases) {
        DecodingError error;
        const auto story = DecodeStoryFile(c.bytes, c.encoding, &error);
        ASSERT_TRUE(story) << c.name << ": " << error.reason;
        EXPECT_TRUE(story->tagged) << c.name;
        EXPECT_EQ(story->text, c.text) << c.name;
    }
    // Encodings the host's import decodes itself go to it as they are.
    DecodingError error;
    const auto big5 = DecodeStoryFile("<BIG5-WIN>\xA4\xA4", std::nullopt, &error);
    ASSERT_TRUE(big5);
    // Decoding succeeds here too, so a caller has to look at decodedByHost to tell this result
    // from decoded text.
    EXPECT_TRUE(big5->tagged && big5->decodedByHost);
}

TEST(TaggedTextForImport, NamesUnicodeOnTheHeadersPlatform) {
    // The result is little-endian with its mark, and ANSI becomes UNICODE in the header while WIN
    // stays.
    EXPECT_EQ(TaggedTextForImport(u"<ANSI-WIN>\u00AB"),
              "\xFF\xFE<\0U\0N\0I\0C\0O\0D\0E\0-\0W\0I\0N\0>\0\xAB\0"s);
    EXPECT_EQ(TaggedTextForImport(u"<UNICODE-MAC>x"), "\xFF\xFE<\0U\0N\0I\0C\0O\0D\0E\0-\0M\0A\0C\0>\0x\0"s);
}

}  // namespace
}  // namespace host_program

/*
 * Checks the character classes and case mapping on whole code points, ASCII and beyond. One table
 * gives the expected answer of all four class tests for each code point, so a character wrongly
 * put in a second class fails too.
 */
#include <gtest/gtest.h>

#include "foundation/char_class.h"

TEST(CharClass, ClassifiesCodePoints) {
    struct Case {
        UTF32TextChar codePoint;
        bool letter, white, punctuation, ignorable;
    };
    // Classes may overlap: a tab is both white space and ignorable, while a space is white space
    // only, and '1' belongs to none of the four.
    const Case cases[] = {
        {U'A', true, false, false, false},   {U'z', true, false, false, false},
        {0x00E9, true, false, false, false}, {0x10400, true, false, false, false},
        {U'1', false, false, false, false},  {U'!', false, false, true, false},
        {0x00BF, false, false, true, false}, {U'\t', false, true, false, true},
        {U'\v', false, true, false, true},   {U' ', false, true, false, false},
        {0x00A0, false, true, false, false}, {0x2028, false, true, false, false},
        {0x001F, false, false, false, true}, {0x007F, false, false, false, true},
        {0x00AD, false, false, false, true}, {0x200B, false, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsLetterChar(c.codePoint), c.letter) << std::hex << uint32(c.codePoint);
        EXPECT_EQ(IsWhiteSpaceChar(c.codePoint), c.white) << std::hex << uint32(c.codePoint);
        EXPECT_EQ(IsPunctuationChar(c.codePoint), c.punctuation) << std::hex << uint32(c.codePoint);
        EXPECT_EQ(IsIgnorableChar(c.codePoint), c.ignorable) << std::hex << uint32(c.codePoint);
    }
}

TEST(CharClass, MapsCaseOfEveryPlane) {
    EXPECT_EQ(ToLowerChar(U'A'), U'a');
    EXPECT_EQ(ToLowerChar(0x00C9), 0x00E9u);
    // Lies above 0xFFFF, so the mapping must take the full code point and not a UTF-16 unit.
    EXPECT_EQ(ToLowerChar(0x10400), 0x10428u);
    EXPECT_EQ(ToUpperChar(0x10428), 0x10400u);
    // A character without case comes back unchanged.
    EXPECT_EQ(ToUpperChar(U'1'), U'1');
}

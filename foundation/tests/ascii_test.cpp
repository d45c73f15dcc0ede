// The ASCII tests answer for ASCII only, whatever the width and signedness of the unit.

#include <gtest/gtest.h>

#include "foundation/ascii.h"
#include "foundation/unicode_codec.h"

namespace {

TEST(Ascii, DigitsAndHexDigitsOfEveryUnitWidth) {
    // Running past 0xFF catches a test that looks at the low byte only: 0x131 ends in 0x31, the
    // code of '1', yet is no digit.
    for (int32 c = 0; c < 0x180; ++c) {
        const bool digit = c >= '0' && c <= '9';
        const bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        EXPECT_EQ(IsAsciiDigit(static_cast<char16_t>(c)), digit) << c;
        // A negative result means "not a hex digit", so the sign alone is compared here; the
        // values follow after the loop.
        EXPECT_EQ(HexDigitValue(static_cast<uint32>(c)) >= 0, hex) << c;
        // A byte above 0x7F is negative as a char: never a digit.
        if (c < 0x100) {
            EXPECT_EQ(HexDigitValue(static_cast<char>(c)) >= 0, hex && c < 0x80) << c;
        }
    }
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue(u'b'), 11);
    EXPECT_EQ(HexDigitValue(U'F'), 15);
}

TEST(Ascii, OnlyAsciiLettersChangeCase) {
    EXPECT_EQ(ToAsciiLower('Q'), 'q');
    EXPECT_EQ(ToAsciiLower(u'Z'), u'z');
    // '[' follows 'Z' and '@' precedes 'A', so these two catch a range that is off by one.
    EXPECT_EQ(ToAsciiLower(u'['), u'[');
    EXPECT_EQ(ToAsciiLower(u'@'), u'@');
    EXPECT_EQ(ToAsciiLower(u'\u00C4'), u'\u00C4');  // Ä stays: not ASCII
    EXPECT_EQ(ToAsciiLower(static_cast<char>(0xC4)), static_cast<char>(0xC4));
    EXPECT_EQ(ToAsciiUpper('q'), 'Q');
    EXPECT_EQ(ToAsciiUpper(u'a'), u'A');
    // The same check for lower case: '{' follows 'z' and '`' precedes 'a'.
    EXPECT_EQ(ToAsciiUpper(u'{'), u'{');
    EXPECT_EQ(ToAsciiUpper(u'`'), u'`');
    EXPECT_EQ(ToAsciiUpper(u'Q'), u'Q');
    EXPECT_EQ(ToAsciiUpper(u'\u00E4'), u'\u00E4');  // ä stays: not ASCII
    EXPECT_EQ(ToAsciiUpper(static_cast<char>(0xE4)), static_cast<char>(0xE4));
    EXPECT_TRUE(IsAsciiLetter(u'a'));
    EXPECT_FALSE(IsAsciiLetter(u'\u00E4'));
}

TEST(UnicodeCodec, NoncharactersAndSurrogateHalves) {
    // Both ends of the range 0xFDD0 to 0xFDEF, then code points ending in FFFE or FFFF from
    // several planes.
    for (uint32 c : {0xFDD0u, 0xFDEFu, 0xFFFEu, 0xFFFFu, 0x1FFFEu, 0x10FFFFu})
        EXPECT_TRUE(IsNoncharacter(c)) << c;
    // Neighbours just outside those ranges, and an ordinary letter.
    for (uint32 c : {0xFDCFu, 0xFDF0u, 0xFFFDu, 0x10000u, 0x41u})
        EXPECT_FALSE(IsNoncharacter(c)) << c;
    // The first and last code points that need a pair, and one between: 0x1F600 splits into 0xD83D
    // and 0xDE00, which must combine to the same value.
    for (UTF32TextChar c : {0x10000u, 0x1F600u, 0x10FFFFu}) {
        const UTF16TextChar high = HighSurrogateOf(c);
        const UTF16TextChar low = LowSurrogateOf(c);
        EXPECT_TRUE(IsHighSurrogate(high));
        EXPECT_TRUE(IsLowSurrogate(low));
        EXPECT_EQ(CombineSurrogates(high, low), c);
    }
}

}  // namespace

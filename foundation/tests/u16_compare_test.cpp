/*
 * Checks searching in UTF-16 strings and comparing them with ASCII, UTF-16 and UTF-32 text. The
 * functions with a position and a count first clip that range to the string and then compare it
 * with the text; where one side is a prefix of the other, the longer one ranks higher. Results are
 * pinned to exact values rather than to their sign, so a change in what is returned shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/u16_compare.h"

namespace {

U16String U16(std::u16string_view units) { return U16String(units.data(), units.size()); }

const std::u16string kSmiley = u"\U0001F600";  // D83D DE00

}  // namespace

TEST(U16FindASCII, FindsTheFirstMatchFromTheStart) {
    const U16String string = U16(u"hello world");
    struct Case {
        const char* text;
        int32 start, expected;
    };
    // The start is clipped to the string: -4 searches from 0, and 40 becomes 11, the length, which
    // is where an empty text is then found. Starting at 5 passes over the o at 4 and finds the one
    // at 7.
    const Case cases[] = {
        {"o", 0, 4},  {"o", 5, 7}, {"ld", 0, 9}, {"xyz", 0, -1},          {"d", 11, -1},
        {"h", -4, 0}, {"", 5, 5},  {"", 40, 11}, {"hello world!", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            U16FindASCII(string, c.text, c.start, static_cast<int32>(std::char_traits<char>::length(c.text))),
            c.expected)
            << c.text << " " << c.start;
    EXPECT_EQ(U16FindASCII(U16(u"abc"), "", 5, 0), 3);
}

TEST(U16CompareASCIIAt, ComparesAClippedSubstringByCodePoint) {
    const U16String string = U16(u"abc" + kSmiley);
    struct Case {
        int32 position, count;
        const char* text;
        int32 expected;
    };
    // A count of 99 from position 1 covers b, c and the pair, which is longer than "bc" and gives
    // 1. A position past the end leaves an empty substring, equal to "" and below "a".
    const Case cases[] = {
        {0, 3, "abc", 0},  {0, 2, "abc", -1}, {0, 3, "ab", 1},   {1, 2, "bc", 0},
        {0, 3, "abd", -1}, {0, 3, "abb", 1},  {1, 99, "bc", 1},  {9, 2, "", 0},
        {9, 2, "a", -1},   {0, 0, "", 0},     {3, 2, "\xFF", 1}, {0, 1, "\x61", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U16CompareASCIIAt(string, c.position, c.count, c.text,
                                    static_cast<int32>(std::char_traits<char>::length(c.text))),
                  c.expected)
            << c.position << " " << c.count << " " << c.text;
}

TEST(U16CaseCompareASCIIAt, LowersBothSidesAndPutsSurrogatesAbove) {
    struct Case {
        std::u16string string;
        int32 position, count;
        const char* text;
        int32 expected;
    };
    // The pair counts as two units, so "a~~" has the same length, and its first surrogate decides
    // against '~'.
    const Case cases[] = {
        {u"HeLLo", 0, 5, "hello", 0}, {u"HeLLo", 0, 5, "HELLO", 0},     {u"Hello", 1, 2, "EL", 0},
        {u"abc", 0, 3, "ABD", -1},    {u"a" + kSmiley, 0, 3, "a~~", 1}, {u"ab", 0, 2, "abc", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U16CaseCompareASCIIAt(U16(c.string), c.position, c.count, c.text,
                                        static_cast<int32>(std::char_traits<char>::length(c.text))),
                  c.expected)
            << c.text;
    EXPECT_EQ(U16CaseCompareASCII(U16(u"Content-Type"), "content-type", 12), 0);
    // The shorter text matches as a prefix, so the string ranks higher.
    EXPECT_EQ(U16CaseCompareASCII(U16(u"Content-Type"), "content", 7), 1);
}

TEST(U16CaseCompareAt, ComparesThenLetsTheLengthsDecide) {
    struct Case {
        int32 position, count;
        std::u16string text;
        int32 expected;
    };
    // The first difference wins over the lengths: against "HELP", the lowered l and p give -4,
    // although the string is longer.
    const Case cases[] = {
        {0, 5, u"HELLO", 0},        {0, 3, u"HELLO", -1},  {0, 5, u"HEL", 1}, {1, 4, u"ELLO", 0},
        {0, 5, u"HELP", 'l' - 'p'}, {0, 5, u"HeLLO!", -1}, {7, 2, u"", 0},
    };
    const U16String string = U16(u"Hello");
    for (const Case& c : cases)
        EXPECT_EQ(
            U16CaseCompareAt(string, c.position, c.count, c.text.c_str(), static_cast<int32>(c.text.size())),
            c.expected)
            << c.position << " " << c.count;
}

TEST(U16CaseCompareUTF32, ComparesCodePointsIgnoringCase) {
    struct Case {
        std::u16string string;
        std::u32string text;
        int32 expected;
    };
    // The pair is two units in the string but one value in the UTF-32 text, and the two must still
    // match. The text carries no length and ends at its zero.
    const Case cases[] = {
        {u"Hello", U"hello", 0},
        {u"Hello", U"hell", 1},
        {u"Hell", U"hello", -1},
        {u"a" + kSmiley, U"A\U0001F600", 0},
        {u"\u00C9t\u00E9", U"\u00E9T\u00E9", 0},
        {u"\u03A9", U"\u03C9", 0},  // Omega lowered on the string side
        {u"\u03C9", U"\u03A9", 1},  // the UTF-32 side lowers only what the C library does
        {u"", U"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U16CaseCompareUTF32(U16(c.string), c.text.c_str()), c.expected) << c.string.size();
}

/*
 * Checks the ordering of UTF-16 text against other UTF-16 text and against MacRoman bytes, with
 * and without regard to case. Surrogate units are smaller than U+E000 to U+FFFF although pairs
 * stand for larger code points, so several cases set a pair against U+FFFD. Most functions answer
 * -1, 0 or 1, but the two counted UTF-16 comparisons answer a difference of code points.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/ustr_compare.h"

namespace {

const std::u16string kSmiley = u"\U0001F600";  // D83D DE00, above every unit of the BMP

}  // namespace

TEST(UStrCompare, OrdersByCodePoint) {
    struct Case {
        std::u16string a, b;
        int32 expected;
    };
    // A lone high surrogate counts as its own value. D83D followed by z therefore sorts before the
    // pair D83D DE00, since 0xD83D is less than 0x1F600.
    const Case cases[] = {
        {u"", u"", 0},         {u"a", u"b", -1},          {u"ab", u"a", 1},
        {u"a", u"ab", -1},     {kSmiley, u"\uFFFD", 1},   {u"\uFFFD", kSmiley, -1},
        {kSmiley, kSmiley, 0}, {u"\xD83D", u"\xD83D", 0}, {u"\xD83Dz", kSmiley, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UStrCompare(c.a.c_str(), c.b.c_str()), c.expected) << c.a.size() << " " << c.b.size();
    // Null is taken as empty text.
    EXPECT_EQ(UStrCompare(nullptr, u""), 0);
    EXPECT_EQ(UStrCompare(u"a", nullptr), 1);
}

TEST(UStrCompareN, AnswersTheDifferenceOfTheFirstDifferingCodePoints) {
    struct Case {
        std::u16string a, b;
        int32 count;
        int32 expected;
        bool ignoreCase;
    };
    // The count is in units, so three units hold the a and the whole pair, and the answer is
    // 0x1F600 - 0x5A = 128422. With case ignored, B against a gives 98 - 97 = 1, not 66 - 97.
    const Case cases[] = {
        {u"abc", u"abd", 3, -1, false},
        {u"abc", u"abd", 2, 0, false},
        {u"a" + kSmiley, u"aZ!", 3, 0x1F600 - 'Z', false},
        {u"\uFFFD!", kSmiley, 2, 0xFFFD - 0x1F600, false},
        // The count cuts the pairs: only their high units are compared.
        {u"\xD83D\xDE00", u"\xD83D\xDE01", 1, 0, false},
        {u"ABC", u"abd", 3, 'c' - 'd', true},
        {u"B", u"a", 1, 'b' - 'a', true},
        {u"\u00C9T\u00C9", u"\u00E9t\u00E9", 3, 0, true},
        {u"Abc", u"ABC", 3, 0, true},
        {u"abc", u"abd", 0, 0, true},
    };
    for (const Case& c : cases) {
        const auto compare = c.ignoreCase ? UStrCaseCompareN : UStrCompareN;
        EXPECT_EQ(compare(c.a.c_str(), c.b.c_str(), c.count), c.expected) << c.count << " " << c.ignoreCase;
    }
}

TEST(UStrCompareMacRoman, ComparesWithCountedMacRomanCharactersThenLooksForMoreText) {
    struct Case {
        std::u16string text;
        const char* bytes;
        int32 count;
        int32 expected;
        bool ignoreCase;
    };
    // The count limits the bytes and not the text. Once all counted bytes have matched, further
    // text makes the answer 1, as for abc against the first two bytes of abc.
    const Case cases[] = {
        {u"caf\u00E9", "caf\x8E", 4, 0, false},
        {u"caf\u00E9!", "caf\x8E", 4, 1, false},
        {u"ca", "caf", 3, -1, false},
        {u"cab", "caf", 3, -1, false},
        {u"\u20AC", "\xDB", 1, 0, false},
        {kSmiley, "\xFF", 1, 1, false},
        {u"abc", "abc", 2, 1, false},
        {u"abc", "ABC", 3, 1, false},
        {u"HELLO", "hello", 5, 0, true},
        {u"HELLO", "hello", 3, 1, true},
        {u"HE", "hello", 3, -1, true},
        {u"HEY", "hello", 3, 1, true},
        {u"", "x", 0, 0, true},
    };
    for (const Case& c : cases) {
        const auto compare = c.ignoreCase ? UStrCaseCompareMacRomanN : UStrCompareMacRoman;
        EXPECT_EQ(compare(c.text.c_str(), c.bytes, c.count), c.expected) << c.bytes << " " << c.count;
    }
}

TEST(UStrCompareMacRomanN, LetsTheRemainingLengthsDecideACommonPrefix) {
    struct Case {
        std::u16string text;
        int32 units;
        const char* bytes;
        int32 length;
        int32 expected;
    };
    // Both sides have a length here. One unit of the pair is still longer than no bytes, so it
    // answers 1, and abc cut to two units sorts before abc.
    const Case cases[] = {
        {u"abc", 3, "abc", 3, 0},  {u"abc", 3, "ab", 2, 1},    {u"abc", 2, "abc", 3, -1},
        {u"abc", 3, "abd", 3, -1}, {kSmiley, 2, "\xFF", 1, 1}, {kSmiley, 1, "", 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UStrCompareMacRomanN(c.text.c_str(), c.units, c.bytes, c.length), c.expected) << c.bytes;
}

TEST(UStrCaseCompareMacRoman, LowersTheTextAsUnicodeAndOnlyASCIILettersOfTheBytes) {
    struct Case {
        std::u16string text;
        const char* bytes;
        int32 expected;
    };
    // Lowering B to b makes a sort before it. The unchanged values, 97 against 66, would give the
    // opposite answer.
    const Case cases[] = {
        {u"CAF\u00C9", "caf\x8E", 0},  // É lowered to é, the byte for é
        {u"caf\u00E9", "CAF\x83", 1},  // the byte for É stays É, below é
        {u"Hello", "hELLO", 0},
        {u"Hell", "hello", -1},
        {u"Hello!", "hello", 1},
        {u"", "", 0},
        {u"a", "B", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UStrCaseCompareMacRoman(c.text.c_str(), c.bytes), c.expected) << c.bytes;
}

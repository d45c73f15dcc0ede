/*
 * Checks that PMStrings can be built from counted UTF-16 units, moved, and compared without regard
 * to case. The comparison table states each expected answer and also holds the result against the
 * host's own IsEqual, so the two must agree on every row.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/pm_string_helpers.h"

namespace {

TEST(MakePMStringFromUTF16, TakesExactlyTheCountNotTranslatable) {
    // The zero unit in the middle must be kept: the count ends the text, not a terminator.
    const UTF16TextChar units[] = {u'a', 0, u'b', u'c'};
    const PMString text = MakePMStringFromUTF16(units, 3);
    EXPECT_EQ(text.View(), std::u16string_view(units, 3));
    EXPECT_FALSE(text.GetTranslatable());
    // A null pointer wins over a positive count, and a negative count also gives an empty string.
    EXPECT_TRUE(MakePMStringFromUTF16(nullptr, 5).IsEmpty());
    EXPECT_TRUE(MakePMStringFromUTF16(units, -1).IsEmpty());
}

TEST(MovePMString, TakesOverTheSourceAndEmptiesIt) {
    PMString source = MakePMStringFromUTF16(u"Minion Pro Bold Italic", 22);
    const PMString moved = MovePMString(source);
    EXPECT_EQ(moved.GetUTF8String(), "Minion Pro Bold Italic");
    EXPECT_FALSE(moved.GetTranslatable());
    EXPECT_TRUE(source.IsEmpty());
}

TEST(PMStringsEqualIgnoringCase, AnswersAsTheHostComparisonDoes) {
    struct Case {
        std::u16string a;
        std::u16string b;
        bool equal;
    };
    // Different lengths do not rule out a match: the six units of the German spelling fold to the
    // seven of STRASSE.
    const Case cases[] = {
        {u"Body Text", u"body TEXT", true},
        {u"Body", u"Body ", false},
        {u"Body", u"Bodz", false},
        {u"", u"", true},
        {u"[No character style]", u"[NO CHARACTER STYLE]", true},
        {u"@", u"`", false},                 // neighbours of the letters are not letters
        {u"Stra\u00DFe", u"STRASSE", true},  // full case folding
        {u"\u212Aern", u"kern", true},       // the Kelvin sign folds to "k"
        {u"\u00C9t\u00E9", u"\u00E9T\u00C9", true},
        {u"\u00C9t\u00E9", u"Ete", false},
    };
    for (const Case& c : cases) {
        const PMString a = MakePMStringFromUTF16(c.a.data(), static_cast<int32>(c.a.size()));
        const PMString b = MakePMStringFromUTF16(c.b.data(), static_cast<int32>(c.b.size()));
        EXPECT_EQ(PMStringsEqualIgnoringCase(a, b), c.equal)
            << a.GetUTF8String() << " / " << b.GetUTF8String();
        EXPECT_EQ(PMStringsEqualIgnoringCase(a, b), a.IsEqual(b, kFalse, kFalse) != kFalse)
            << a.GetUTF8String();
    }
}

}  // namespace

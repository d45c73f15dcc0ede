/*
 * Pins down how strings compare, with and without case, and when a string is looked up in the
 * translation table. A lookup clears the translatable flag, which keeps translated text from being
 * looked up again.
 */
#include <gtest/gtest.h>

#include "host/pm_string.h"
#include "host/testing/translations.h"

namespace {

TEST(PMStringComparison, FirstFlagMeansCaseSensitive) {
    const PMString a("Heading");
    const PMString b("HEADING");
    EXPECT_FALSE(a.IsEqual(b, kTrue, kTrue));
    EXPECT_TRUE(a.IsEqual(b, kFalse, kTrue));
    EXPECT_TRUE(a.IsEqual(b, kFalse, kFalse));
    EXPECT_EQ(a.Compare(kFalse, b), 0);
    EXPECT_EQ(a.Compare(kTrue, b), 1);
    // Folding turns the sharp s into "ss". The literal is split because a hex escape would
    // otherwise take the following "e" as another digit.
    EXPECT_EQ(PMString("Stra\xc3\x9f"
                       "e")
                  .Compare(kFalse, PMString("STRASSE")),
              0);
    EXPECT_EQ(PMString("a").Compare(kTrue, PMString("ab")), -1);
    // Code point order: a supplementary character sorts after U+FFFD.
    EXPECT_EQ(PMString("\xf0\x9f\x98\x80").Compare(kTrue, PMString("\xef\xbf\xbd")), 1);
}

TEST(PMStringTranslation, UsesTheTableOnceAndOnlyForTranslatableStrings) {
    host::testing::InstallTranslation(u"Canned Dotted", u"Dotted");
    // This flag translates during construction, so the explicit call that follows meets finished
    // text and must leave it alone.
    PMString key("Canned Dotted", kTranslateDuringCall);
    key.Translate();
    EXPECT_EQ(key.GetUTF8String(), "Dotted");
    EXPECT_FALSE(key.GetTranslatable());

    // The table has this key; only the cleared flag prevents the translation.
    PMString own("Canned Dotted");
    own.SetTranslatable(kFalse);
    own.Translate();
    EXPECT_EQ(own.GetUTF8String(), "Canned Dotted");

    PMString unknown("Solid");
    unknown.Translate();
    EXPECT_EQ(unknown.GetUTF8String(), "Solid");
}

TEST(PMStringTranslation, TranslatesDuringTheCallWhenAsked) {
    host::testing::InstallTranslation(u"Downloading", u"T\u00e9l\u00e9chargement");
    const PMString during("Downloading", kTranslateDuringCall);
    EXPECT_EQ(during.GetUTF8String(),
              "T\xc3\xa9l\xc3\xa9"
              "chargement");
    EXPECT_FALSE(during.GetTranslatable());

    const PMString later("Downloading");
    EXPECT_EQ(later.GetUTF8String(), "Downloading");
    EXPECT_TRUE(later.GetTranslatable());
}

}  // namespace

/*
 * Tests how a document finds fonts by name, turns a font spec plus style flags into another face
 * of the same family, and composes and reads style names. The fixture holds one document over a
 * built database; its helpers turn family and style strings into the specs the document takes, and
 * its answers into plain strings. Most tests walk a table of cases against the catalogue in place
 * when they start. Two load a small catalogue of their own, and must do so before the first
 * lookup. In the flags, 1 asks for bold, 2 for italic and 3 for both.
 */
#include <string>

#include <gtest/gtest.h>

#include "docmodel/fonts.h"
#include "host/fonts.h"
#include "host/testing/document_builder.h"

namespace {

using host::testing::DocumentBuilder;

std::u16string ToStd(const U16String& text) { return std::u16string(text.begin(), text.end()); }

class FontsTest : public ::testing::Test {
protected:
    // An unknown family comes back as kInvalidUID, so a misspelt name in a case shows only as a
    // wrong result later.
    UID Family(const char* name) { return document->FindFontFamily(PMString(name), PMString(), true); }
    FontSpec Spec(const char* family, const char* style) { return FontSpec(Family(family), PMString(style)); }
    // An empty result stands for no face found, since only the style name of the resolved spec is
    // looked at.
    std::u16string Resolve(const char* family, const char* style, int32 flags) {
        return std::u16string(document->ResolveStyledFont(Spec(family, style), flags).GetStyleName().View());
    }
    // The full name of the font found, or "none".
    std::string Find(std::u16string_view name, bool withDocument = true) {
        InterfacePtr<IPMFont> font(FindFontByName(name.data(), static_cast<int32>(name.size()),
                                                  withDocument ? document.get() : nullptr));
        return font ? font->GetFontName().GetUTF8String() : "none";
    }

    DocumentBuilder doc;
    // Declared after doc because its initialiser takes the database from there; it is also
    // destroyed first, while that database still exists.
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
};

TEST_F(FontsTest, FindsFontsByNameFamilyAndStyle) {
    struct Case {
        std::u16string name;
        std::string found;
    };
    // Black counts as a bold word in ParseFontStyleName, yet "Helvetica Black" must find nothing
    // rather than settle for Helvetica Bold.
    const Case cases[] = {
        {u"MinionPro-BoldIt", "Minion Pro Bold Italic"},  // a font's own name
        {u"Minion Pro Semibold Italic", "Minion Pro Semibold Italic"},
        {u"Minion Pro", "Minion Pro Regular"},  // a family asks for its regular face
        {u"Helvetica", "Helvetica Regular"},
        {u"Helvetica-Oblique", "Helvetica Oblique"},
        {u"Helvetica Bold Oblique", "Helvetica Bold Oblique"},
        {u"Helvetica-Bold Oblique", "Helvetica Bold Oblique"},
        {u"helvetica oblique", "none"},  // family names match case-sensitively
        {u"Helvetica Black", "none"},
        {u"Myriad Pro", "Myriad Pro Regular"},
        {u"\u30D2\u30E9\u30AE\u30CE\u660E\u671D ProN W6", "Hiragino Mincho ProN W6"},  // by the other name
        {u"\u660E\u671D W3", "none"},
        {u"", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(c.name), c.found) << std::string(c.name.begin(), c.name.end());
    // The document is optional: with null in its place a bare family name still gives the regular
    // face.
    EXPECT_EQ(Find(u"Courier", false), "Courier Regular");
}

TEST_F(FontsTest, RegularFaceOfAFamilyWithoutOne) {
    ASSERT_TRUE(
        host::LoadFontCatalogueText("family Sans\n"
                                    "face Bold | Sans-Bold | B\n"
                                    "face Book | Sans-Book | -\n"
                                    "face Light | Sans-Light | -\n"
                                    "family Serif\n"
                                    "face Black | Serif-Black | B\n"
                                    "face Medium | Serif-Medium | -\n"
                                    "face Condensed | Serif-Condensed | -\n"
                                    "family Mono\n"
                                    "face Heavy | Mono-Heavy | B\n"));
    // Book wins although Bold is listed first and Light is just as unflagged, so neither catalogue
    // order nor the flag decides alone.
    EXPECT_EQ(Find(u"Sans"), "Sans Book");      // a plain word after the hyphen
    EXPECT_EQ(Find(u"Serif"), "Serif Medium");  // no style, weight or width words
    // The one face of Mono is bold, and a bold face does not stand in for a regular one.
    EXPECT_EQ(Find(u"Mono"), "none");
}

TEST_F(FontsTest, ResolvesBoldAndItalicFaces) {
    struct Case {
        const char* family;
        const char* style;
        int32 flags;
        std::u16string resolved;
    };
    // Weight and width words outlast the flags: Semibold with 2 gives Semibold Italic, and
    // Condensed with 1 gives Bold Condensed. Semibold with 1 finds nothing, although the family
    // has a plain Bold.
    const Case cases[] = {
        {"Minion Pro", "Regular", 1, u"Bold"},
        {"Minion Pro", "Regular", 3, u"Bold Italic"},
        {"Minion Pro", "Italic", 2, u"Italic"},  // already italic
        {"Minion Pro", "Bold Italic", 0, u"Regular"},
        {"Minion Pro", "Semibold", 2, u"Semibold Italic"},
        {"Minion Pro", "Semibold", 1, u""},
        {"Helvetica", "Regular", 3, u"Bold Oblique"},
        {"Helvetica", "Bold", 3, u"Bold Oblique"},
        {"Helvetica", "Bold", 2, u"Oblique"},  // the flags name the whole style
        {"Courier", "Regular", 1, u""},
        {"Myriad Pro", "Condensed", 1, u"Bold Condensed"},
        {"Minion Pro", "Nonesuch", 1, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.family, c.style, c.flags), c.resolved)
            << c.family << " " << c.style << " " << c.flags;
}

TEST_F(FontsTest, CachesAnswersPerFamily) {
    // Beta lists Alpha's faces in the opposite order, so an answer borrowed from Alpha by position
    // would give Regular. Gamma's last fields are 5 and 7 and do not go together, while Delta's 5
    // and 0 do.
    ASSERT_TRUE(host::LoadFontCatalogueText(
        "family Alpha\nface Regular | Same-Regular | -\nface Bold | Same-Bold | B\n"
        "family Beta\nface Bold | Same-Bold | B\nface Regular | Same-Regular | -\n"
        "family Gamma\nface Regular | Gamma-Regular | - | | 1 | 5\nface Bold | Gamma-Bold | B | | 1 | 7\n"
        "family Delta\nface Regular | Delta-Regular | - | | 1 | 5\nface Bold | Delta-Bold | B | | 1 | 0\n"));
    EXPECT_EQ(Resolve("Alpha", "Regular", 1), u"Bold");
    // Same face count and face name: another family's entry does not answer.
    EXPECT_EQ(Resolve("Beta", "Regular", 1), u"Bold");
    EXPECT_EQ(document->GetFontCache().size(), 2u);
    // Faces of another compatibility do not stand in.
    EXPECT_EQ(Resolve("Gamma", "Regular", 1), u"");
    EXPECT_EQ(Resolve("Delta", "Regular", 1), u"Bold");

    // A failure is cached too; the second request is answered from the cache.
    EXPECT_EQ(Resolve("Gamma", "Regular", 1), u"");
    // Four entries: one each for Alpha, Beta, Gamma's failure and Delta. Asking Gamma again adds
    // none.
    EXPECT_EQ(document->GetFontCache().size(), 4u);
    // No face for the FontSpec's style: nothing to cache.
    EXPECT_EQ(Resolve("Gamma", "Italic", 1), u"");
    EXPECT_EQ(document->GetFontCache().size(), 4u);
}

TEST_F(FontsTest, ComposesFaceNamesFromWords) {
    struct Case {
        const char* family;
        const char* style;
        int32 flags;
        std::u16string composed;
        bool found;
    };
    // A plain word gives way to Bold where it stands, so "Wide Book Narrow" becomes "Wide Bold
    // Narrow". Without one, Bold goes in front and Italic at the end: "Narrow" with 3 becomes
    // "Bold Narrow Italic". The name is composed even if the family has no such face.
    const Case cases[] = {
        {"Courier", "Regular", 1, u"Bold", false},
        {"Courier", "Condensed Regular", 1, u"Condensed Bold", false},
        {"Courier", "Regular Condensed", 1, u"Bold Condensed", false},
        {"Courier", "Regular", 3, u"Bold Italic", false},
        {"Courier", "Narrow", 3, u"Bold Narrow Italic", false},
        {"Courier", "Wide Book Narrow", 1, u"Wide Bold Narrow", false},
        {"Courier", "CondensedRegular", 1, u"Condensed Bold", false},
        {"Courier", "Regular", 2, u"Italic", false},
        {"Courier", "Regular", 0, u"Regular", true},
        {"Minion Pro", "Regular", 3, u"Bold Italic", true},
    };
    for (const Case& c : cases) {
        // Starts with text in it, to show that the composed name replaces what was there.
        U16String out(u"old");
        EXPECT_EQ(document->ComposeFontStyleName(out, Spec(c.family, c.style), c.flags), c.found) << c.style;
        EXPECT_EQ(ToStd(out), c.composed) << c.style;
    }
    U16String out;
    EXPECT_TRUE(document->ComposeFontStyleName(out, EmptyFontSpec(), 2));
    EXPECT_EQ(ToStd(out), u"Italic");
    out.clear();
    // The extra bit in 7 adds no word; only bold and italic are named.
    GetStyleNameForFlags(out, 7);
    EXPECT_EQ(ToStd(out), u"Bold Italic");
}

TEST_F(FontsTest, SpecsFacesAndNames) {
    InterfacePtr<IPMFont> face(FindFontByName(u"Helvetica-BoldOblique", 21, nullptr));
    ASSERT_TRUE(face);
    // Must come before the spec made with true, which brings the family into the document; after
    // that the same call with false finds it.
    EXPECT_TRUE(FontSpec(document.get(), face.get(), false).IsEmpty());  // not in the document yet
    const FontSpec spec(document.get(), face.get(), true);
    EXPECT_EQ(spec.GetFamily(), Family("Helvetica"));
    EXPECT_FALSE(spec.GetStyleName().GetTranslatable());
    EXPECT_EQ(FontSpec(document.get(), face.get(), false).GetFamily(), spec.GetFamily());
    EXPECT_TRUE(FontSpec(document.get(), nullptr, true).IsEmpty());
    EXPECT_EQ(document->FindFontFamily(PMString("Nonesuch"), PMString(), true), kInvalidUID);

    U16String out;
    EXPECT_TRUE(spec.AppendStyleName(out));
    EXPECT_EQ(ToStd(out), u"Bold Oblique");
    EXPECT_FALSE(EmptyFontSpec().AppendStyleName(out));
    // The output still holds the style name from above, so this also checks that it is
    // overwritten.
    EXPECT_EQ(ToStd(GetFontFamilyName(face.get(), out)), u"Helvetica");
    EXPECT_EQ(ToStd(GetFontStyleName(face.get(), out)), u"Bold Oblique");
    EXPECT_EQ(ToStd(GetFontNameVariant(face.get(), out, true)), u"Helvetica-BoldOblique");
    EXPECT_EQ(ToStd(GetFontNameVariant(face.get(), out, false)), u"Helvetica Bold Oblique");

    const UID courier = Family("Courier");
    EXPECT_EQ(document->ResolveFaceName(PMString("Regular"), courier).GetUTF8String(), "Regular");
    EXPECT_EQ(document->ResolveFaceName(PMString(""), courier).GetUTF8String(), "Regular");
    // Courier has no Bold face, yet the name comes back unchanged; only an empty name is replaced
    // by Regular.
    EXPECT_EQ(document->ResolveFaceName(PMString("Bold"), courier).GetUTF8String(), "Bold");
    EXPECT_EQ(document->ResolveFaceName(PMString("Bold"), kInvalidUID).GetUTF8String(), "Bold");
    out.clear();
    EXPECT_TRUE(document->GetRegularFaceName(out, Spec("Myriad Pro", "Light")));
    EXPECT_EQ(ToStd(out), u"Regular");
    EXPECT_FALSE(document->GetRegularFaceName(out, EmptyFontSpec()));
}

}  // namespace

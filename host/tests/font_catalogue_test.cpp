/*
 * Checks how font catalogue text is parsed and how its fonts are looked up. The catalogue belongs
 * to the session: LoadFontCatalogueText replaces it, and font managers queried from the session
 * then answer from the new text until another load or ResetFontCatalogue. Two tests compare or
 * search the compiled-in catalogue, so they need it in place when they start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/fonts.h"
#include "host/session.h"
#include "host/testing/fonts.h"

namespace {

TEST(FontCatalogue, MalformedLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"face Regular | X | -\n", "font catalogue line 1 is malformed"},  // a face before any family
        {"family A\n\nface Regular | A |\n", "font catalogue line 3 is malformed"},
        {"family A\nface Regular | A | X\n", "font catalogue line 2 is malformed"},
        {"family A\nface Regular | A | - | v | one\n", "font catalogue line 2 is malformed"},
        {"family A | B | C\n", "font catalogue line 1 is malformed"},
        {"family \n", "font catalogue line 1 is malformed"},
        {"typeface A\n", "font catalogue line 1 is malformed"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(host::LoadFontCatalogueText(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A refused text leaves no families, not even those read before the bad line: in the
        // second case "family A" is well formed, yet the count is 0.
        InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
        EXPECT_EQ(fonts->GetFamilyCount(), 0) << c.text;
    }
    // Accepted here: a comment, CRLF endings, a blank line, spaces around the name, an empty
    // fourth field and a last line without a newline.
    EXPECT_TRUE(host::LoadFontCatalogueText(
        "# only a comment\r\n\n  family  A  \r\nface Bold | A-Bold | B | | 0 | 3"));
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMFont> bold(fonts->QueryFontByName(PMString("A-Bold"), 0, 0, 0, 0.7));
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->GetFamilyName().GetUTF8String(), "A");
    EXPECT_EQ(bold->GetFontStatus(), 0);
    EXPECT_EQ(bold->GetCompatibility(), 3);
}

// Each family of the session's catalogue as "name: PostScript name of each face".
std::vector<std::string> CatalogueContents() {
    // Reads whatever catalogue the session holds at the time of the call. A family A with the one
    // face A-Bold gives "A: A-Bold".
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
    std::vector<std::string> families;
    for (int32 i = 0; i < fonts->GetFamilyCount(); ++i) {
        InterfacePtr<IFontFamily> family(fonts->QueryFamily(i));
        std::string entry = family->GetFamilyName().GetUTF8String() + ":";
        for (int32 face = 0; face < family->GetNumFaces(); ++face)
            entry += " " + family->GetFaceMatchName(face).GetUTF8String();
        families.push_back(std::move(entry));
    }
    return families;
}

TEST(FontCatalogue, TheCompiledInCatalogueIsTheDataFile) {
    // Has to be taken before the load below, which replaces the compiled-in catalogue.
    const std::vector<std::string> compiledIn = CatalogueContents();
    std::ifstream file(HOST_DATA_FILE, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::string error;
    ASSERT_TRUE(host::LoadFontCatalogueText(text.str(), &error)) << error;
    EXPECT_FALSE(compiledIn.empty());
    EXPECT_EQ(compiledIn, CatalogueContents());

    // After a test's own catalogue, the reset brings the compiled-in one back.
    ASSERT_TRUE(host::LoadFontCatalogueText("family Other\n"));
    host::testing::ResetFontCatalogue();
    EXPECT_EQ(CatalogueContents(), compiledIn);
}

TEST(FontFamily, CounterpartsPairWithinTheirVariant) {
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IFontFamily> minion(fonts->QueryFamily(0));
    ASSERT_EQ(minion->GetFamilyName().GetUTF8String(), "Minion Pro");
    // The second argument picks the counterpart: 1 gives the italic of the same weight, 2 the bold
    // of the same slant. Where there is none, the answer is the text "Invalid String", not an
    // empty name.
    EXPECT_EQ(minion->GetCounterpartStyleName(PMString("Semibold"), 1).GetUTF8String(), "Semibold Italic");
    EXPECT_EQ(minion->GetCounterpartStyleName(PMString("Semibold"), 2).GetUTF8String(), "Invalid String");
    EXPECT_EQ(minion->GetCounterpartStyleName(PMString("Italic"), 2).GetUTF8String(), "Bold Italic");
    // FindFace wants the exact case and gives -1 for no match; the lenient search ignores case and
    // takes "It" for Italic.
    EXPECT_EQ(minion->FindFace(PMString("bold")), -1);
    EXPECT_EQ(minion->FindFaceLenient(PMString("bold")), minion->FindFace(PMString("Bold")));
    EXPECT_EQ(minion->FindFaceLenient(PMString("It")), minion->FindFace(PMString("Italic")));
}

TEST(FontManager, FullNamesMatchExactlyElseIgnoringCase) {
    // Bold and bold differ in case alone, so "minion pro bold" matches both inexactly; the one
    // listed first is then found.
    ASSERT_TRUE(
        host::LoadFontCatalogueText("family Minion Pro\n"
                                    "face Bold | MinionPro-Bold | B\n"
                                    "face bold | MinionPro-LowerBold | B\n"
                                    "face Bold Italic | MinionPro-BoldIt | BI\n"
                                    "family \xC3\x84rger\n"
                                    "face Fett | Aerger-Fett | B\n"
                                    "family Kern\n"
                                    "face Regular | Kern-Regular | -\n"));
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
    struct Case {
        std::u16string name;
        const char* postScriptName;  // empty: none found
    };
    // A full name is family, one space and face. A family alone, a missing or trailing space, or a
    // hyphen for a space finds nothing.
    const Case cases[] = {
        {u"Minion Pro Bold", "MinionPro-Bold"},
        {u"Minion Pro bold", "MinionPro-LowerBold"},  // an exact match comes before any other
        {u"MINION PRO BOLD ITALIC", "MinionPro-BoldIt"},
        {u"minion pro bold", "MinionPro-Bold"},
        {u"Minion Pro", ""},
        {u"Minion ProBold", ""},
        {u"Minion Pro Bold ", ""},
        {u"Minion-Pro Bold", ""},
        {u"\u00E4RGER fett", "Aerger-Fett"},
        {u"\u212Aern regular", "Kern-Regular"},  // the Kelvin sign folds to "k"
    };
    for (const Case& c : cases) {
        InterfacePtr<IPMFont> face(fonts->QueryFontByFullName(
            PMString(c.name.data(), static_cast<int32>(c.name.size())), 0, 0, 0, 0));
        EXPECT_EQ(face ? face->GetNameForm(1).GetUTF8String() : "", c.postScriptName)
            << PMString(c.name.data(), static_cast<int32>(c.name.size())).GetUTF8String();
    }
    host::testing::ResetFontCatalogue();
}

}  // namespace

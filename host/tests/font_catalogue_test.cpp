#include <gtest/gtest.h>

#include <string>

#include "host/fonts.h"
#include "host/session.h"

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
        InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
        EXPECT_EQ(fonts->GetFamilyCount(), 0) << c.text;
    }
    EXPECT_TRUE(host::LoadFontCatalogueText(
        "# only a comment\r\n\n  family  A  \r\nface Bold | A-Bold | B | | 0 | 3"));
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMFont> bold(fonts->QueryFontByName(PMString("A-Bold"), 0, 0, 0, 0.7));
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->GetFamilyName().GetUTF8String(), "A");
    EXPECT_EQ(bold->GetFontStatus(), 0);
    EXPECT_EQ(bold->GetCompatibility(), 3);
}

TEST(FontCatalogue, TheStandInsOwnFileLoads) {
    std::string error;
    EXPECT_TRUE(host::LoadFontCatalogue(HOST_DATA_FILE, &error)) << error;
    EXPECT_FALSE(host::LoadFontCatalogue("/nonexistent/fonts.txt", &error));
    EXPECT_EQ(error, "cannot read /nonexistent/fonts.txt");
}

TEST(FontFamily, CounterpartsPairWithinTheirVariant) {
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IFontFamily> minion(fonts->QueryFamily(0));
    ASSERT_EQ(minion->GetFamilyName().GetUTF8String(), "Minion Pro");
    EXPECT_EQ(minion->GetCounterpartStyleName(PMString("Semibold"), 1).GetUTF8String(), "Semibold Italic");
    EXPECT_EQ(minion->GetCounterpartStyleName(PMString("Semibold"), 2).GetUTF8String(), "Invalid String");
    EXPECT_EQ(minion->GetCounterpartStyleName(PMString("Italic"), 2).GetUTF8String(), "Bold Italic");
    EXPECT_EQ(minion->FindFace(PMString("bold")), -1);
    EXPECT_EQ(minion->FindFaceLenient(PMString("bold")), minion->FindFace(PMString("Bold")));
    EXPECT_EQ(minion->FindFaceLenient(PMString("It")), minion->FindFace(PMString("Italic")));
}

}  // namespace

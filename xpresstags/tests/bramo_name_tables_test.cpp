/*
 * Resolves language, colour and rule style names, given in English, German or French and in mixed
 * case, to the numbers of built-in entries. Each test first runs a table of known names, then a
 * name that must fail. The colour and rule style tests go on to add an entry to the document and
 * look a name up again, so those additions have to stay after the earlier checks.
 */
#include <gtest/gtest.h>

#include "docmodel/color_record.h"
#include "host/stroke_styles.h"
#include "host/swatches.h"
#include "scanner_fixture.h"

namespace {

using BramoNameTablesTest = ScannerFixture;

TEST_F(BramoNameTablesTest, LanguagesByTheirNamesInThreeLanguages) {
    struct Case {
        U16String name;
        LanguageCode code;
    };
    const Case cases[] = {
        {u"Deutsch (neue Rechtschreibung)", 70},
        {u"german (reformed)", 70},
        {u"Allemand (nouvelle orthographe)", 70},
        {u"N\u00E9erlandais", 5},
        {u"Holl\u00E4ndisch", 5},
        {u"US-Englisch", 0},
        {u"Anglais international", 2},
        {u"Swiss German", 19},
        {u"Su\u00E9dois", 7},
    };
    for (const Case& c : cases) {
        UID language = kInvalidUID;
        // The lookup yields a UID, which the document turns back into a code for comparison. A
        // failed lookup ends the test here, as there would be no language to query.
        ASSERT_TRUE(BramoScanner::SetLanguageByName(&language, c.name, document.get()))
            << RecordingTagsAgent::Show(c.name.data(), static_cast<int32>(c.name.size()));
        // Starts at a value that no row expects, since 0 is a real code (US-Englisch) and would
        // hide a query that set nothing.
        LanguageCode code = -1;
        EXPECT_TRUE(document->GetLanguageCode(&code, language));
        EXPECT_EQ(code, c.code);
    }
    UID language = kInvalidUID;
    EXPECT_FALSE(BramoScanner::SetLanguageByName(&language, U16String(u"Klingon"), document.get()));
}

TEST_F(BramoNameTablesTest, ColourNamesLettersSwatchesAndTheTable) {
    struct Case {
        U16String name;
        int32 builtIn;  // -1: the named swatch
    };
    const Case cases[] = {
        {u"k", 2},          {u"C", 4},       {u"m", 5},    {u"W", 1},         {u"Y", 6},
        {u"BLEU", 9},       {u"Blau", 9},    {u"Noir", 2}, {u"Wei\u00DF", 1}, {u"Rep\u00E9rage", 3},
        {u"Passkreuze", 3}, {u"Schwarz", 2},
    };
    for (const Case& c : cases) {
        ColorSpec color;
        ASSERT_TRUE(scanner->ParseColorName(c.name, &color));
        EXPECT_EQ(color.kind, ColorSpec::kBuiltIn);
        EXPECT_EQ(color.data.builtIn, c.builtIn);
    }
    ColorSpec color;
    // Single letters work for K, C, M, Y and W, but not every letter is a colour.
    EXPECT_FALSE(scanner->ParseColorName(U16String(u"R"), &color));
    EXPECT_FALSE(scanner->ParseColorName(U16String(u"Mauve"), &color));
    // A swatch of the document wins over the table's row of the same name.
    host::NewSwatch(builder.GetDataBase(), u"Blue");
    ASSERT_TRUE(scanner->ParseColorName(U16String(u"Blue"), &color));
    // The kind alone shows which source answered: the table would have given `kBuiltIn`.
    EXPECT_EQ(color.kind, ColorSpec::kSwatchName);
}

TEST_F(BramoNameTablesTest, RuleStylesByNameElseTheDocumentsStrokeStyles) {
    struct Case {
        U16String name;
        int32 builtIn;
    };
    const Case cases[] = {
        {u"double", 5},    {u"doppel", 5},    {u"tout pointill\u00E9", 4},
        {u"fin-epais", 6}, {u"DREIFACH", 10}, {u"dick-d\u00FCnn-dick", 9},
        {u"continu", 0},   {u"dash dot", 3},
    };
    for (const Case& c : cases) {
        StrokeTypeSpec stroke;
        ASSERT_TRUE(scanner->ParseRuleStyleName(c.name, &stroke));
        EXPECT_EQ(stroke.kind, StrokeTypeSpec::kBuiltIn);
        EXPECT_EQ(stroke.builtIn, c.builtIn);
    }
    StrokeTypeSpec stroke;
    EXPECT_FALSE(scanner->ParseRuleStyleName(U16String(u"Wavy"), &stroke));
    // A failed lookup still fills in the kind as a style name; the return value alone tells that
    // the document has no such style.
    EXPECT_EQ(stroke.kind, StrokeTypeSpec::kStyleName);
    host::NewStrokeStyle(builder.GetDataBase(), u"Wavy");
    // The same name now succeeds, so the earlier failure is not remembered.
    EXPECT_TRUE(scanner->ParseRuleStyleName(U16String(u"Wavy"), &stroke));
}

}  // namespace

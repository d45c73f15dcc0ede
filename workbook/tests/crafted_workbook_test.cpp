// What the reader makes of markup that producers write in their own ways: escapes, phonetic
// runs, dates stated as text, cells without references, styles and sheets it cannot find.

#include <gtest/gtest.h>

#include "crafted_package.h"
#include "sheet_contents.h"

namespace {

using workbook_testing::MinimalWorkbookParts;
using workbook_testing::PackageParts;

// Leaves out the XML declaration and the count attributes, so the reader has to do without them.
std::string SharedStrings(const std::string& items) {
    return std::string("<sst xmlns=\"") + kSpreadsheetNamespace + "\">" + items + "</sst>";
}

// An escape is _x, four hex digits and an underscore. In A1, _x0042_ gives "B"; _x005F_ gives an
// underscore, which leaves the following "x0041_" as plain text; and _xD800_, half of a surrogate
// pair, gives nothing. D1 has the hex digits in both cases.
TEST(CraftedWorkbook, EscapesInTextsAreDecodedAndPhoneticRunsLeftOut) {
    PackageParts parts = PartsWithRows(
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>tab_x0009_here</t></is></c><c r="D1" t="str"><f>A1</f><v>_x00e9_t_x00E9_</v></c><c r="E1" t="e"><v>#N/A</v></c></row>)");
    parts["xl/sharedStrings.xml"] = SharedStrings(
        R"(<si><t>A_x0042_C _x005F_x0041_ _xD800_!</t></si><si><r><t>漢字</t></r><rPh sb="0" eb="2"><t>かんじ</t></rPh><phoneticPr fontId="1"/></si>)");
    const auto workbook = OpenParts(parts);
    const ShownCells expected = {
        {"A1", "ABC _x0041_ !"}, {"B1", "漢字"}, {"C1", "tab\there"}, {"D1", "été"}, {"E1", "#N/A"},
    };
    EXPECT_EQ(ReadShownCells(*workbook, 0), expected);

    ZqWorksheetReader reader(*workbook, 0);
    ASSERT_TRUE(reader.NextRow());
    EXPECT_EQ(reader.Cells()[3].type, ZqCellType::kFormulaString);
    EXPECT_EQ(reader.Cells()[4].type, ZqCellType::kError);
    // The reading in the rPh element adds neither text nor a run, so only the run with the two
    // characters is left.
    EXPECT_EQ(reader.TextOf(reader.Cells()[1]).runs.size(), 1u);
}

// The same four cells are read under both calendars. The stated "Z" shifts nothing: 13:45 stays
// 13:45.
TEST(CraftedWorkbook, DatesStatedAsTextBecomeSerialsOfTheWorkbooksCalendar) {
    const std::string rows =
        R"(<row r="1"><c r="A1" t="d" s="2"><v>2023-03-15T13:45:30Z</v></c><c r="B1" t="d" s="2"><v>1900-02-28</v></c><c r="C1" t="d" s="2"><v>1900-03-01</v></c><c r="D1" t="d" s="3"><v>06:30:00</v></c></row>)";
    for (const bool base1904 : {false, true}) {
        PackageParts parts = PartsWithRows(rows);
        std::string& styles = parts["xl/styles.xml"];
        // The minimal styles have cell formats 0 and 1, so these two become 2, for date and time,
        // and 3, for time alone, as the cells name them.
        styles.replace(styles.find("</cellXfs>"), 0,
                       R"(<xf numFmtId="22" fontId="0"/><xf numFmtId="20" fontId="0"/>)");
        if (base1904) {
            std::string& book = parts["xl/workbook.xml"];
            book.replace(book.find("<sheets>"), 0, R"(<workbookPr date1904="true"/>)");
        }
        const auto workbook = OpenParts(parts);
        EXPECT_EQ(workbook->DateBase(), base1904 ? ZqDateBase::k1904 : ZqDateBase::k1900);
        // Days before 1904 have no date in its calendar: they show as numbers.
        const ShownCells expected = {
            {"A1", "3/15/2023 13:45"},
            {"B1", base1904 ? "-1402" : "2/28/1900 0:00"},
            {"C1", base1904 ? "-1401" : "3/1/1900 0:00"},
            {"D1", "6:30"},
        };
        EXPECT_EQ(ReadShownCells(*workbook, 0), expected) << base1904;
        ZqWorksheetReader reader(*workbook, 0);
        ASSERT_TRUE(reader.NextRow());
        // The 1900 calendar counts a 29 February 1900 that never was, so 28 February is 59 and 1
        // March is 61. The 1904 calendar counts real days back from 1 January 1904, so the same
        // two dates lie one apart, at -1402 and -1401.
        EXPECT_EQ(reader.Cells()[2].number, base1904 ? -1401 : 61);
    }
}

// A row without a number comes right after the one before, so the row following row 4 is row 5,
// and its cells start again at column A. The empty second cell of row 1 still takes B1, which puts
// the 3 in C1.
TEST(CraftedWorkbook, CellsAndRowsWithoutReferencesFollowTheOnesBefore) {
    const auto workbook = OpenParts(PartsWithRows(
        R"(<row><c><v>1</v></c><c/><c><v>3</v></c></row><row r="4"><c r="B4"><v>4</v></c><c><v>5</v></c></row><row><c><v>6</v></c></row>)"));
    const ShownCells expected = {{"A1", "1"}, {"C1", "3"}, {"B4", "4"}, {"C4", "5"}, {"A5", "6"}};
    EXPECT_EQ(ReadShownCells(*workbook, 0), expected);
    const ZqSheetExtent extent = MeasureWorksheet(*workbook, 0);
    EXPECT_EQ(extent.rows, 5u);
    EXPECT_EQ(extent.columns, 3u);
}

// Only C1 has a value: an empty text is the result of its formula. A style alone, a formula
// without a stored result, an empty number and an inline string without content count as nothing,
// and so does the row with only a format. The extent therefore ends at C1.
TEST(CraftedWorkbook, CellsWithoutAValueHoldNothing) {
    const auto workbook = OpenParts(PartsWithRows(
        R"(<row r="1"><c r="A1" s="1"/><c r="B1"><f>SUM(X1)</f></c><c r="C1" t="str"><f>""</f><v></v></c><c r="D1"><v></v></c><c r="E1" t="inlineStr"/></row><row r="2" customFormat="1" s="1"/>)"));
    const ShownCells expected = {{"C1", ""}};
    EXPECT_EQ(ReadShownCells(*workbook, 0), expected);
    const ZqSheetExtent extent = MeasureWorksheet(*workbook, 0);
    EXPECT_EQ(extent.rows, 1u);
    EXPECT_EQ(extent.columns, 3u);
}

TEST(CraftedWorkbook, WhatCannotBeFoundFallsBackQuietly) {
    PackageParts parts =
        PartsWithRows(R"(<row r="1"><c r="A1" s="9"><v>1.5</v></c><c r="B1" s="1"><v>1.5</v></c></row>)");
    std::string& book = parts["xl/workbook.xml"];
    // Tab 4 does not exist in a workbook of two sheets, so sheet 0 becomes the active one.
    book.replace(book.find("<sheets>"), 0, R"(<bookViews><workbookView activeTab="4"/></bookViews>)");
    // No relationship has the id rId9. The sheet still counts, and the error comes only when a
    // reader is made for it.
    book.replace(book.find("</sheets>"), 0, R"(<sheet name="Lost" sheetId="2" r:id="rId9"/>)");
    std::string& styles = parts["xl/styles.xml"];
    const std::string applied = R"(numFmtId="164" fontId="1")";
    // Cell format 1 now names a number format and a font that the part does not define. B1 thus
    // shows "1.5" as General does, not "1.500", and has no font. A1 names cell format 9, which is
    // missing altogether, and fares the same.
    styles.replace(styles.find(applied), applied.size(), R"(numFmtId="170" fontId="7")");
    const auto workbook = OpenParts(parts);

    EXPECT_EQ(workbook->ActiveSheet(), 0u);
    EXPECT_EQ(workbook->SheetCount(), 2u);
    EXPECT_THAT(ErrorOf([&] { ZqWorksheetReader(*workbook, 1); }),
                ::testing::HasSubstr("has no worksheet part"));
    EXPECT_EQ(ReadShownCells(*workbook, 0), (ShownCells{{"A1", "1.5"}, {"B1", "1.5"}}));
    EXPECT_EQ(workbook->Styles().FontOf(9), nullptr);
    EXPECT_EQ(workbook->Styles().FontOf(1), nullptr);
    EXPECT_EQ(workbook->Styles().NumberFormatOf(9).Code(), "General");
    EXPECT_EQ(workbook->Theme(), nullptr);

    PackageParts missing = MinimalWorkbookParts();
    // The relationship to the styles stays and now leads to no part; the workbook opens all the
    // same, and the cell's format 1 falls back to General.
    missing.erase("xl/styles.xml");
    missing["xl/worksheets/sheet1.xml"] =
        workbook_testing::WorksheetXml(R"(<row r="1"><c r="A1" s="1"><v>2</v></c></row>)");
    const auto unstyled = OpenParts(missing);
    EXPECT_EQ(unstyled->Styles().NormalFont(), nullptr);
    EXPECT_EQ(ReadShownCells(*unstyled, 0), (ShownCells{{"A1", "2"}}));
}

// Takes the second way only: the style is called "Standard", so it must be found by its builtinId
// of 0. It leads through xfId 1 to font 1, which is bold, unlike font 0.
TEST(CraftedWorkbook, TheNormalStyleIsFoundByNameElseAsBuiltInStyleZero) {
    PackageParts parts = MinimalWorkbookParts();
    std::string& styles = parts["xl/styles.xml"];
    styles.replace(styles.find("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\"/>"), 52,
                   R"(<cellStyleXfs count="2"><xf numFmtId="0" fontId="0"/><xf numFmtId="0" fontId="1"/>)");
    styles.replace(styles.find("<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"), 49,
                   R"(<cellStyle name="Standard" xfId="1" builtinId="0"/>)");
    const auto workbook = OpenParts(parts);
    ASSERT_NE(workbook->Styles().NormalFont(), nullptr);
    EXPECT_TRUE(workbook->Styles().NormalFont()->bold);
}

// The second pair also rewrites the relationship types, which begin with that namespace, so the
// parts are found by their strict types too. The package's own namespaces stay as they are.
TEST(CraftedWorkbook, StrictNamespacesReadAsTheUsualOnes) {
    PackageParts parts = MinimalWorkbookParts();
    for (auto& [name, xml] : parts) {
        for (const auto& [usual, strict] :
             {std::pair<std::string, std::string>{"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                                  "http://purl.oclc.org/ooxml/spreadsheetml/main"},
              {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
               "http://purl.oclc.org/ooxml/officeDocument/relationships"}}) {
            // The search goes on from where the replacement begins. It ends because the strict
            // name does not contain the usual one.
            for (std::size_t at = xml.find(usual); at != std::string::npos; at = xml.find(usual, at))
                xml.replace(at, usual.size(), strict);
        }
    }
    const auto workbook = OpenParts(parts);
    EXPECT_EQ(ReadShownCells(*workbook, 0), (ShownCells{{"A1", "first"}, {"B1", "1.500"}}));
}

// One string has a run for each way of stating a colour: theme with tint, indexed, automatic, ARGB
// and an element without attributes. The first run also shows that val="0" turns a property off
// and that <u/> without a value means a single underline.
TEST(CraftedWorkbook, RunPropertiesStateEveryFontAttribute) {
    PackageParts parts = MinimalWorkbookParts();
    parts["xl/sharedStrings.xml"] = SharedStrings(
        R"(<si><r><rPr><b val="0"/><i val="true"/><u/><strike val="1"/><vertAlign val="subscript"/><sz val="9.5"/><color theme="4" tint="-0.25"/><rFont val="Verdana"/></rPr><t>a</t></r><r><rPr><u val="doubleAccounting"/><color indexed="10"/></rPr><t>b</t></r><r><rPr><color auto="1"/></rPr><t>c</t></r><r><rPr><color rgb="80112233"/></rPr><t>d</t></r><r><rPr><color/></rPr><t>e</t></r></si>)");
    const auto workbook = OpenParts(parts);
    const ZqRichTextView text = workbook->SharedStrings().Get(0);
    ASSERT_EQ(text.runs.size(), 5u);
    const ZqWorkbookFont& first = *text.runs[0].font;
    EXPECT_FALSE(first.bold);
    EXPECT_TRUE(first.italic && first.strikeThrough && first.subscript);
    EXPECT_EQ(first.underline, ZqUnderline::kSingle);
    EXPECT_EQ(first.size, 9.5);
    EXPECT_EQ(first.name, "Verdana");
    ZqWorkbookColor theme;
    theme.kind = ZqWorkbookColor::kTheme;
    theme.index = 4;
    theme.tint = -0.25;
    // Colours are compared whole, so the fields that the markup leaves out must keep their
    // defaults.
    EXPECT_EQ(first.color, theme);
    EXPECT_EQ(text.runs[1].font->underline, ZqUnderline::kDoubleAccounting);
    EXPECT_EQ(text.runs[1].font->color->index, 10u);
    EXPECT_TRUE(text.runs[2].font->color->automatic);
    EXPECT_EQ(text.runs[2].font->color->index, 0u);
    // The attribute puts alpha first and ZqRGBColor puts it last: "80112233" is alpha 0x80 with
    // red 0x11, green 0x22 and blue 0x33.
    EXPECT_EQ(text.runs[3].font->color->rgb, (ZqRGBColor{0x11, 0x22, 0x33, 0x80}));
    EXPECT_EQ(text.runs[4].font->color, ZqWorkbookColor());
}

}  // namespace

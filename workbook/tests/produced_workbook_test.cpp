// Workbooks as a real producer writes them, made at run time with libxlsxwriter.

#include <gtest/gtest.h>

#include "sheet_contents.h"
#include "workbook/workbook_error.h"

namespace {

lxw_datetime DateTime(int year, int month, int day, int hour = 0, int minute = 0, double second = 0) {
    return {year, month, day, hour, minute, second};
}

// libxlsxwriter counts rows and columns from zero and takes the row first, so 0, 3 is D1.
TEST(ProducedWorkbook, CellsOfEveryTypeShowTheirValues) {
    WrittenWorkbook written;
    lxw_worksheet* sheet = written.AddSheet("Data");
    lxw_format* twoDecimals = written.NumberFormat("0.00");
    lxw_format* isoDate = written.NumberFormat("yyyy-mm-dd hh:mm");
    worksheet_write_number(sheet, 0, 0, 3.14159, twoDecimals);
    worksheet_write_string(sheet, 0, 1, "text, with comma", nullptr);
    worksheet_write_boolean(sheet, 0, 2, 0, nullptr);
    // The library doesn't calculate formulas. It stores the result passed last, and that stored
    // result is what the reader shows.
    worksheet_write_formula_num(sheet, 0, 3, "=1+1", nullptr, 2);
    worksheet_write_formula_str(sheet, 0, 4, "=\"a\"&\"b\"", nullptr, "ab");
    lxw_datetime moment = DateTime(2023, 3, 15, 13, 45);
    worksheet_write_datetime(sheet, 1, 0, &moment, isoDate);
    worksheet_write_number(sheet, 1, 1, 1234567890123.0, nullptr);
    // The literal is split because a hex escape takes in all the hex digits that follow it, and
    // the c of char is one.
    worksheet_write_string(sheet, 1, 2,
                           "control\x01"
                           "char",
                           nullptr);
    worksheet_write_boolean(sheet, 1, 3, 1, nullptr);

    const auto workbook = written.Open();
    const ShownCells expected = {
        {"A1", "3.14"},
        {"B1", "text, with comma"},
        {"C1", "FALSE"},
        {"D1", "2"},
        {"E1", "ab"},
        {"A2", "2023-03-15 13:45"},
        {"B2", "1234567890123"},
        {"C2",
         "control\x01"
         "char"},
        {"D2", "TRUE"},
    };
    EXPECT_EQ(ReadShownCells(*workbook, 0), expected);

    // A second pass looks at the cells themselves. NextRow has to succeed before Cells holds a
    // row. Row 0 has no gaps, so a position in Cells is also the column here.
    ZqWorksheetReader reader(*workbook, 0);
    ASSERT_TRUE(reader.NextRow());
    // A formula with a numeric result has the type of a plain number, while one with a text result
    // has a type of its own.
    const ZqCellType types[] = {ZqCellType::kNumber, ZqCellType::kSharedString, ZqCellType::kBoolean,
                                ZqCellType::kNumber, ZqCellType::kFormulaString};
    ASSERT_EQ(reader.Cells().size(), std::size(types));
    for (std::size_t i = 0; i < std::size(types); ++i)
        EXPECT_EQ(reader.Cells()[i].type, types[i]) << i;
    // The format affects only the shown 3.14; the cell keeps the full double, so an exact
    // comparison holds.
    EXPECT_EQ(reader.Cells()[0].number, 3.14159);
}

// Only the two values count: the last row index 4 and the last column index 3 give 5 rows and 4
// columns. The styled blanks at J5 and B21 and the formatted row 31 must widen nothing.
TEST(ProducedWorkbook, TheAreaEndsAtTheLastValueNotAtStyledCells) {
    WrittenWorkbook written;
    lxw_worksheet* sheet = written.AddSheet();
    lxw_format* bold = written.AddFormat();
    format_set_bold(bold);
    worksheet_write_string(sheet, 2, 2, "first", nullptr);
    worksheet_write_number(sheet, 4, 3, 7, nullptr);
    worksheet_write_blank(sheet, 4, 9, bold);
    worksheet_write_blank(sheet, 20, 1, bold);
    worksheet_set_row(sheet, 30, 20, bold);
    const auto workbook = written.Open();

    const ZqSheetExtent extent = MeasureWorksheet(*workbook, 0);
    EXPECT_EQ(extent.rows, 5u);
    EXPECT_EQ(extent.columns, 4u);
    ZqWorksheetReader reader(*workbook, 0);
    // Rows are reported by their zero-based index in the sheet, and those without a value are
    // passed over.
    std::vector<uint32> rows;
    while (reader.NextRow())
        rows.push_back(reader.RowIndex());
    EXPECT_EQ(rows, (std::vector<uint32>{2, 4}));
}

TEST(ProducedWorkbook, NumberFormatsOfCellsShowAsASpreadsheetShowsThem) {
    WrittenWorkbook written;
    lxw_worksheet* sheet = written.AddSheet();
    lxw_format* builtInDate = written.AddFormat();
    // Index 14 is a built-in format, so the file carries no code for it and the reader has to
    // supply one.
    format_set_num_format_index(builtInDate, 14);
    struct Row {
        lxw_format* format;
        double value;
        const char* expected;
    };
    // Each entry lands in column A at its own index. The negative currency section writes its own
    // minus, and the last entry has no format, so 0.1 + 0.2 shows as General does.
    const Row rows[] = {
        {written.NumberFormat("#,##0"), 123456, "123,456"},
        {written.NumberFormat("0.0%"), 0.1234, "12.3%"},
        {written.NumberFormat("[$$-409]#,##0.00;[Red]-[$$-409]#,##0.00"), -1234.5, "-$1,234.50"},
        {written.NumberFormat("dddd d mmmm yyyy"), 45000, "Wednesday 15 March 2023"},
        {builtInDate, 45000, "3/15/2023"},
        {written.NumberFormat("# ?/?"), 2.5, "2 1/2"},
        {written.NumberFormat("0.00E+00"), 123456, "1.23E+05"},
        {nullptr, 0.1 + 0.2, "0.3"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        worksheet_write_number(sheet, static_cast<lxw_row_t>(i), 0, rows[i].value, rows[i].format);
    const auto workbook = written.Open();
    const ShownCells cells = ReadShownCells(*workbook, 0);
    // ReferenceOf takes the column first, the reverse of the library's order. A missing cell makes
    // at throw, which fails the test.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(cells.at(ReferenceOf(0, static_cast<uint32>(i))), rows[i].expected) << i;
}

// Makes the same cells with both ways of storing strings. Only the expected cell type differs
// between the passes, so text, runs and fonts must not depend on the storage.
TEST(ProducedWorkbook, SharedStringsKeepTheirRunsAndFonts) {
    for (const bool inlineStrings : {false, true}) {
        SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
        WrittenWorkbook written(inlineStrings);
        lxw_worksheet* sheet = written.AddSheet();
        lxw_format* bold = written.AddFormat();
        format_set_bold(bold);
        format_set_font_name(bold, "Arial");
        lxw_format* red = written.AddFormat();
        format_set_font_color(red, 0xFF0000);
        format_set_italic(red);
        lxw_rich_string_tuple first = {bold, const_cast<char*>("Bold ")};
        lxw_rich_string_tuple second = {nullptr, const_cast<char*>("plain ")};
        lxw_rich_string_tuple third = {red, const_cast<char*>("red")};
        // The library finds the end of the runs by the null pointer, so it must stay last.
        lxw_rich_string_tuple* runs[] = {&first, &second, &third, nullptr};
        worksheet_write_rich_string(sheet, 0, 0, runs, nullptr);
        worksheet_write_string(sheet, 0, 1, "single", nullptr);
        const auto workbook = written.Open();

        ZqWorksheetReader reader(*workbook, 0);
        ASSERT_TRUE(reader.NextRow());
        // rich refers to a cell of the reader's current row, so NextRow isn't called again while
        // it is in use.
        const ZqWorkbookCell& rich = reader.Cells()[0];
        EXPECT_EQ(rich.type, inlineStrings ? ZqCellType::kInlineString : ZqCellType::kSharedString);
        const ZqRichTextView text = reader.TextOf(rich);
        EXPECT_EQ(text.text, "Bold plain red");
        ASSERT_EQ(text.runs.size(), 3u);
        EXPECT_EQ(text.RunText(text.runs[0]), "Bold ");
        EXPECT_EQ(text.RunText(text.runs[1]), "plain ");
        EXPECT_EQ(text.RunText(text.runs[2]), "red");
        ASSERT_NE(text.runs[0].font, nullptr);
        EXPECT_TRUE(text.runs[0].font->bold);
        EXPECT_EQ(text.runs[0].font->name, "Arial");
        EXPECT_EQ(text.runs[0].font->size, 11.0);
        ASSERT_NE(text.runs[2].font, nullptr);
        EXPECT_TRUE(text.runs[2].font->italic);
        ASSERT_TRUE(text.runs[2].font->color);
        EXPECT_EQ(text.runs[2].font->color->kind, ZqWorkbookColor::kRGB);
        // The colour was given as 0xFF0000 with no alpha, and the reader makes it fully opaque.
        EXPECT_EQ(text.runs[2].font->color->rgb, (ZqRGBColor{255, 0, 0, 255}));

        const ZqRichTextView single = reader.TextOf(reader.Cells()[1]);
        EXPECT_EQ(single.text, "single");
        // A string without rich text still has one run, but its font is null, so code that walks
        // the runs must check for that.
        ASSERT_EQ(single.runs.size(), 1u);
        EXPECT_EQ(single.runs[0].font, nullptr);
    }
}

TEST(ProducedWorkbook, StylesGiveTheirFontsAndNormalGivesTheDefault) {
    WrittenWorkbook written;
    lxw_worksheet* sheet = written.AddSheet();
    lxw_format* styled = written.AddFormat();
    format_set_font_name(styled, "Courier New");
    format_set_font_size(styled, 14.5);
    format_set_bold(styled);
    format_set_italic(styled);
    format_set_underline(styled, LXW_UNDERLINE_DOUBLE);
    format_set_font_strikeout(styled);
    format_set_font_script(styled, LXW_FONT_SUPERSCRIPT);
    format_set_font_color(styled, 0x336699);
    // Superscript and subscript exclude each other, as do the kinds of underline, so a second
    // format is needed to cover more of them.
    lxw_format* subscript = written.AddFormat();
    format_set_font_script(subscript, LXW_FONT_SUBSCRIPT);
    format_set_underline(subscript, LXW_UNDERLINE_SINGLE_ACCOUNTING);
    worksheet_write_number(sheet, 0, 0, 1, styled);
    worksheet_write_number(sheet, 0, 1, 2, subscript);
    worksheet_write_number(sheet, 0, 2, 3, nullptr);
    const auto workbook = written.Open();

    ZqWorksheetReader reader(*workbook, 0);
    ASSERT_TRUE(reader.NextRow());
    const ZqWorkbookStyles& styles = workbook->Styles();
    const ZqWorkbookFont* font = styles.FontOf(reader.Cells()[0].style);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "Courier New");
    EXPECT_EQ(font->size, 14.5);
    EXPECT_TRUE(font->bold && font->italic && font->strikeThrough && font->superscript);
    EXPECT_FALSE(font->subscript);
    EXPECT_EQ(font->underline, ZqUnderline::kDouble);
    ASSERT_TRUE(font->color);
    EXPECT_EQ(font->color->rgb, (ZqRGBColor{0x33, 0x66, 0x99, 255}));

    const ZqWorkbookFont* second = styles.FontOf(reader.Cells()[1].style);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->subscript);
    EXPECT_EQ(second->underline, ZqUnderline::kSingleAccounting);

    // A cell written without a format carries this marker instead of a style index. FontOf answers
    // it with null, not with the default font, which has to be asked for through NormalFont.
    EXPECT_EQ(reader.Cells()[2].style, kZqNoCellStyle);
    EXPECT_EQ(styles.FontOf(kZqNoCellStyle), nullptr);
    const ZqWorkbookFont* normal = styles.NormalFont();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->name, "Calibri");
    EXPECT_EQ(normal->size, 11.0);
    ASSERT_TRUE(normal->color);
    // The default text colour refers to the theme and isn't stated as RGB, so kind decides which
    // of index and rgb to read.
    EXPECT_EQ(normal->color->kind, ZqWorkbookColor::kTheme);
    EXPECT_EQ(normal->color->index, 1u);
}

TEST(ProducedWorkbook, SheetsKeepTheirTitlesAndTheActiveOne) {
    WrittenWorkbook written;
    written.AddSheet("First");
    lxw_worksheet* second = written.AddSheet("Zweite Tabelle");
    written.AddSheet("Third");
    worksheet_write_string(second, 0, 0, "here", nullptr);
    worksheet_activate(second);
    const auto workbook = written.Open();

    ASSERT_EQ(workbook->SheetCount(), 3u);
    EXPECT_EQ(workbook->SheetTitle(1), "Zweite Tabelle");
    EXPECT_EQ(workbook->SheetTitle(3), "");
    EXPECT_EQ(workbook->ActiveSheet(), 1u);
    // With three sheets, 7 is out of range: the call is ignored and sheet 1 stays active. Index 2
    // is the last valid one and is taken.
    workbook->SetActiveSheet(7);
    EXPECT_EQ(workbook->ActiveSheet(), 1u);
    workbook->SetActiveSheet(2);
    EXPECT_EQ(workbook->ActiveSheet(), 2u);
    EXPECT_EQ(ReadShownCells(*workbook, 1), (ShownCells{{"A1", "here"}}));
    EXPECT_TRUE(ReadShownCells(*workbook, 0).empty());
    // Unlike SetActiveSheet, the reader throws on a bad index; 3 is the first past the end.
    EXPECT_THROW(ZqWorksheetReader(*workbook, 3), ZqWorkbookError);
    EXPECT_EQ(workbook->DateBase(), ZqDateBase::k1900);
}

TEST(ProducedWorkbook, TheProducersThemeGivesItsColours) {
    WrittenWorkbook written;
    written.AddSheet();
    const auto workbook = written.Open();
    const ZqWorkbookTheme* theme = workbook->Theme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->name, "Office Theme");
    EXPECT_EQ(theme->scheme.name, "Office");
    // The slots run light before dark, in the order that theme indexes in cells use, though the
    // theme's XML lists the dark colour first. The normal font's theme index 1 is therefore black.
    // The table needs an entry for each slot, because the loop runs to kZqThemeColorCount.
    const ZqRGBColor expected[] = {
        {255, 255, 255, 255},    {0, 0, 0, 255},          {0xEE, 0xEC, 0xE1, 255}, {0x1F, 0x49, 0x7D, 255},
        {0x4F, 0x81, 0xBD, 255}, {0xC0, 0x50, 0x4D, 255}, {0x9B, 0xBB, 0x59, 255}, {0x80, 0x64, 0xA2, 255},
        {0x4B, 0xAC, 0xC6, 255}, {0xF7, 0x96, 0x46, 255}, {0, 0, 255, 255},        {0x80, 0, 0x80, 255},
    };
    for (std::size_t slot = 0; slot < kZqThemeColorCount; ++slot)
        EXPECT_EQ(theme->scheme.colors[slot], expected[slot]) << slot;
}

TEST(ProducedWorkbook, FilesThatAreNoWorkbooksDoNotOpen) {
    host::testing::TempFolder folder;
    // text holds the path of a real file whose content isn't a zip archive. This and a missing
    // file must end in the same exception type, since EXPECT_THROW fails on any other.
    const std::string text = folder.MakeFile("data.csv", "a,b,c\n1,2,3\n");
    EXPECT_THROW(ZqWorkbook::Open(text), ZqWorkbookError);
    EXPECT_THROW(ZqWorkbook::Open(folder.Path("missing.xlsx")), ZqWorkbookError);
    EXPECT_THROW(ZqWorkbook::OpenBytes(""), ZqWorkbookError);
}

}  // namespace

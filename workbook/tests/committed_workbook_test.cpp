// A workbook made once by another producer, openpyxl (tests/data/make_workbooks.py): the 1904
// calendar, a theme of its own, theme and indexed colours with tints, errors and its layout.

#include <gtest/gtest.h>

#include "sheet_contents.h"

namespace {

// Each test opens the file afresh, so no test sees state left by another.
class CommittedWorkbook : public ::testing::Test {
protected:
    void SetUp() override { fWorkbook = ZqWorkbook::Open(WORKBOOK_TEST_DATA "/openpyxl_1904.xlsx"); }

    std::unique_ptr<ZqWorkbook> fWorkbook;
};

TEST_F(CommittedWorkbook, ShowsItsActiveSheetInThe1904Calendar) {
    EXPECT_EQ(fWorkbook->DateBase(), ZqDateBase::k1904);
    ASSERT_EQ(fWorkbook->SheetCount(), 2u);
    EXPECT_EQ(fWorkbook->ActiveSheet(), 1u);
    EXPECT_EQ(fWorkbook->SheetTitle(1), "Dates 1904");
    // The map is compared whole, so an unexpected cell at B2 fails the test just as a missing one
    // does. A2 shows day 0 of the 1904 calendar.
    const ShownCells expected = {
        {"A1", "2023-03-15 13:45"}, {"B1", "#DIV/0!"}, {"C1", "theme"}, {"A2", "Friday 1 January 1904"},
        {"C2", "indexed"},          {"A3", "12:00"},   {"B3", "TRUE"},  {"C3", "1,234.50 €"},
    };
    EXPECT_EQ(ReadShownCells(*fWorkbook, 1), expected);
}

TEST_F(CommittedWorkbook, FontsNameThemeAndIndexedColoursWithTints) {
    ZqWorksheetReader reader(*fWorkbook, 1);
    std::vector<ZqWorkbookCell> column;
    // The last cell of each row is the one in column C: C1 has the theme colour and C2 the indexed
    // one.
    while (reader.NextRow())
        column.push_back(reader.Cells().back());
    ASSERT_EQ(column.size(), 3u);
    const ZqWorkbookFont* theme = fWorkbook->Styles().FontOf(column[0].style);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->name, "Georgia");
    EXPECT_EQ(theme->size, 12.0);
    ASSERT_TRUE(theme->color);
    EXPECT_EQ(theme->color->kind, ZqWorkbookColor::kTheme);
    EXPECT_EQ(theme->color->index, 4u);
    // An absent tint counts as 0 here and so fails the comparison instead of throwing.
    EXPECT_DOUBLE_EQ(theme->color->tint.value_or(0), 0.3999755851924192);

    const ZqWorkbookFont* indexed = fWorkbook->Styles().FontOf(column[1].style);
    ASSERT_NE(indexed, nullptr);
    EXPECT_TRUE(indexed->bold);
    // This font states no size, and the reader leaves it unset rather than filling in a default.
    EXPECT_FALSE(indexed->size);
    ASSERT_TRUE(indexed->color);
    EXPECT_EQ(indexed->color->kind, ZqWorkbookColor::kIndexed);
    EXPECT_EQ(indexed->color->index, 10u);
    EXPECT_EQ(indexed->color->tint, -0.25);
}

// The slots checked hold different colours, so swapped slots would show. Slots 0 and 1 are just
// off pure white and black, which tells them from default colours.
TEST_F(CommittedWorkbook, ItsThemeGivesEachSlotItsColour) {
    const ZqWorkbookTheme* theme = fWorkbook->Theme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->name, "Test Theme");
    EXPECT_EQ(theme->scheme.name, "Test Colours");
    EXPECT_EQ(theme->scheme.colors[0], (ZqRGBColor{0xFE, 0xFE, 0xFE, 255}));
    EXPECT_EQ(theme->scheme.colors[1], (ZqRGBColor{1, 1, 1, 255}));
    EXPECT_EQ(theme->scheme.colors[4], (ZqRGBColor{0xA1, 0, 0, 255}));
    EXPECT_EQ(theme->scheme.colors[9], (ZqRGBColor{0xA6, 0, 0xA6, 255}));
}

}  // namespace

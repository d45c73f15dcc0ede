/*
 * Turns cells into the text they show and gathers it by cell reference. ReadShownCells walks one
 * sheet through ShownText and ReferenceOf, while ReadWholeWorkbook walks every sheet, touches the
 * fonts as well and checks each cell against the extent measured beforehand.
 */
#include "workbook_testing/shown_cells.h"

#include "workbook/workbook_error.h"

namespace workbook_testing {

std::string ShownText(const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                      const ZqWorkbookCell& cell) {
    const ZqNumberFormat& format = workbook.Styles().NumberFormatOf(cell.style);
    std::string shown;
    switch (cell.type) {
    case ZqCellType::kBoolean:
        return cell.number != 0 ? "TRUE" : "FALSE";
    case ZqCellType::kNumber:
    case ZqCellType::kDate:
        format.FormatNumber(cell.number, workbook.DateBase(), shown);
        return shown;
    case ZqCellType::kEmpty:
        return shown;
    // Shared, inline and formula strings and errors all end here, as texts.
    default:
        format.FormatText(reader.TextOf(cell).text, shown);
        return shown;
    }
}

std::string ReferenceOf(uint32 column, uint32 row) {
    std::string letters;
    // Letters count from A = 1 without a zero, hence n - 1 in both places. Column 27 starts at n =
    // 28, gives 'B', goes on with n = 1 and gives 'A': "AB".
    for (uint32 n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

ShownCells ReadShownCells(const ZqWorkbook& workbook, std::size_t sheet) {
    ShownCells cells;
    ZqWorksheetReader reader(workbook, sheet);
    while (reader.NextRow()) {
        for (const ZqWorkbookCell& cell : reader.Cells())
            cells[ReferenceOf(cell.column, reader.RowIndex())] = ShownText(workbook, reader, cell);
    }
    return cells;
}

namespace {

// Touches what a font holds, so a font that points nowhere is found.
std::size_t FontWeight(const ZqWorkbookFont* font) {
    if (!font)
        return 0;
    return font->name.value_or("").size() + (font->color ? font->color->index : 0) + (font->bold ? 1 : 0);
}

}  // namespace

bool ReadWholeWorkbook(std::string bytes) {
    try {
        const std::unique_ptr<ZqWorkbook> workbook = ZqWorkbook::OpenBytes(std::move(bytes));
        std::size_t weight = FontWeight(workbook->Styles().NormalFont());
        if (const ZqWorkbookTheme* theme = workbook->Theme())
            weight += theme->scheme.colors[11].red;
        for (std::size_t sheet = 0; sheet < workbook->SheetCount(); ++sheet) {
            // An error inside a sheet ends only that sheet; the next ones are still read and the
            // result stays true. False comes from errors outside this block, such as a refused
            // opening.
            try {
                const ZqSheetExtent extent = MeasureWorksheet(*workbook, sheet);
                ZqWorksheetReader reader(*workbook, sheet);
                while (reader.NextRow()) {
                    for (const ZqWorkbookCell& cell : reader.Cells()) {
                        // The extent comes from a separate pass over the sheet and must cover each
                        // cell handed out here. A mismatch aborts, so that a fuzz run stops on it.
                        if (cell.column >= extent.columns || reader.RowIndex() >= extent.rows)
                            std::abort();
                        weight += ShownText(*workbook, reader, cell).size() +
                                  FontWeight(workbook->Styles().FontOf(cell.style));
                        for (const ZqTextRun& run : reader.TextOf(cell).runs)
                            weight += reader.TextOf(cell).RunText(run).size() + FontWeight(run.font);
                    }
                }
            } catch (const ZqWorkbookError&) {
            }
        }
        // Returning something that depends on the sum keeps the reads above from being optimised
        // away.
        return weight != static_cast<std::size_t>(-1);
    } catch (const ZqWorkbookError&) {
        return false;
    }
}

}  // namespace workbook_testing

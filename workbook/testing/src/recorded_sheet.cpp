/*
 * Copies what a worksheet reader hands out into plain values and finds where two such copies part.
 * RecordSheet keeps a reader's error as data beside the rows read before it, so two ways of
 * reading can be compared on damaged sheets too.
 */
#include "workbook_testing/recorded_sheet.h"

#include <bit>

#include "workbook/workbook_error.h"

namespace workbook_testing {

RecordedSheet RecordSheet(const ZqWorkbook& workbook, std::size_t sheet, ZqSheetXmlReading reading) {
    RecordedSheet recorded;
    try {
        // Built inside the try, since the constructor throws as well, for instance for a sheet
        // without a worksheet part.
        ZqWorksheetReader reader(workbook, sheet, reading);
        while (reader.NextRow()) {
            // The row is added before it is filled, so an error while its cells are copied leaves
            // the part already recorded.
            RecordedRow& row = recorded.rows.emplace_back();
            row.index = reader.RowIndex();
            row.extentRows = reader.Extent().rows;
            row.extentColumns = reader.Extent().columns;
            for (const ZqWorkbookCell& cell : reader.Cells()) {
                RecordedCell& recordedCell = row.cells.emplace_back();
                recordedCell.column = cell.column;
                recordedCell.style = cell.style;
                recordedCell.type = cell.type;
                recordedCell.numberBits = std::bit_cast<uint64>(cell.number);
                recordedCell.sharedString = cell.sharedString;
                const ZqRichTextView text = reader.TextOf(cell);
                recordedCell.text = text.text;
                for (const ZqTextRun& run : text.runs) {
                    recordedCell.runs.push_back(
                        {std::string(text.RunText(run)), run.font ? std::optional(*run.font) : std::nullopt});
                }
            }
        }
    } catch (const ZqWorkbookError& error) {
        recorded.error = error.what();
    }
    return recorded;
}

// Shared rows are compared first, then the row counts, then the errors; the result is empty only
// when all agree. A difference in the first row read, with index 3, gives "row 4 (the 1. read)".
std::string FirstDifference(const RecordedSheet& a, const RecordedSheet& b) {
    for (std::size_t i = 0; i < a.rows.size() && i < b.rows.size(); ++i) {
        if (!(a.rows[i] == b.rows[i]))
            return "row " + std::to_string(a.rows[i].index + 1) + " (the " + std::to_string(i + 1) +
                   ". read)";
    }
    if (a.rows.size() != b.rows.size())
        return std::to_string(a.rows.size()) + " rows against " + std::to_string(b.rows.size());
    if (a.error != b.error)
        return "\"" + a.error + "\" against \"" + b.error + "\"";
    return "";
}

}  // namespace workbook_testing

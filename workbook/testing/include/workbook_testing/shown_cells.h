#pragma once
// A sheet's cells as the text they show, for tests and fuzz targets.

#include <map>
#include <string>

#include "workbook/workbook.h"
#include "workbook/worksheet_reader.h"

namespace workbook_testing {

// The text a cell shows: booleans as TRUE or FALSE, numbers and dates through the number format
// of the cell's style, texts through its text section.
std::string ShownText(const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                      const ZqWorkbookCell& cell);

// "B3" for column 1, row 2.
std::string ReferenceOf(uint32 column, uint32 row);

// Each cell holding a value, by its reference, as it shows.
using ShownCells = std::map<std::string, std::string>;
ShownCells ReadShownCells(const ZqWorkbook& workbook, std::size_t sheet);

// Opens the bytes and reads all a workbook holds: every sheet's cells as they show, with their
// fonts, the theme and the Normal font. False when the reader refused them.
bool ReadWholeWorkbook(std::string bytes);

}  // namespace workbook_testing

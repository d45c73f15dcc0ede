#pragma once
// A sheet's rows as a reader hands them out, with the error that ended the reading: what tests
// and fuzz targets compare between the two ways of reading a sheet's XML.

#include <optional>
#include <string>
#include <vector>

#include "workbook/workbook.h"
#include "workbook/worksheet_reader.h"

namespace workbook_testing {

struct RecordedRun {
    std::string text;
    std::optional<ZqWorkbookFont> font;

    bool operator==(const RecordedRun&) const = default;
};

struct RecordedCell {
    uint32 column = 0;
    uint32 style = 0;
    ZqCellType type = ZqCellType::kEmpty;
    uint64 numberBits = 0;  // the number's bits, so NaNs compare too
    uint32 sharedString = 0;
    std::string text;
    std::vector<RecordedRun> runs;

    bool operator==(const RecordedCell&) const = default;
};

struct RecordedRow {
    uint32 index = 0;
    uint32 extentRows = 0;  // the extent after the row
    uint32 extentColumns = 0;
    std::vector<RecordedCell> cells;

    bool operator==(const RecordedRow&) const = default;
};

struct RecordedSheet {
    std::vector<RecordedRow> rows;
    std::string error;  // the reader's message, or empty

    bool operator==(const RecordedSheet&) const = default;
};

// Reads the sheet to its end or its first error.
RecordedSheet RecordSheet(const ZqWorkbook& workbook, std::size_t sheet, ZqSheetXmlReading reading);

// Where two recordings part: the first row or the error that differs, for a test's message.
std::string FirstDifference(const RecordedSheet& a, const RecordedSheet& b);

}  // namespace workbook_testing

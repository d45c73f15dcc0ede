#pragma once
// Reads one sheet of a workbook row by row, streaming its part: only the current row is held.
// Rows come in order, each with the cells that hold a value (a number, string, boolean, error,
// date or formula result), in column order; cells with only a style, and rows without values,
// are passed over.

#include <memory>
#include <span>

#include "workbook/rich_text.h"

class ZqWorkbook;
class WorksheetParser;

enum class ZqCellType : uint8 {
    kEmpty,
    kBoolean,
    kDate,  // a date stated as text, read as a serial in the workbook's calendar
    kError,
    kInlineString,
    kNumber,
    kSharedString,
    kFormulaString,
};

inline constexpr uint32 kZqNoCellStyle = 0xFFFFFFFF;

struct ZqWorkbookCell {
    uint32 column = 0;              // 0 is column A
    uint32 style = kZqNoCellStyle;  // the cell's style index, when it names one
    ZqCellType type = ZqCellType::kEmpty;
    double number = 0;        // number, date serial, boolean 0 or 1
    uint32 sharedString = 0;  // index into the shared strings
    // Where the row keeps the text of an inline string, a formula string or an error.
    uint32 textOffset = 0;
    uint32 textLength = 0;
    uint32 firstRun = 0;
    uint32 runCount = 0;
};

// The area from A1 to the last row and column that hold a value.
struct ZqSheetExtent {
    uint32 rows = 0;
    uint32 columns = 0;
};

// Above these a sheet is too large to convert: cell positions of its area, and bytes of the
// values it states.
inline constexpr uint64 kZqMaxSheetPositions = 200'000'000;
inline constexpr uint64 kZqMaxSheetText = uint64{1} << 30;

// How a reader takes the sheet's XML: through a scanner of the plain forms that producers write,
// which hands a part holding anything else to expat, or through expat alone. The scanner reads
// the plainest cells straight from its bytes; kGeneralScanner has it read them as any other
// element. All give the same rows and the same errors; tests and fuzz targets hold them to that.
enum class ZqSheetXmlReading : uint8 { kPlainScanner, kExpatOnly, kGeneralScanner };

class ZqWorksheetReader {
public:
    // The workbook outlives the reader. A sheet past the last one, or without a part, throws.
    ZqWorksheetReader(const ZqWorkbook& workbook, std::size_t sheet,
                      ZqSheetXmlReading reading = ZqSheetXmlReading::kPlainScanner);
    ~ZqWorksheetReader();
    ZqWorksheetReader(const ZqWorksheetReader&) = delete;
    ZqWorksheetReader& operator=(const ZqWorksheetReader&) = delete;

    // Moves to the next row that holds a value; false after the last. Throws on damage and on a
    // sheet past the limits above.
    bool NextRow();
    // The current row: 0 is row 1.
    uint32 RowIndex() const;
    std::span<const ZqWorkbookCell> Cells() const;
    // The text of a string or error cell of the current row (a shared string from the table);
    // empty for other cells.
    ZqRichTextView TextOf(const ZqWorkbookCell& cell) const;
    // The area of the rows read so far; after the last row, the sheet's.
    ZqSheetExtent Extent() const;

private:
    std::unique_ptr<WorksheetParser> fParser;
};

// Reads the sheet once to find its area, for a caller that needs it before the first row;
// throws as the reader does.
ZqSheetExtent MeasureWorksheet(const ZqWorkbook& workbook, std::size_t sheet);

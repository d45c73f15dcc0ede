/*
 * Gives callers a worksheet reader that owns a WorksheetParser and passes each call on to it, so
 * the parser's rules on row order and lifetime hold here too.
 */
#include "workbook/worksheet_reader.h"

#include "workbook/workbook.h"
#include "worksheet_parser.h"

ZqWorksheetReader::ZqWorksheetReader(const ZqWorkbook& workbook, std::size_t sheet, ZqSheetXmlReading reading)
    : fParser(std::make_unique<WorksheetParser>(workbook.Data(), sheet, reading)) {}

ZqWorksheetReader::~ZqWorksheetReader() = default;

bool ZqWorksheetReader::NextRow() { return fParser->NextRow(); }

uint32 ZqWorksheetReader::RowIndex() const { return fParser->RowIndex(); }

std::span<const ZqWorkbookCell> ZqWorksheetReader::Cells() const { return fParser->Cells(); }

ZqRichTextView ZqWorksheetReader::TextOf(const ZqWorkbookCell& cell) const { return fParser->TextOf(cell); }

ZqSheetExtent ZqWorksheetReader::Extent() const { return fParser->Extent(); }

ZqSheetExtent MeasureWorksheet(const ZqWorkbook& workbook, std::size_t sheet) {
    ZqWorksheetReader reader(workbook, sheet);
    // The extent grows as rows are read, so it is complete only after the last one; damage
    // anywhere in the sheet throws.
    while (reader.NextRow()) {
    }
    return reader.Extent();
}

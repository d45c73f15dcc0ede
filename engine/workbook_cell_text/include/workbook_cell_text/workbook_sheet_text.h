#pragma once
// A workbook sheet as the comma-separated UTF-8 text an import reads: a line per row of the area
// from A1, a field per cell position, quoted where the text holds a comma, a double quote or a
// line end, every line as wide as the area. The text is made a block of rows at a time and read
// through a stream agent, so a sheet of any size never stands in memory whole.

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/stream_agent.h"
#include "workbook/workbook.h"
#include "workbook/worksheet_reader.h"
#include "workbook_cell_text/workbook_cell_text.h"

class ZqDocument;

// Posts "A671eExcelImp": the subject (a sheet's title or a file's name) and why it cannot be read.
void PostWorkbookWarning(const std::string& subject, const std::string& reason);

// Writes the rows of one sheet, in order, as text.
class SheetTextWriter {
public:
    // The workbook and the document outlive the writer; `columns` is the width of the sheet's
    // area (MeasureWorksheet). Throws as the sheet's reader does.
    SheetTextWriter(const ZqWorkbook& workbook, std::size_t sheet, CellTextMode mode, ZqDocument* document,
                    uint32 columns);

    // Appends whole rows to `out` until it has grown by at least `minimum` bytes or the sheet
    // ends; false when the sheet had no row left. Throws on damage to the sheet.
    bool AppendRows(std::string& out, std::size_t minimum);
    // Rows written so far, the empty rows between those with values included.
    uint32 RowsWritten() const { return fRowsWritten; }

private:
    void AppendRow(std::string& out);

    const ZqWorkbook& fWorkbook;
    ZqWorksheetReader fReader;
    CellTextMode fMode;
    ZqDocument* fDocument;
    uint32 fColumns;
    uint32 fRowsWritten = 0;
    bool fRowPending = false;
};

// The active sheet as text, whole: for callers that want it in one string.
std::string ConvertActiveSheet(const ZqWorkbook& workbook, CellTextMode mode, ZqDocument* document);

// Reads a sheet's text from its start, in UTF-8, the way an import reads a file. The text is
// made on demand, a block of rows at a time, from the workbook the agent owns. Host tagged text
// looks up fonts and swatches in the document, whose contents the import itself changes: in
// that mode the whole text is made at once, when the agent is made, and kept in a temporary file.
class WorkbookRowsStreamAgent final : public ZqStreamAgent {
public:
    // Measures the active sheet and, in the eager mode, writes its text. Throws as the sheet's
    // reader does; later damage ends the text early with a posted warning naming the file, as
    // `fileName` gives it, as every other workbook warning does.
    WorkbookRowsStreamAgent(std::unique_ptr<ZqWorkbook> workbook, std::string fileName, CellTextMode mode,
                            ZqDocument* document);
    ~WorkbookRowsStreamAgent() override;

    void GetName(U16String& name) const override { name.clear(); }
    void GetFile(ZqFile& file) const override;
    // The 8-bit encodings and UTF-8 only.
    bool AcceptsEncoding(ZqTextEncoding encoding, bool detect) override;
    int32 Overflow(int32) override { return -1; }
    int32 Underflow() override;
    // Tells the position; moves it only within the block at hand.
    int64 Seek(int64 offset, uint16 origin, int32 which) override;
    int32 Sync() override { return 0; }
    // The text's length once it is all made; until then the bytes made so far and, for the rows
    // still to come, as many a row as the rows made so far took.
    int64 GetLength() override;

private:
    bool Refill();
    bool MakeBlock();

    std::unique_ptr<ZqWorkbook> fWorkbook;
    std::string fFileName;
    std::unique_ptr<SheetTextWriter> fWriter;
    std::FILE* fSpill = nullptr;  // the eager mode's text, read back from its start
    uint32 fRows = 0;             // rows of the sheet's area
    std::string fBlock;           // a few bytes of the block before, then the block at hand
    int64 fBlockStart = 0;        // the text position of fBlock's first byte
    int64 fMade = 0;              // bytes of text made (or read back) so far
    bool fEnded = false;
};

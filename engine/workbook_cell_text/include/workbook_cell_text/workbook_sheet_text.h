#pragma once
// A workbook sheet as the comma-separated UTF-8 text an import reads: a line per row of the area
// from A1, a field per cell position, quoted where the text holds a comma, a double quote or a
// line end, every line as wide as the area. The sheet is read once, before the import starts;
// its text is then made a block of lines at a time and read through a stream agent, so a sheet
// of any size never stands in memory whole.

#include <memory>
#include <string>

#include "foundation/stream_agent.h"
#include "workbook/workbook.h"
#include "workbook/worksheet_reader.h"
#include "workbook_cell_text/sheet_text_rows.h"
#include "workbook_cell_text/workbook_cell_text.h"

class ZqDocument;

// Posts "A671eExcelImp": the subject (a sheet's title or a file's name) and why it cannot be read.
void PostWorkbookWarning(const std::string& subject, const std::string& reason);

// The active sheet as text, whole: for callers that want it in one string.
std::string ConvertActiveSheet(const ZqWorkbook& workbook, CellTextMode mode, ZqDocument* document);

// Reads a sheet's text from its start, in UTF-8, the way an import reads a file. The active
// sheet is read whole when the agent is made (host tagged text looks up fonts and swatches in
// the document, whose contents the import itself changes); its lines are made on demand, a
// block at a time.
class WorkbookRowsStreamAgent final : public ZqStreamAgent {
public:
    // Reads the active sheet, then lets the workbook go. Throws as the sheet's reader does; a
    // later failure to read the kept rows back ends the text early with a posted warning naming
    // the file, as `fileName` gives it, as every other workbook warning does.
    WorkbookRowsStreamAgent(std::unique_ptr<ZqWorkbook> workbook, std::string fileName, CellTextMode mode,
                            ZqDocument* document);

    void GetName(U16String& name) const override { name.clear(); }
    void GetFile(ZqFile& file) const override;
    // The 8-bit encodings and UTF-8 only.
    bool AcceptsEncoding(ZqTextEncoding encoding, bool detect) override;
    int32 Overflow(int32) override { return -1; }
    int32 Underflow() override;
    // Tells the position; moves it only within the block at hand.
    int64 Seek(int64 offset, uint16 origin, int32 which) override;
    int32 Sync() override { return 0; }
    // The text's length.
    int64 GetLength() override { return fRows.Length(); }
    // The sheet's area, from A1 to the last row and column that hold a value.
    ZqSheetExtent Extent() const { return fRows.Extent(); }

private:
    bool Refill();
    bool MakeBlock();

    std::string fFileName;
    SheetTextRows fRows;
    std::string fBlock;     // a few bytes of the block before, then the block at hand
    int64 fBlockStart = 0;  // the text position of fBlock's first byte
    bool fEnded = false;
};

#pragma once
// A workbook sheet's text made in one reading of its part. Every line must be as wide as the
// sheet's area, which is known only once the last row has been read; so each row is kept as it
// is read, without the commas that widen it (in a temporary file when one can be made, else in
// memory), and the lines are made from what was kept, a block at a time, once the area is known.

#include <cstdio>
#include <memory>
#include <string>

#include "workbook/workbook.h"
#include "workbook/worksheet_reader.h"
#include "workbook_cell_text/workbook_cell_text.h"

class ZqDocument;

class SheetTextRows {
public:
    // Reads the sheet whole, each cell's text made in the mode (host tagged text looks up fonts
    // and swatches in the document). Throws as the sheet's reader does, and when the kept rows
    // cannot be written; the workbook is not needed afterwards.
    SheetTextRows(const ZqWorkbook& workbook, std::size_t sheet, CellTextMode mode, ZqDocument* document);

    // The area from A1 to the last row and column that hold a value.
    ZqSheetExtent Extent() const { return fExtent; }
    // Bytes of the whole text.
    int64 Length() const { return fLength; }
    // Appends whole lines to `out` until it has grown by at least `minimum` bytes or the text
    // ends; false when no line was left. Throws when the kept rows cannot be read back.
    bool AppendLines(std::string& out, std::size_t minimum);

private:
    // What is kept of a row ahead of its text.
    struct RowHeader {
        uint32 row = 0;        // 0 is row 1
        uint32 positions = 0;  // the column after the row's last value
        uint32 bytes = 0;      // of the row's fields and the commas between them
    };

    void Keep(const RowHeader& header, const std::string& text);
    void FlushKept();
    void ReadKept(void* into, std::size_t bytes);
    void ReadKept(std::string& out, std::size_t bytes);

    ZqSheetExtent fExtent;
    int64 fLength = 0;
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::unique_ptr<std::FILE, CloseFile> fSpill;  // the kept rows, when a temporary file could be made
    std::string fKept;          // rows not yet written to the file, or all of them without one
    std::size_t fKeptRead = 0;  // of fKept, when it holds all the rows
    uint32 fLinesMade = 0;
    RowHeader fNext;  // the next row that holds values, once its header is read
    bool fNextRead = false;
};

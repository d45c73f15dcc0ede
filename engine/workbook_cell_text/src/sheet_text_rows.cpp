#include "workbook_cell_text/sheet_text_rows.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "workbook/workbook_error.h"

namespace {

// Kept rows are written to the temporary file in pieces of about this many bytes.
constexpr std::size_t kFlushBytes = 64 * 1024;

// Whether a field's bytes must stand between double quotes: one pass over the bytes, which a
// field of a few characters, as most are, ends at once.
bool NeedsQuotes(std::string_view text) {
    for (const char c : text) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r')
            return true;
    }
    return false;
}

// Puts the field that `out` holds past `start` between double quotes, each of its own doubled,
// where its bytes need them.
void QuoteField(std::string& out, std::size_t start) {
    if (!NeedsQuotes(std::string_view(out).substr(start)))
        return;
    const std::string text = out.substr(start);
    out.resize(start);
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The fields of the reader's current row, a comma before every position but the first, up to
// its last value; returns the positions written.
uint32 AppendRowFields(std::string& out, const ZqWorkbook& workbook, const ZqWorksheetReader& reader,
                       CellTextMode mode, ZqDocument* document) {
    uint32 position = 0;
    for (const ZqWorkbookCell& cell : reader.Cells()) {
        for (; position <= cell.column; ++position) {
            if (position > 0)
                out += ',';
        }
        // The text goes straight into the row, quoted afterwards in the rare field that needs it.
        const std::size_t start = out.size();
        AppendWorkbookCellText(out, workbook, reader, cell, mode, document);
        QuoteField(out, start);
    }
    return position;
}

// Commas that widen a row which wrote `positions` to the area's `columns`; a row always counts
// as one position wide.
uint32 WideningCommas(uint32 positions, uint32 columns) {
    const uint32 written = std::max<uint32>(positions, 1);
    return columns > written ? columns - written : 0;
}

}  // namespace

SheetTextRows::SheetTextRows(const ZqWorkbook& workbook, std::size_t sheet, CellTextMode mode,
                             ZqDocument* document) {
    ZqWorksheetReader reader(workbook, sheet);
    // Without a temporary file the rows stay in memory, whole.
    fSpill.reset(std::tmpfile());
    std::string text;
    uint32 rowsWithValues = 0;
    uint64 rowBytes = 0;
    uint64 positions = 0;
    while (reader.NextRow()) {
        text.clear();
        RowHeader header;
        header.row = reader.RowIndex();
        header.positions = AppendRowFields(text, workbook, reader, mode, document);
        header.bytes = static_cast<uint32>(text.size());
        Keep(header, text);
        ++rowsWithValues;
        rowBytes += text.size();
        positions += std::max<uint32>(header.positions, 1);
    }
    FlushKept();
    fExtent = reader.Extent();
    if (fSpill)
        std::rewind(fSpill.get());
    // Every line ends in LF; a row without values is a line of commas only.
    const uint64 emptyRows = fExtent.rows - rowsWithValues;
    const uint64 commas = fExtent.columns > 0 ? fExtent.columns - 1 : 0;
    fLength = static_cast<int64>(rowBytes + (uint64{rowsWithValues} * fExtent.columns - positions) +
                                 emptyRows * commas + fExtent.rows);
}

void SheetTextRows::Keep(const RowHeader& header, const std::string& text) {
    fKept.append(reinterpret_cast<const char*>(&header), sizeof header);
    fKept += text;
    if (fSpill && fKept.size() >= kFlushBytes)
        FlushKept();
}

void SheetTextRows::FlushKept() {
    if (!fSpill)
        return;
    if (std::fwrite(fKept.data(), 1, fKept.size(), fSpill.get()) != fKept.size())
        throw ZqWorkbookError("the sheet's text cannot be written to a temporary file");
    fKept.clear();
}

void SheetTextRows::ReadKept(void* into, std::size_t bytes) {
    if (fSpill) {
        if (std::fread(into, 1, bytes, fSpill.get()) != bytes)
            throw ZqWorkbookError("the sheet's text cannot be read back from its temporary file");
        return;
    }
    std::memcpy(into, fKept.data() + fKeptRead, bytes);
    fKeptRead += bytes;
}

void SheetTextRows::ReadKept(std::string& out, std::size_t bytes) {
    const std::size_t before = out.size();
    out.resize(before + bytes);
    ReadKept(out.data() + before, bytes);
}

bool SheetTextRows::AppendLines(std::string& out, std::size_t minimum) {
    const std::size_t start = out.size();
    minimum = std::max<std::size_t>(minimum, 1);
    while (out.size() - start < minimum && fLinesMade < fExtent.rows) {
        if (!fNextRead) {
            ReadKept(&fNext, sizeof fNext);
            fNextRead = true;
        }
        if (fLinesMade < fNext.row) {
            out.append(fExtent.columns > 0 ? fExtent.columns - 1 : 0, ',');
        } else {
            ReadKept(out, fNext.bytes);
            out.append(WideningCommas(fNext.positions, fExtent.columns), ',');
            fNextRead = false;
        }
        out += '\n';
        ++fLinesMade;
    }
    return out.size() > start;
}

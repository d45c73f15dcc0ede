#include "workbook_cell_text/workbook_sheet_text.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "foundation/alert_handler.h"
#include "foundation/host_strings.h"
#include "foundation/zq_file.h"
#include "workbook/workbook_error.h"

namespace {

// Rows are made until a block holds this many bytes: large enough that a refill is rare, small
// enough that a block of ordinary rows costs nothing to hold.
constexpr std::size_t kBlockBytes = 64 * 1024;
// Bytes of the block before kept ahead of a new block, so that a reader can step back over the
// last character it took.
constexpr std::size_t kKeptBytes = 8;

// Whether a field's bytes must stand between double quotes.
bool NeedsQuotes(const std::string& text) { return text.find_first_of(",\"\n\r") != std::string::npos; }

void AppendField(std::string& out, const std::string& text) {
    if (!NeedsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

void PostWorkbookWarning(const std::string& subject, const std::string& reason) {
    const PMString warning = MakeParameterizedPMString(
        "A671eExcelImp", MakePMStringFromUTF8(subject.data(), static_cast<int32>(subject.size())),
        MakePMStringFromUTF8(reason.data(), static_cast<int32>(reason.size())));
    PostWarning(AlertText{warning.GetUTF16Buffer(), warning.NumUTF16TextChars()});
}

SheetTextWriter::SheetTextWriter(const ZqWorkbook& workbook, std::size_t sheet, CellTextMode mode,
                                 ZqDocument* document, uint32 columns)
    : fWorkbook(workbook), fReader(workbook, sheet), fMode(mode), fDocument(document), fColumns(columns) {}

bool SheetTextWriter::AppendRows(std::string& out, std::size_t minimum) {
    const std::size_t start = out.size();
    minimum = std::max<std::size_t>(minimum, 1);
    while (out.size() - start < minimum) {
        if (!fRowPending) {
            if (!fReader.NextRow())
                break;
            fRowPending = true;
        }
        // Rows without values before the next one are lines of commas only.
        if (fRowsWritten < fReader.RowIndex()) {
            out.append(fColumns > 0 ? fColumns - 1 : 0, ',');
            out += '\n';
            ++fRowsWritten;
            continue;
        }
        AppendRow(out);
        fRowPending = false;
        ++fRowsWritten;
    }
    return out.size() > start;
}

void SheetTextWriter::AppendRow(std::string& out) {
    uint32 position = 0;
    for (const ZqWorkbookCell& cell : fReader.Cells()) {
        for (; position <= cell.column; ++position) {
            if (position > 0)
                out += ',';
        }
        AppendField(out, WorkbookCellToText(fWorkbook, fReader, cell, fMode, fDocument));
    }
    // A row ending early gets the commas of the positions it left out.
    const uint32 written = std::max<uint32>(position, 1);
    if (fColumns > written)
        out.append(fColumns - written, ',');
    out += '\n';
}

std::string ConvertActiveSheet(const ZqWorkbook& workbook, CellTextMode mode, ZqDocument* document) {
    const std::size_t sheet = workbook.ActiveSheet();
    SheetTextWriter writer(workbook, sheet, mode, document, MeasureWorksheet(workbook, sheet).columns);
    std::string text;
    writer.AppendRows(text, std::numeric_limits<std::size_t>::max());
    return text;
}

WorkbookRowsStreamAgent::WorkbookRowsStreamAgent(std::unique_ptr<ZqWorkbook> workbook, std::string fileName,
                                                 CellTextMode mode, ZqDocument* document)
    : ZqStreamAgent(kZqEncodingUTF8), fWorkbook(std::move(workbook)), fFileName(std::move(fileName)) {
    const std::size_t sheet = fWorkbook->ActiveSheet();
    // Damage anywhere in the sheet shows here, before the import starts.
    const ZqSheetExtent extent = MeasureWorksheet(*fWorkbook, sheet);
    fRows = extent.rows;
    fWriter = std::make_unique<SheetTextWriter>(*fWorkbook, sheet, mode, document, extent.columns);
    if (mode == kCellTextTagged && document) {
        // Without a temporary file the text stays in memory, whole.
        fSpill = std::tmpfile();
        while (fWriter->AppendRows(fBlock, fSpill ? kBlockBytes : std::numeric_limits<std::size_t>::max())) {
            fMade += static_cast<int64>(fBlock.size());
            if (!fSpill)
                continue;
            if (std::fwrite(fBlock.data(), 1, fBlock.size(), fSpill) != fBlock.size())
                throw ZqWorkbookError("the sheet's text cannot be written to a temporary file");
            fBlock.clear();
        }
        fWriter.reset();
        fEnded = true;
        if (fSpill)
            std::rewind(fSpill);
        fBlock.shrink_to_fit();
    } else if (fWriter->AppendRows(fBlock, kBlockBytes)) {
        // The first block now, so that the length has rows to go by.
        fMade = static_cast<int64>(fBlock.size());
    } else {
        fEnded = true;
    }
    auto* begin = reinterpret_cast<uint8*>(fBlock.data());
    SetGetArea(begin, begin, begin + fBlock.size());
}

WorkbookRowsStreamAgent::~WorkbookRowsStreamAgent() {
    if (fSpill)
        std::fclose(fSpill);
}

void WorkbookRowsStreamAgent::GetFile(ZqFile& file) const { file.Clear(); }

bool WorkbookRowsStreamAgent::AcceptsEncoding(ZqTextEncoding encoding, bool) {
    return static_cast<int32>(encoding) <= static_cast<int32>(kZqEncodingUTF8);
}

int32 WorkbookRowsStreamAgent::Underflow() {
    if (GetCurrent() < GetEnd() || Refill())
        return *GetCurrent();
    return -1;
}

bool WorkbookRowsStreamAgent::Refill() {
    const std::size_t kept = std::min(fBlock.size(), kKeptBytes);
    fBlockStart += static_cast<int64>(fBlock.size() - kept);
    fBlock.erase(0, fBlock.size() - kept);
    if (!MakeBlock()) {
        auto* begin = reinterpret_cast<uint8*>(fBlock.data());
        SetGetArea(begin, begin + fBlock.size(), begin + fBlock.size());
        return false;
    }
    auto* begin = reinterpret_cast<uint8*>(fBlock.data());
    SetGetArea(begin, begin + kept, begin + fBlock.size());
    return true;
}

// Appends the next bytes of the text to the block; false at the end of the text.
bool WorkbookRowsStreamAgent::MakeBlock() {
    const std::size_t before = fBlock.size();
    if (fSpill) {
        fBlock.resize(before + kBlockBytes);
        const std::size_t read = std::fread(fBlock.data() + before, 1, kBlockBytes, fSpill);
        fBlock.resize(before + read);
        return read > 0;
    }
    if (!fWriter || fEnded)
        return false;
    try {
        if (fWriter->AppendRows(fBlock, kBlockBytes)) {
            fMade += static_cast<int64>(fBlock.size() - before);
            return true;
        }
    } catch (const std::exception& error) {
        fBlock.resize(before);
        PostWorkbookWarning(fFileName, error.what());
    } catch (...) {
        fBlock.resize(before);
        PostWorkbookWarning(fFileName, "unknown error");
    }
    fEnded = true;
    fWriter.reset();
    return false;
}

int64 WorkbookRowsStreamAgent::Seek(int64 offset, uint16 origin, int32 which) {
    if (!(which & kGetPosition))
        return -1;
    const int64 current = fBlockStart + (GetCurrent() - GetBegin());
    int64 target = offset;
    if (origin == kFromCurrent)
        target = current + offset;
    else if (origin == kFromEnd)
        target = fEnded ? fMade + offset : -1;
    if (target < fBlockStart || target > fBlockStart + static_cast<int64>(fBlock.size()))
        return -1;
    SetGetCurrent(GetBegin() + (target - fBlockStart));
    return target;
}

int64 WorkbookRowsStreamAgent::GetLength() {
    if (fEnded || !fWriter || fWriter->RowsWritten() == 0)
        return fMade;
    const uint32 made = fWriter->RowsWritten();
    const uint32 left = fRows > made ? fRows - made : 0;
    return fMade + static_cast<int64>(static_cast<double>(fMade) / made * left);
}

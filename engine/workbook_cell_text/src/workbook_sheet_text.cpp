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

}  // namespace

void PostWorkbookWarning(const std::string& subject, const std::string& reason) {
    const PMString warning = MakeParameterizedPMString(
        "A671eExcelImp", MakePMStringFromUTF8(subject.data(), static_cast<int32>(subject.size())),
        MakePMStringFromUTF8(reason.data(), static_cast<int32>(reason.size())));
    PostWarning(AlertText{warning.GetUTF16Buffer(), warning.NumUTF16TextChars()});
}

std::string ConvertActiveSheet(const ZqWorkbook& workbook, CellTextMode mode, ZqDocument* document) {
    SheetTextRows rows(workbook, workbook.ActiveSheet(), mode, document);
    std::string text;
    text.reserve(static_cast<std::size_t>(rows.Length()));
    rows.AppendLines(text, std::numeric_limits<std::size_t>::max());
    return text;
}

WorkbookRowsStreamAgent::WorkbookRowsStreamAgent(std::unique_ptr<ZqWorkbook> workbook, std::string fileName,
                                                 CellTextMode mode, ZqDocument* document)
    : ZqStreamAgent(kZqEncodingUTF8),
      fFileName(std::move(fileName)),
      fRows(*workbook, workbook->ActiveSheet(), mode, document) {
    // The first block now, so that a reader finds text at once.
    fEnded = !MakeBlock();
    auto* begin = reinterpret_cast<uint8*>(fBlock.data());
    SetGetArea(begin, begin, begin + fBlock.size());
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

// Appends the next lines of the text to the block; false at the end of the text.
bool WorkbookRowsStreamAgent::MakeBlock() {
    if (fEnded)
        return false;
    const std::size_t before = fBlock.size();
    try {
        if (fRows.AppendLines(fBlock, kBlockBytes))
            return true;
    } catch (const std::exception& error) {
        fBlock.resize(before);
        PostWorkbookWarning(fFileName, error.what());
    } catch (...) {
        fBlock.resize(before);
        PostWorkbookWarning(fFileName, "unknown error");
    }
    fEnded = true;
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
        target = fRows.Length() + offset;
    if (target < fBlockStart || target > fBlockStart + static_cast<int64>(fBlock.size()))
        return -1;
    SetGetCurrent(GetBegin() + (target - fBlockStart));
    return target;
}

// Any bytes as the worksheet of a small workbook, read the way an import reads it: the rows
// agent's text, taken byte by byte and stepping back at every block's end, must be the text of
// the sheet converted whole; a sheet that cannot be read is refused before any text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "quiet_alert_handler.h"
#include "workbook/workbook_error.h"
#include "workbook_cell_text/workbook_sheet_text.h"
#include "workbook_testing/package_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietAlertHandler alerts;
    SetAlertHandler(&alerts);
    if (size == 0)
        return 0;
    // The first byte chooses plain text or XPress Tags; neither looks at a document.
    const CellTextMode mode = data[0] % 2 == 0 ? kCellTextPlain : kCellTextXPressTags;
    workbook_testing::PackageParts parts = workbook_testing::MinimalWorkbookParts();
    parts["xl/worksheets/sheet1.xml"] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string package = workbook_testing::ZipParts(parts, 0);
    std::string whole;
    try {
        const auto workbook = ZqWorkbook::OpenBytes(package);
        // A sheet of millions of empty positions is text of millions of commas, held whole here:
        // beyond the fuzzer's allocation limit and no test of the stream.
        const ZqSheetExtent extent = MeasureWorksheet(*workbook, workbook->ActiveSheet());
        if (uint64{extent.rows} * extent.columns > (uint64{1} << 22))
            return 0;
        whole = ConvertActiveSheet(*workbook, mode, nullptr);
    } catch (const ZqWorkbookError&) {
        return 0;
    }
    WorkbookRowsStreamAgent agent(ZqWorkbook::OpenBytes(package), "book.xlsx", mode, nullptr);
    std::string read;
    for (int32 byte = agent.TakeByte(); byte != -1; byte = agent.TakeByte()) {
        read += static_cast<char>(byte);
        if (agent.GetBufferedCount() == 0 && agent.PeekByte() != -1) {
            if (!agent.StepBack(1))
                std::abort();
            read.pop_back();
        }
    }
    if (read != whole || agent.GetLength() != static_cast<int64>(whole.size()))
        std::abort();
    return 0;
}

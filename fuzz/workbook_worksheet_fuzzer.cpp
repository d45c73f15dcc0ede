// Any bytes as the xl/worksheets/sheet1.xml part of a workbook: read to its end or refused, and
// read through the plain scanner (with and without its shortcut for plain cells) and through expat
// alone to the same rows and the same error.

#include <cstdlib>

#include "workbook/workbook_error.h"
#include "workbook_part_fuzzing.h"
#include "workbook_testing/recorded_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorkbookPart("xl/worksheets/sheet1.xml", data, size);
    workbook_testing::PackageParts parts = workbook_testing::MinimalWorkbookParts();
    parts["xl/worksheets/sheet1.xml"] = std::string(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<ZqWorkbook> workbook;
    try {
        workbook = ZqWorkbook::OpenBytes(workbook_testing::ZipParts(parts, 0));
    } catch (const ZqWorkbookError&) {
        return 0;
    }
    const workbook_testing::RecordedSheet expat =
        workbook_testing::RecordSheet(*workbook, 0, ZqSheetXmlReading::kExpatOnly);
    if (!(workbook_testing::RecordSheet(*workbook, 0, ZqSheetXmlReading::kPlainScanner) == expat) ||
        !(workbook_testing::RecordSheet(*workbook, 0, ZqSheetXmlReading::kGeneralScanner) == expat))
        std::abort();
    return 0;
}

// Any bytes as a workbook's theme part: a colour scheme or a refusal.

#include "workbook_part_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    workbook_testing::PackageParts parts = workbook_testing::MinimalWorkbookParts();
    workbook_testing::AddTheme(parts, std::string(reinterpret_cast<const char*>(data), size));
    workbook_testing::ReadWholeWorkbook(workbook_testing::ZipParts(parts, 0));
    return 0;
}

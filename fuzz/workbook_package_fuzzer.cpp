// Any bytes as an .xlsx package: a refusal or a workbook whose every sheet reads to its end,
// never a crash, a hang or a cell outside the sheet's measured area.

#include <cstddef>
#include <cstdint>
#include <string>

#include "workbook_testing/shown_cells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    workbook_testing::ReadWholeWorkbook(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

// Any bytes as the xl/worksheets/sheet1.xml part of a workbook: read to its end or refused.

#include "workbook_part_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorkbookPart("xl/worksheets/sheet1.xml", data, size);
    return 0;
}

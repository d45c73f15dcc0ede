// Any bytes as the xl/sharedStrings.xml part of a workbook: read to its end or refused.

#include "workbook_part_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorkbookPart("xl/sharedStrings.xml", data, size);
    return 0;
}

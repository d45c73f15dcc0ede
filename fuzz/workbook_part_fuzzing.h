#pragma once
// Fuzzes one XML part of a workbook: the bytes replace that part of a small complete workbook,
// which is stored (not deflated) so the fuzzer's bytes reach the XML reader as they are.

#include <cstddef>
#include <cstdint>
#include <string>

#include "workbook_testing/package_builder.h"
#include "workbook_testing/shown_cells.h"

inline void FuzzWorkbookPart(const char* partName, const uint8_t* data, size_t size) {
    workbook_testing::PackageParts parts = workbook_testing::MinimalWorkbookParts();
    parts[partName] = std::string(reinterpret_cast<const char*>(data), size);
    workbook_testing::ReadWholeWorkbook(workbook_testing::ZipParts(parts, 0));
}

#pragma once
// Packages zipped at test time from XML strings: the small complete workbook of the testing
// library with parts replaced, opened straight from memory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "workbook/workbook.h"
#include "workbook/workbook_error.h"
#include "workbook/worksheet_reader.h"
#include "workbook_testing/package_builder.h"

inline std::unique_ptr<ZqWorkbook> OpenParts(const workbook_testing::PackageParts& parts, int level = 9) {
    return ZqWorkbook::OpenBytes(workbook_testing::ZipParts(parts, level));
}

// The parts with the first sheet's rows replaced.
inline workbook_testing::PackageParts PartsWithRows(const std::string& rows) {
    workbook_testing::PackageParts parts = workbook_testing::MinimalWorkbookParts();
    parts["xl/worksheets/sheet1.xml"] = workbook_testing::WorksheetXml(rows);
    return parts;
}

// The message of the ZqWorkbookError that the call throws, or "no error".
template <typename Call>
std::string ErrorOf(Call call) {
    try {
        call();
    } catch (const ZqWorkbookError& error) {
        return error.what();
    }
    return "no error";
}

// Reads every row of the first sheet.
inline void ReadAllRows(const ZqWorkbook& workbook) {
    ZqWorksheetReader reader(workbook, 0);
    while (reader.NextRow()) {
    }
}

inline const char* const kSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

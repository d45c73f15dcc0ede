// Any bytes as a workbook's theme part, then every cell of a sheet whose fonts name each theme
// colour with and without tints, written out with its colours as host tagged text and with its
// fonts as XPress Tags.

#include <cstddef>
#include <cstdint>
#include <string>

#include "workbook/workbook_error.h"
#include "workbook_cell_text/workbook_cell_text.h"
#include "workbook_testing/package_builder.h"

namespace {

// Fonts without names (so no host font is looked up): theme colours 0 to 12, tinted and not.
std::string Styles() {
    std::string fonts;
    std::string cellStyles;
    const char* const tints[] = {"", " tint=\"0.4\"", " tint=\"-0.25\"", " tint=\"1\"", " tint=\"-1\""};
    int count = 0;
    for (int slot = 0; slot <= 12; ++slot) {
        for (const char* tint : tints) {
            fonts +=
                "<font><sz val=\"10\"/><color theme=\"" + std::to_string(slot) + "\"" + tint + "/></font>";
            cellStyles += "<xf fontId=\"" + std::to_string(count) + "\" numFmtId=\"0\"/>";
            ++count;
        }
    }
    return R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count=")" +
           std::to_string(count) + "\">" + fonts + "</fonts><cellXfs count=\"" + std::to_string(count) +
           "\">" + cellStyles + "</cellXfs></styleSheet>";
}

std::string Sheet() {
    std::string cells;
    for (int style = 0; style < 65; ++style)
        cells += "<c s=\"" + std::to_string(style) + "\" t=\"b\"><v>1</v></c>";
    return workbook_testing::WorksheetXml("<row r=\"1\">" + cells + "</row>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string kStyles = Styles();
    static const std::string kSheet = Sheet();
    workbook_testing::PackageParts parts = workbook_testing::MinimalWorkbookParts();
    parts["xl/styles.xml"] = kStyles;
    parts["xl/worksheets/sheet1.xml"] = kSheet;
    workbook_testing::AddTheme(parts, std::string(reinterpret_cast<const char*>(data), size));
    try {
        const std::unique_ptr<ZqWorkbook> workbook =
            ZqWorkbook::OpenBytes(workbook_testing::ZipParts(parts, 0));
        ZqWorksheetReader reader(*workbook, 0);
        while (reader.NextRow()) {
            for (const ZqWorkbookCell& cell : reader.Cells()) {
                if (WorkbookCellToText(*workbook, reader, cell, kCellTextTagged, nullptr).empty() ||
                    WorkbookCellToText(*workbook, reader, cell, kCellTextXPressTags, nullptr).empty())
                    __builtin_trap();
            }
        }
    } catch (const ZqWorkbookError&) {
        // A theme never fails the workbook: nothing else here may.
        __builtin_trap();
    }
    return 0;
}

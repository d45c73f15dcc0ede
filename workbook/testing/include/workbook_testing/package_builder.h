#pragma once
// Zips packages in memory from part names and their bytes, so tests and fuzz targets can hand
// the reader workbooks that no producer would write.

#include <map>
#include <string>
#include <vector>

namespace workbook_testing {

// Part name (without a leading slash) to its bytes.
using PackageParts = std::map<std::string, std::string>;

// The bytes of a zip archive holding the parts, deflated at the zlib level (1 fastest, 9 the
// most compressed) or stored for level 0.
std::string ZipParts(const PackageParts& parts, int level = 9);

// The parts of a small, complete workbook: one sheet ("Sheet1", part
// xl/worksheets/sheet1.xml), shared strings, styles and no theme. Tests replace parts of it.
PackageParts MinimalWorkbookParts();

// Adds the theme part and the workbook's relationship to it.
void AddTheme(PackageParts& parts, std::string theme);

// A worksheet part whose sheetData holds `rows` (the XML of row elements).
std::string WorksheetXml(const std::string& rows);

// The minimal workbook with one sheet for each row list given (the XML of row elements), titled
// "First", "Second" and "Third", and the shared strings' items when given.
PackageParts SheetsParts(const std::vector<std::string>& sheets, const std::string& sharedStrings = "");

}  // namespace workbook_testing

#pragma once
// Reads the colour scheme of the workbook's theme part. A slot takes the RGB colour
// (a:srgbClr's val) or the system colour (a:sysClr's lastClr) it states; a slot stating another
// colour form, or none that reads as six hexadecimal digits, keeps its default colour. A theme
// never fails the workbook: whatever cannot be read of it keeps the defaults.

#include <string>

#include "workbook/workbook_theme.h"

class WorkbookPackage;

ZqWorkbookTheme ReadWorkbookTheme(const WorkbookPackage& package, const std::string& partName);

#pragma once
// Reads the colour scheme of the workbook's theme part. The part must have the theme's usual
// structure: the theme, its theme elements, and the colour scheme first among them, whose
// twelve colour slots hold a system colour (lt1, dk1) or an RGB colour (the others). Any other
// structure fails the whole workbook.

#include <string>

#include "workbook/workbook_theme.h"

class WorkbookPackage;

ZqWorkbookTheme ReadTheme(const WorkbookPackage& package, const std::string& partName);

#pragma once
// Shows a number through one section of a compiled format.

#include <string>

#include "number_format_code.h"
#include "workbook/number_format.h"

// Appends the number, 0 or more, through a number section without a date or time element.
void RenderNumberSection(const FormatSection& section, double value, std::string& out);
// Appends the number, 0 or more, through a section with date or time elements; false, with
// nothing appended, when it lies past the last day a date can show.
bool RenderDateSection(const FormatSection& section, double value, ZqDateBase base, std::string& out);

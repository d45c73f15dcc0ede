#pragma once
// The child elements that state a font, alike in the fonts of the styles part and in the run
// properties of rich texts, and the attribute values they use.

#include <optional>
#include <string_view>

#include "workbook/workbook_font.h"
#include "xml_part.h"

// Applies one child element of a font ("b", "sz", "color" and the like); others change nothing.
void ApplyFontProperty(ZqWorkbookFont& font, std::string_view local, const XmlAttributes& attributes);

// A colour element's attributes.
ZqWorkbookColor ReadColor(const XmlAttributes& attributes);

// A boolean attribute: "0" and "false" are false, anything else true; absent, the default.
bool ReadBoolean(const char* value, bool absent);
// An unsigned integer attribute that is exactly decimal digits, else nothing.
std::optional<uint32> ReadUnsigned(const char* value);
std::optional<uint32> ReadUnsigned(std::string_view value);
// A decimal number attribute, else nothing.
std::optional<double> ReadDouble(std::string_view value);

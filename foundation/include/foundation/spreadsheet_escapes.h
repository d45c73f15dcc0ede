#pragma once
// The escapes that spreadsheet files use for characters XML cannot carry: "_x", four
// hexadecimal digits, "_".

#include <string>
#include <string_view>

// Replaces, in place, each escape by the UTF-8 form of its 16-bit value; an escape of a
// surrogate value (0xD800-0xDFFF) is removed; anything else is kept. A replacement is never
// decoded again. Answers a view of the decoded string.
std::string_view DecodeSpreadsheetEscapes(std::string& utf8);

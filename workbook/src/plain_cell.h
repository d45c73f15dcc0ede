#pragma once
// The plain form in which producers write nearly every cell of a sheet, read straight from the
// bytes: <c r="B7" s="3" t="s"><v>12</v></c>, the attributes r, s and t each at most once in any
// order, or the same cell without a value as <c .../> or <c ...></c>. A worksheet reads such a
// cell without the scanner's general events; anything else (other attributes, a prefix, other
// white space, entities, characters outside ASCII, a formula, an inline string, a comment ...)
// is no plain cell and goes the general way.

#include <string_view>

#include "host/ids.h"

struct PlainCellAttribute {
    char name = 0;  // 'r', 's' or 't'
    std::string_view value;
};

struct PlainCell {
    PlainCellAttribute attributes[3];  // in the order the tag states them
    uint32 attributeCount = 0;
    std::string_view value;  // the text of <v>
    bool hasValue = false;
    const char* end = nullptr;  // past the cell's end tag
};

// Reads the cell whose start tag begins at `p` when it has the plain form and lies whole before
// `end`: attribute values of ASCII letters and digits, spaces between the attributes and
// before the tag's end, a value of printable ASCII without '&', '<' or ']'. False otherwise.
bool ReadPlainCell(const char* p, const char* end, PlainCell& cell);

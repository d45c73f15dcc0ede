#pragma once
// The Data panel's character fields (field, sub-field and record separator, quote). A user types
// a character, its decimal code in the 8-bit character set (a byte, "44"), or "0x" and its
// hexadecimal code point ("0x2014"); only what comes before the first space counts, so that the
// list's entries ("09 Tab") can be chosen as they are. A stored character is shown as the list's
// entry for it, as itself, or as "0x" and its code point.

#include <vector>

#include "host/pm_string.h"

// What reading a field gives besides a code (0 or more).
enum SeparatorFieldResult : int32 {
    kSeparatorFieldEmpty = -1,         // no character: stored as -1
    kSeparatorFieldNotANumber = -2,    // "1579M9"
    kSeparatorFieldNotInCharSet = -3,  // "1579M10": no byte of the 8-bit set, or none it has
    kSeparatorFieldNotAllowed = -4,    // "1579M56": no character, or one that cannot separate
};

// The field's code, or one of the results above.
int32 ReadSeparatorField(const PMString& text);
// The message key of a result below -1; null for a code or an empty field.
const char* SeparatorFieldProblemKey(int32 result);
// The text that shows `code` (-1: none), given the entries of the field's list.
PMString SeparatorFieldText(int32 code, const std::vector<PMString>& entries);

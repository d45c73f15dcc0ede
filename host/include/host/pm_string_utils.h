#pragma once
// Operations on PMString that few callers need: a number appended in decimal (the host's
// PMString::AppendNumber), and wiping, for strings that hold secrets.

#include "host/pm_string.h"

namespace host {

// Appends the number in decimal, a minus sign first when negative.
void AppendNumber(PMString& text, int32 number);
// Overwrites the string's units with zeros where they stand, then empties it: a secret must not
// stay behind in memory that is freed.
void WipeUnits(PMString& text);

}  // namespace host

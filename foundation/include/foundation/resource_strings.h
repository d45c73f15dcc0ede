#pragma once
// Strings from the plug-in's string lists ('STR#' resources).

#include "foundation/u16_string.h"
#include "host/ids.h"

// The room a list's longest string needs, with the terminator.
constexpr int32 kResourceStringCapacity = 256;

// Reads string `index` (from 1; 0 also reads the first) of the string list `listID` from Mac
// Roman into the buffer and terminates it; answers its length in units. A missing list or
// string, or a list whose bytes end early, gives 0 and an empty buffer. A capacity below
// kResourceStringCapacity cuts the string to capacity - 1 units; nothing is written for a null
// buffer or a capacity below 1.
int32 GetResourceString(UTF16TextChar* buffer, int32 capacity, int16 listID, int32 index);

// Appends string `index` of the list (at most kResourceStringCapacity units).
void U16AppendResourceString(U16String& string, int16 listID, int32 index);

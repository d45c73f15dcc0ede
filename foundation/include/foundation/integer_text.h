#pragma once
// Integers as decimal text: digits with '-' first for a negative value, "0" for zero.

#include "foundation/ustr.h"

// No terminator. The units written; 0, with the buffer untouched, when they do not fit.
int32 UStrFormatInteger(UTF16TextChar* buffer, int32 capacity, int64 value);
// With a terminator, the capacity counting it; 22, with the buffer untouched, when the text
// does not fit.
UStrError UStrFromInteger(int64 value, UTF16TextChar* buffer, int32 capacity);
// With a terminator; digits beyond capacity - 1 are cut. The length written.
int32 IntegerToUStr(int64 value, UTF16TextChar* buffer, int32 capacity);
// Into a length-prefixed 8-bit string, which needs room for 21 bytes.
void IntegerToPString(int64 value, uint8* pascalString);

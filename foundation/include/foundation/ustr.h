#pragma once
// Zero-terminated UTF-16 buffers owned by the caller: fixed arrays in records and on the
// stack. A capacity is counted in units and includes the terminator. The functions that write
// answer a UStrError and never write beyond the capacity; on 34 they leave the buffer as it
// was unless a function says it cuts the result.

#include "host/ids.h"

using UStrError = int32;
constexpr UStrError kUStrNoError = 0;
constexpr UStrError kUStrInvalidArgument = 22;  // a required pointer is null, or nothing can be written
constexpr UStrError kUStrResultTooLarge = 34;   // the result does not fit in the capacity

// Units before the terminator; 0 for null.
int32 UStrLength(const UTF16TextChar* text);

// The start of the code point before `position`: two units back over a surrogate pair, else
// one; never before `start`.
const UTF16TextChar* UStrPrevChar(const UTF16TextChar* start, const UTF16TextChar* position);

// Code points in the first `count` units (a high surrogate followed by a low one counts once).
int32 UStrCountCodePoints(const UTF16TextChar* text, int32 count);
// Code points in the first min(count, last - first) units.
int32 UStrCountCodePointsIn(const UTF16TextChar* first, const UTF16TextChar* last, int32 count);

// The position after up to `count` code points, never past `end`; a pair counts as one code
// point only when both its units lie before `end`.
const UTF16TextChar* UStrAdvanceCodePoints(const UTF16TextChar* position, const UTF16TextChar* end,
                                           int32 count);

// The first occurrence of the code point (a pair for one above U+FFFF); null when absent.
const UTF16TextChar* UStrFindCodePoint(const UTF16TextChar* text, UTF32TextChar codePoint);
// The first of `count` units equal to `unit`; null when none or count <= 0.
const UTF16TextChar* UStrFindUnit(const UTF16TextChar* text, UTF16TextChar unit, int32 count);

// 22 for a null buffer, 34 for a capacity of 0; a null text empties the buffer; a text longer
// than capacity - 1 is cut to fit, terminated, and answers 34.
UStrError UStrCopy(UTF16TextChar* buffer, int32 capacity, const UTF16TextChar* text);
// `count` units and a terminator. A null text empties the buffer (34 when the capacity is 0);
// a capacity below count + 1 answers 34 and leaves the buffer alone.
UStrError UStrCopyN(UTF16TextChar* buffer, int32 capacity, const UTF16TextChar* text, int32 count);

// Inserts `count` units at the code-point index (clamped to the end). Null units or a count
// of 0 change nothing; 34 when the result would not fit.
UStrError UStrInsert(UTF16TextChar* buffer, int32 capacity, int32 codePointIndex, const UTF16TextChar* units,
                     int32 count);
// Appends one unit, or a pair above U+FFFF; 34 for a surrogate value or one above U+10FFFF.
UStrError UStrAppendCodePoint(UTF16TextChar* buffer, int32 capacity, UTF32TextChar codePoint);

// Appends `count` bytes read as Mac Roman; 34 when they do not fit.
UStrError UStrAppendMacRomanN(UTF16TextChar* buffer, int32 capacity, const char* bytes, int32 count);
inline UStrError UStrAppendMacRomanCount(UTF16TextChar* buffer, int32 capacity, const char* bytes,
                                         int32 count) {
    return UStrAppendMacRomanN(buffer, capacity, bytes, count);
}
// Empties the buffer, then appends the zero-terminated or counted bytes as Mac Roman.
UStrError UStrSetMacRoman(UTF16TextChar* buffer, int32 capacity, const char* text);
UStrError UStrSetMacRomanN(UTF16TextChar* buffer, int32 capacity, const char* bytes, int32 count);
// Appends the characters of a length-prefixed 8-bit string read as Mac Roman.
UStrError UStrAppendPascalString(UTF16TextChar* buffer, int32 capacity, const uint8* pascalString);

// Appends a byte to a length-prefixed 8-bit string whose buffer holds `capacity` bytes, the
// length byte included; 34 when it does not fit or the string already holds 255 bytes.
UStrError PStrAppendChar(uint8* pascalString, int32 capacity, uint8 byte);

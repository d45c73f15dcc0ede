#pragma once
// Comparisons of zero-terminated and counted UTF-16 text in code-point order: a surrogate pair
// is combined before comparing, so every character beyond U+FFFF sorts after every character
// of the Basic Multilingual Plane. A high surrogate without its low one counts as itself.
// Null text counts as empty.

#include "host/ids.h"

// -1, 0 or 1.
int32 UStrCompare(const UTF16TextChar* a, const UTF16TextChar* b);

// Both texts are `count` units long. The difference of the first differing code points, a text
// that has ended standing as -1; 0 when they agree.
int32 UStrCompareN(const UTF16TextChar* a, const UTF16TextChar* b, int32 count);
// As UStrCompareN, but code points that differ are compared lowered, and the difference of the
// lowered values is the answer.
int32 UStrCaseCompareN(const UTF16TextChar* a, const UTF16TextChar* b, int32 count);

// The text against `count` Mac Roman characters: -1 or 1 at the first difference (-1 when the
// text ends first); after `count` equal characters 1 when the text goes on, else 0.
int32 UStrCompareMacRoman(const UTF16TextChar* text, const char* bytes, int32 count);
// Both counted; on a common prefix the sign of (units left - bytes left).
int32 UStrCompareMacRomanN(const UTF16TextChar* text, int32 unitCount, const char* bytes, int32 byteCount);

// Case-insensitive against zero-terminated Mac Roman bytes, until both end: the text lowered
// as Unicode, the bytes with only 'A'-'Z' lowered. -1, 0 or 1.
int32 UStrCaseCompareMacRoman(const UTF16TextChar* text, const char* bytes);
// As UStrCaseCompareMacRoman for `count` bytes (-1 when the text ends first); then 1 when the
// text goes on, else 0.
int32 UStrCaseCompareMacRomanN(const UTF16TextChar* text, const char* bytes, int32 count);

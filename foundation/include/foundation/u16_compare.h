#pragma once
// Searching and comparing within a U16String, in code-point order (a surrogate pair is
// combined before comparing). A substring [position, position + count) is clipped to the
// string; negative positions and counts count as 0. Results are -1, 0 or 1 unless a function
// says otherwise.

#include "foundation/u16_string.h"

// The first position >= start where the next `textLength` units equal the ASCII text; -1 when
// there is none. An empty text is found at min(start, length).
int32 U16FindASCII(const U16String& string, const char* text, int32 start, int32 textLength);

// The substring against 8-bit text, byte by byte as code points: -1 or 1 at the first
// difference, 1 when the text ends first, -1 when the substring ends first, 0 when both end.
int32 U16CompareASCIIAt(const U16String& string, int32 position, int32 count, const char* text,
                        int32 textLength);

// As U16CompareASCIIAt, with the string's code points lowered as Unicode and the bytes as the
// C library lowers them. A surrogate unit reached in the substring makes the result 1.
int32 U16CaseCompareASCIIAt(const U16String& string, int32 position, int32 count, const char* text,
                            int32 textLength);
// U16CaseCompareASCIIAt over the whole string.
int32 U16CaseCompareASCII(const U16String& string, const char* text, int32 textLength);

// UStrCaseCompareN over the shorter of the substring and the text, so a difference of lowered
// code points when they differ; on a tie the lengths decide (-1 substring shorter, 1 longer).
int32 U16CaseCompareAt(const U16String& string, int32 position, int32 count, const UTF16TextChar* text,
                       int32 textLength);

// Case-insensitive against zero-terminated UTF-32 text: -1 or 1 at the first difference, 1
// when the UTF-32 text ends first, -1 when the string ends first, 0 when both end.
int32 U16CaseCompareUTF32(const U16String& string, const UTF32TextChar* text);

#pragma once
// U16String: the everyday string of Corvel, UTF-16 code units in the host's memory. Its own
// operations are the standard string's (an out-of-range position throws std::out_of_range, an
// excessive length std::length_error, a failed allocation std::bad_alloc). Below, what the
// standard string lacks: UTF-8 in, code-point editing, and the host's and platform's strings.
// Positions and lengths count units unless a name says code points.

#include <string>

#include "foundation/host_allocator.h"
#include "host/core_foundation.h"
#include "host/ids.h"
#include "host/pm_string.h"

using U16String =
    std::basic_string<UTF16TextChar, std::char_traits<UTF16TextChar>, ZqHostAllocator<UTF16TextChar>>;

// Replaces units [position, position + count) (the count clipped to the length, a negative
// count reaching to the end) by the decoded UTF-8 bytes. Lenient: a byte that starts no valid
// sequence stands for the Latin-1 character of that byte, and decoding goes on at the next
// byte. Throws std::out_of_range for a position outside the string.
U16String& U16ReplaceWithUTF8(U16String& string, int32 position, int32 count, const char* bytes,
                              int32 length);
// The same decoding, for zero-terminated text (null counts as empty) or counted bytes.
void U16AppendUTF8(U16String& string, const char* text);
void U16AssignUTF8(U16String& string, const char* text);
void U16AssignUTF8Range(U16String& string, const char* bytes, int32 length);
U16String U16FromUTF8(const char* bytes, int32 length);

// Inserts the code point `repeat` times at the unit offset of code point `codePointIndex`
// (the end when the string is shorter); above U+FFFF each copy is a pair. A value above
// U+10FFFF inserts nothing.
void U16InsertCodePoint(U16String& string, int32 codePointIndex, int32 repeat, UTF32TextChar codePoint);
// Appends the code point: a pair above U+FFFF, any other value up to U+FFFF (a lone surrogate
// included) as its own unit; a value above U+10FFFF appends nothing.
void U16AppendCodePoint(U16String& string, UTF32TextChar codePoint);
// Erases `codePointCount` code points from code point `codePointIndex`; an index at or beyond
// the end changes nothing.
void U16EraseCodePoints(U16String& string, int32 codePointIndex, int32 codePointCount);
// The units that `codePointCount` code points take from `startOffset`, stopping at the end;
// from 0 that is the unit offset of the code point. A start at or beyond the end answers the
// string's length.
int32 U16CodePointToOffset(const U16String& string, int32 codePointCount, int32 startOffset);

// Keeps only what follows the last ':' or '/'.
void U16StripToLeafName(U16String& string);

// Appends every character of the CFString (nothing for null).
void U16AppendCFString(U16String& string, CFStringRef text);

U16String U16FromPMString(const PMString& text);
// PMStrings made from Corvel's own text are never translatable.
PMString MakePMString(const U16String& string);
void AssignPMString(PMString& target, const U16String& string);
// Sets the PMString to units [position, position + count), clipped to the length. Answers the
// units copied; 0, with the PMString untouched, when the position is at or beyond the end.
int32 U16CopyToPMString(const U16String& string, PMString& target, int32 count, int32 position);

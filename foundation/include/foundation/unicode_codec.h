#pragma once
// Single code points in and out of UTF-8 and UTF-16, and the surrogate arithmetic that every
// UTF-16 operation shares.

#include "host/ids.h"

constexpr bool IsHighSurrogate(uint32 unit) { return (unit & 0xFC00) == 0xD800; }
constexpr bool IsLowSurrogate(uint32 unit) { return (unit & 0xFC00) == 0xDC00; }
constexpr bool IsSurrogate(uint32 value) { return (value & 0xFFFFF800) == 0xD800; }
// The noncharacters U+FDD0 to U+FDEF and every code point ending in FFFE or FFFF.
constexpr bool IsNoncharacter(uint32 codePoint) {
    return (codePoint >= 0xFDD0 && codePoint <= 0xFDEF) || (codePoint & 0xFFFE) == 0xFFFE;
}

constexpr UTF32TextChar CombineSurrogates(uint32 high, uint32 low) {
    return static_cast<UTF32TextChar>(((high - 0xD800) << 10) + (low - 0xDC00) + 0x10000);
}
// The two units of a code point above U+FFFF.
constexpr UTF16TextChar HighSurrogateOf(UTF32TextChar codePoint) {
    return static_cast<UTF16TextChar>(0xD800 + ((codePoint - 0x10000) >> 10));
}
constexpr UTF16TextChar LowSurrogateOf(UTF32TextChar codePoint) {
    return static_cast<UTF16TextChar>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
}

// One code point from the start of the bytes. Answers -1 with 0 consumed for an invalid,
// overlong, surrogate or cut-off sequence and for empty input.
int32 DecodeUTF8(const uint8* bytes, int32 length, int32* consumed);

// Bytes written (1 to 4); -1 for a surrogate value or one above U+10FFFF; 0 when it does not
// fit; with capacity 0 nothing is written and the size it would need is returned.
int32 EncodeUTF8(uint8* buffer, int32 capacity, UTF32TextChar codePoint);

// One unit, or a pair above U+FFFF. Answers 1 or 2; 0 for a surrogate value, a value above
// U+10FFFF or too little room.
int32 EncodeUTF16(UTF16TextChar* buffer, int32 capacity, UTF32TextChar codePoint);

// The pair of a code point above U+FFFF. Answers 2; 0 when the capacity is below 2 or the
// code point has no pair.
int32 EncodeSurrogatePair(UTF16TextChar* buffer, int32 capacity, UTF32TextChar codePoint);

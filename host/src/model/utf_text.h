#pragma once
// The stand-in's text between UTF-8 and UTF-16, and the surrogate arithmetic every UTF-16 walk
// of it shares. Corvel's own copy is foundation/unicode_codec.h; the stand-in depends on nothing
// of Corvel's.

#include <string>
#include <string_view>

#include "host/ids.h"

namespace host {

constexpr bool IsHighSurrogate(uint32 unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(uint32 unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(uint32 value) { return value >= 0xD800 && value <= 0xDFFF; }
// A code point the units may stand for: up to U+10FFFF and no surrogate.
constexpr bool IsScalarValue(uint32 value) { return value <= 0x10FFFF && !IsSurrogate(value); }

constexpr UTF32TextChar CombineSurrogates(uint32 high, uint32 low) {
    return static_cast<UTF32TextChar>(((high - 0xD800) << 10) + (low - 0xDC00) + 0x10000);
}
// Whether units[at] and the unit after it are a high and a low surrogate.
constexpr bool IsSurrogatePairAt(std::u16string_view units, std::size_t at) {
    return at + 1 < units.size() && IsHighSurrogate(units[at]) && IsLowSurrogate(units[at + 1]);
}

// The code point as one unit, or as a surrogate pair above U+FFFF.
void AppendUTF16(std::u16string& units, UTF32TextChar codePoint);

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string UTF8FromUTF16(std::u16string_view units);
// UTF-8 as UTF-16; each ill-formed sequence becomes U+FFFD.
std::u16string UTF16FromUTF8(std::string_view bytes);
// File names and paths as UTF-16: UTF-8, where a byte that does not start a valid sequence is
// read as Latin-1, so a name that is no UTF-8 still reads as distinct characters.
std::u16string UTF16FromFileBytes(std::string_view bytes);

// Whether the bytes are UTF-8 throughout (no ill-formed, overlong or surrogate sequence).
bool IsWellFormedUTF8(std::string_view bytes);
// Whether every surrogate of the units stands in a pair.
bool IsWellFormedUTF16(std::u16string_view units);

}  // namespace host

#pragma once
// The stand-in's ASCII character tests and case mapping, for code units of any width: URIs,
// file types and font names compare and decode ASCII whatever the text around them. Corvel's
// own copy is foundation/ascii.h; the stand-in depends on nothing of Corvel's.

#include "host/ids.h"

namespace host {

template <class Char>
constexpr bool IsAsciiDigit(Char c) {
    return c >= '0' && c <= '9';
}

template <class Char>
constexpr bool IsAsciiUpper(Char c) {
    return c >= 'A' && c <= 'Z';
}

template <class Char>
constexpr bool IsAsciiLower(Char c) {
    return c >= 'a' && c <= 'z';
}

template <class Char>
constexpr bool IsAsciiLetter(Char c) {
    return IsAsciiUpper(c) || IsAsciiLower(c);
}

// A capital ASCII letter as its small letter; any other character as it is.
template <class Char>
constexpr Char ToAsciiLower(Char c) {
    return IsAsciiUpper(c) ? static_cast<Char>(c + ('a' - 'A')) : c;
}

// A small ASCII letter as its capital; any other character as it is.
template <class Char>
constexpr Char ToAsciiUpper(Char c) {
    return IsAsciiLower(c) ? static_cast<Char>(c - ('a' - 'A')) : c;
}

// The value of a hexadecimal digit of either case; -1 for any other character.
template <class Char>
constexpr int32 HexDigitValue(Char c) {
    if (IsAsciiDigit(c))
        return static_cast<int32>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int32>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int32>(c - 'A' + 10);
    return -1;
}

}  // namespace host

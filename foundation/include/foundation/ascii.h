#pragma once
// ASCII character tests and case mapping, for code units and code points of any width. Data
// formats, tag names, option words and escapes are ASCII whatever the text around them, so
// these answer without the host's Unicode tables; every other character is none of these.

#include "host/ids.h"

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

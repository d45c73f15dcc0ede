#pragma once
// The 8-bit character tables: bytes below 0x80 are ASCII in every 8-bit encoding, the
// tables give the code points of the bytes 0x80 to 0xFF.

#include "host/ids.h"

extern const UTF16TextChar kWindows1252ToUnicode[128];
extern const UTF16TextChar kMacRomanToUnicode[128];

inline UTF16TextChar MacRomanToUnicode(uint8 byte) {
    return byte < 0x80 ? byte : kMacRomanToUnicode[byte - 0x80];
}

inline UTF16TextChar Windows1252ToUnicode(uint8 byte) {
    return byte < 0x80 ? byte : kWindows1252ToUnicode[byte - 0x80];
}

// Below 128 the code point itself, else the fallback byte.
uint8 UnicodeToASCII(UTF32TextChar codePoint, uint8 fallback);
// Below 128 the code point; up to U+FFFF the byte of the table entry equal to it (the last
// one when several are); else the fallback byte.
uint8 UnicodeToWindows1252(UTF32TextChar codePoint, uint8 fallback);
uint8 UnicodeToMacRoman(UTF32TextChar codePoint, uint8 fallback);

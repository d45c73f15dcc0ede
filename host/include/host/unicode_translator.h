#pragma once
// The host's translator between UTF-16 text and 8-bit Mac Roman characters.

#include "host/ids.h"

class CTUnicodeTranslator {
public:
    static CTUnicodeTranslator* Instance();

    // Converts `count` UTF-16 units into at most `capacity` Mac Roman bytes; a character Mac
    // Roman lacks becomes '?'. Answers the bytes written; what does not fit is left out.
    int32 TextCharToChar(const UTF16TextChar* units, int32 count, char* bytes, int32 capacity) const;
    // Converts `count` Mac Roman bytes into at most `capacity` UTF-16 units; answers the units
    // written.
    int32 CharToTextChar(const char* bytes, int32 count, UTF16TextChar* units, int32 capacity) const;
    // Whether Mac Roman has the character itself (no stand-in, no fallback); its byte goes to
    // `byte` when one is given.
    bool16 TextCharToChar_Exact(UTF32TextChar character, char* byte = nullptr) const;
};

#pragma once
// The text encodings known to the conversions, the stream agents and the text streams.

#include "host/ids.h"

using ZqTextEncoding = int32;

enum : ZqTextEncoding {
    kZqEncodingUnspecified8Bit = 0,  // read as Latin-1 by the text stream; refused by the conversions
    kZqEncodingASCII = 1,
    kZqEncodingWindows1252 = 2,
    kZqEncodingMacRoman = 3,
    kZqEncodingUTF8 = 4,
    kZqEncodingUTF16Native = 5,   // little-endian
    kZqEncodingUTF16Swapped = 6,  // big-endian
    kZqEncodingUTF32Native = 7,   // little-endian
    kZqEncodingUTF32Swapped = 8,  // big-endian
};

// Bytes per code unit: 1, 2 or 4 for the encodings 1 to 8, 0 for any other value.
int32 GetEncodingUnitSize(ZqTextEncoding encoding);

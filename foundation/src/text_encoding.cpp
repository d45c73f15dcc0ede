/*
 * Gives the bytes in one code unit, not in a whole character: UTF-8 gives 1 although its
 * characters may take up to four bytes.
 */
#include "foundation/text_encoding.h"

int32 GetEncodingUnitSize(ZqTextEncoding encoding) {
    switch (encoding) {
    case kZqEncodingASCII:
    case kZqEncodingWindows1252:
    case kZqEncodingMacRoman:
    case kZqEncodingUTF8:
        return 1;
    case kZqEncodingUTF16Native:
    case kZqEncodingUTF16Swapped:
        return 2;
    case kZqEncodingUTF32Native:
    case kZqEncodingUTF32Swapped:
        return 4;
    // Zero marks an encoding without a listed size.
    default:
        return 0;
    }
}

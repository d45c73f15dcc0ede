#pragma once
// Conversions between UTF-16 and the byte encodings of ZqTextEncoding, over caller-owned
// buffers. Each answers what it wrote, 0 on failure (an empty result looks the same), and
// with capacity 0 writes nothing and answers the size the conversion needs. A conversion
// succeeds exactly when the capacity holds that size. Source and target may overlap.

#include "foundation/text_encoding.h"
#include "host/ids.h"

// Decodes `length` bytes in `encoding` (1 to 8) into UTF-16 units.
// - UTF-8: any invalid, overlong, surrogate or cut-off sequence fails the whole conversion.
// - UTF-16: an odd byte length fails.
// - UTF-32: a length that is not a multiple of 4 fails; surrogate values and values above
//   U+10FFFF are skipped.
// - ASCII, Windows-1252, Mac Roman: one unit per byte; bytes from 0x80 go through the Mac
//   Roman table for Mac Roman and through the Windows-1252 table for the other two.
int32 ConvertToUTF16(UTF16TextChar* buffer, int32 capacity, const uint8* bytes, int32 length,
                     ZqTextEncoding encoding);

// Encodes `count` UTF-16 units in `encoding` (1 to 8), answering the bytes written.
// A high surrogate followed by a low one is one code point; a high surrogate as the last
// unit fails the conversions to UTF-8 and to the 8-bit encodings; any other lone surrogate
// stands for itself.
// - UTF-8: a lone surrogate produces nothing.
// - UTF-16, UTF-32: units or code points copied in the encoding's byte order.
// - ASCII, Windows-1252, Mac Roman: one byte per code point, '?' for any code point the
//   encoding lacks.
int32 ConvertFromUTF16(uint8* buffer, int32 capacity, ZqTextEncoding encoding, const UTF16TextChar* units,
                       int32 count);

// The code points of `count` UTF-16 units in the machine's order, cut at the capacity (in
// code points): answers the code points written, or with capacity 0 the code points there
// are. A lone surrogate is written as its own value.
int32 ConvertUTF16ToUTF32(UTF32TextChar* buffer, int32 capacity, const UTF16TextChar* units, int32 count);

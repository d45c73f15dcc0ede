/*
 * Appends text to a std::string as UTF-8, from one code point or from UTF-16 units taken in
 * pieces.
 */
#include "json_text.h"

#include <new>

#include "foundation/host_strings.h"
#include "foundation/unicode_codec.h"

void AppendJsonCodePoint(std::string& out, uint32 codePoint) {
    uint8 bytes[4];
    const int32 size = EncodeUTF8(bytes, 4, codePoint);
    if (size <= 0) {
        out += '?';
        return;
    }
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

void AppendJsonUTF16(std::string& out, const UTF16TextChar* units, uint64 count) {
    // The conversion takes an int32 count: longer texts go in pieces that never split a pair.
    constexpr uint64 kPiece = 0x40000000;
    while (count > 0) {
        uint64 piece = count < kPiece ? count : kPiece;
        // A high surrogate at the end of a piece moves to the next one, where its low half
        // follows; cut apart, both halves would be dropped.
        if (piece < count && IsHighSurrogate(units[piece - 1]))
            --piece;
        if (AppendUTF16AsUTF8(out, units, static_cast<int32>(piece)) != 0)
            throw std::bad_alloc();
        units += piece;
        count -= piece;
    }
}

#include "foundation/unicode_codec.h"

namespace {

// Table-driven UTF-8 decoding: the first 256 entries map a byte to its character class, the
// rest map (state + class) to the next state. States go in steps of 12; 0 accepts, 12 rejects.
constexpr uint8 kAccept = 0;
constexpr uint8 kReject = 12;

constexpr uint8 kUTF8Automaton[] = {
    // Character classes of the bytes 0x00-0x7F.
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x80-0xFF.
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 10, 3, 3, 3, 3, 3, 3, 3, 3,
    3, 3, 3, 3, 4, 3, 3, 11, 6, 6, 6, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    // Transitions: one row of 12 classes per state.
    0, 12, 24, 36, 60, 96, 84, 12, 12, 12, 48, 72,   // 0: accept
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // 12: reject
    12, 0, 12, 12, 12, 12, 12, 0, 12, 0, 12, 12,     // 24: one continuation byte to go
    12, 24, 12, 12, 12, 12, 12, 24, 12, 24, 12, 12,  // 36: two to go
    12, 12, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12,  // 48: after E0, A0-BF only
    12, 24, 12, 12, 12, 12, 12, 12, 12, 24, 12, 12,  // 60: after ED, 80-9F only
    12, 12, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12,  // 72: after F0, 90-BF only
    12, 36, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12,  // 84: after F1-F3
    12, 36, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // 96: after F4, 80-8F only
};

}  // namespace

int32 DecodeUTF8(const uint8* bytes, int32 length, int32* consumed) {
    if (consumed)
        *consumed = 0;
    if (!bytes || length <= 0)
        return -1;
    uint32 state = kAccept;
    uint32 codePoint = 0;
    for (int32 i = 0; i < length; ++i) {
        const uint8 byte = bytes[i];
        const uint32 type = kUTF8Automaton[byte];
        codePoint = state != kAccept ? (byte & 0x3Fu) | (codePoint << 6) : (0xFFu >> type) & byte;
        state = kUTF8Automaton[256 + state + type];
        if (state == kReject)
            return -1;
        if (state == kAccept) {
            if (consumed)
                *consumed = i + 1;
            return static_cast<int32>(codePoint);
        }
    }
    return -1;  // cut off inside a sequence
}

int32 EncodeUTF8(uint8* buffer, int32 capacity, UTF32TextChar codePoint) {
    if (IsSurrogate(codePoint) || codePoint > 0x10FFFF)
        return -1;
    const int32 size = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
    if (capacity == 0)
        return size;
    if (!buffer || capacity < size)
        return 0;
    if (size == 1) {
        buffer[0] = static_cast<uint8>(codePoint);
        return 1;
    }
    static constexpr uint8 kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int32 i = size - 1; i > 0; --i) {
        buffer[i] = static_cast<uint8>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    buffer[0] = static_cast<uint8>(kLeadMarks[size] | codePoint);
    return size;
}

int32 EncodeSurrogatePair(UTF16TextChar* buffer, int32 capacity, UTF32TextChar codePoint) {
    if (!buffer || capacity < 2 || codePoint <= 0xFFFF || codePoint > 0x10FFFF)
        return 0;
    const uint32 offset = codePoint - 0x10000;
    buffer[0] = static_cast<UTF16TextChar>(0xD800 + (offset >> 10));
    buffer[1] = static_cast<UTF16TextChar>(0xDC00 + (offset & 0x3FF));
    return 2;
}

int32 EncodeUTF16(UTF16TextChar* buffer, int32 capacity, UTF32TextChar codePoint) {
    if (IsSurrogate(codePoint) || codePoint > 0x10FFFF)
        return 0;
    if (codePoint > 0xFFFF)
        return EncodeSurrogatePair(buffer, capacity, codePoint);
    if (!buffer || capacity < 1)
        return 0;
    buffer[0] = static_cast<UTF16TextChar>(codePoint);
    return 1;
}

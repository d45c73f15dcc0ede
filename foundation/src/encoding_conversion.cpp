#include "foundation/encoding_conversion.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/char_tables.h"
#include "foundation/unicode_codec.h"
#include "host/memory.h"

// Encodings 5 and 7 are the machine's order, and that order is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int32 kNoCodePoint = -1;

bool Overlap(const void* first, int64 firstSize, const void* second, int64 secondSize) {
    const auto a = reinterpret_cast<std::uintptr_t>(first);
    const auto b = reinterpret_cast<std::uintptr_t>(second);
    return a < b + static_cast<std::uintptr_t>(secondSize) && b < a + static_cast<std::uintptr_t>(firstSize);
}

// A size that an int32 result can carry, or 0 (failure) for one that it cannot.
int32 SizeResult(int64 size) {
    return size > std::numeric_limits<int32>::max() ? 0 : static_cast<int32>(size);
}

uint32 ReadUnit(const uint8* bytes, bool bigEndian) {
    return bigEndian ? (uint32{bytes[0]} << 8) | bytes[1] : (uint32{bytes[1]} << 8) | bytes[0];
}

uint32 ReadQuad(const uint8* bytes, bool bigEndian) {
    return bigEndian
               ? (uint32{bytes[0]} << 24) | (uint32{bytes[1]} << 16) | (uint32{bytes[2]} << 8) | bytes[3]
               : (uint32{bytes[3]} << 24) | (uint32{bytes[2]} << 16) | (uint32{bytes[1]} << 8) | bytes[0];
}

void WriteBytes(uint8* bytes, uint32 value, int32 size, bool bigEndian) {
    for (int32 i = 0; i < size; ++i) {
        const int32 shift = 8 * (bigEndian ? size - 1 - i : i);
        bytes[i] = static_cast<uint8>(value >> shift);
    }
}

// The code point that starts at units[*index], advancing the index past it. A high surrogate
// followed by a low one makes one code point; any other surrogate stands for itself. A high
// surrogate as the last unit answers kNoCodePoint (and still advances).
int32 NextCodePoint(const UTF16TextChar* units, int32 count, int32* index) {
    const uint32 unit = units[(*index)++];
    if (!IsHighSurrogate(unit))
        return static_cast<int32>(unit);
    if (*index == count)
        return kNoCodePoint;
    const uint32 next = units[*index];
    if (!IsLowSurrogate(next))
        return static_cast<int32>(unit);
    ++*index;
    return static_cast<int32>(CombineSurrogates(unit, next));
}

// ---- Bytes to UTF-16. Each answers the units written, or with capacity 0 the units needed.

int32 UTF8ToUTF16(UTF16TextChar* buffer, int32 capacity, const uint8* bytes, int32 length) {
    int32 written = 0;  // never more than the bytes read
    for (int32 i = 0; i < length;) {
        int32 consumed = 0;
        const int32 codePoint = DecodeUTF8(bytes + i, length - i, &consumed);
        if (codePoint < 0)
            return 0;
        i += consumed;
        const int32 units = codePoint > 0xFFFF ? 2 : 1;
        if (capacity > 0 &&
            EncodeUTF16(buffer + written, capacity - written, static_cast<UTF32TextChar>(codePoint)) == 0)
            return 0;
        written += units;
    }
    return written;
}

int32 UTF16BytesToUTF16(UTF16TextChar* buffer, int32 capacity, const uint8* bytes, int32 length,
                        bool bigEndian) {
    if (length % 2 != 0)
        return 0;
    const int32 count = length / 2;
    if (capacity == 0)
        return count;
    if (capacity < count)
        return 0;
    for (int32 i = 0; i < count; ++i)
        buffer[i] = static_cast<UTF16TextChar>(ReadUnit(bytes + 2 * i, bigEndian));
    return count;
}

int32 UTF32BytesToUTF16(UTF16TextChar* buffer, int32 capacity, const uint8* bytes, int32 length,
                        bool bigEndian) {
    if (length % 4 != 0)
        return 0;
    int32 written = 0;  // at most two units per four bytes
    for (int32 i = 0; i < length; i += 4) {
        const uint32 value = ReadQuad(bytes + i, bigEndian);
        if (IsSurrogate(value) || value > 0x10FFFF)
            continue;
        const int32 units = value > 0xFFFF ? 2 : 1;
        if (capacity > 0 && EncodeUTF16(buffer + written, capacity - written, value) == 0)
            return 0;
        written += units;
    }
    return written;
}

int32 EightBitToUTF16(UTF16TextChar* buffer, int32 capacity, const uint8* bytes, int32 length,
                      ZqTextEncoding encoding) {
    if (capacity == 0)
        return length;
    if (capacity < length)
        return 0;
    const auto toUnicode = encoding == kZqEncodingMacRoman ? MacRomanToUnicode : Windows1252ToUnicode;
    for (int32 i = 0; i < length; ++i)
        buffer[i] = toUnicode(bytes[i]);
    return length;
}

int32 ToUTF16(UTF16TextChar* buffer, int32 capacity, const uint8* bytes, int32 length,
              ZqTextEncoding encoding) {
    switch (encoding) {
    case kZqEncodingUTF8:
        return UTF8ToUTF16(buffer, capacity, bytes, length);
    case kZqEncodingUTF16Native:
    case kZqEncodingUTF16Swapped:
        return UTF16BytesToUTF16(buffer, capacity, bytes, length, encoding == kZqEncodingUTF16Swapped);
    case kZqEncodingUTF32Native:
    case kZqEncodingUTF32Swapped:
        return UTF32BytesToUTF16(buffer, capacity, bytes, length, encoding == kZqEncodingUTF32Swapped);
    default:
        return EightBitToUTF16(buffer, capacity, bytes, length, encoding);
    }
}

// ---- UTF-16 to bytes. Each answers the bytes written, or with capacity 0 the bytes needed.

int32 UTF16ToUTF8(uint8* buffer, int32 capacity, const UTF16TextChar* units, int32 count) {
    int64 written = 0;
    for (int32 i = 0; i < count;) {
        const int32 codePoint = NextCodePoint(units, count, &i);
        if (codePoint == kNoCodePoint)
            return 0;
        const int32 size = EncodeUTF8(nullptr, 0, static_cast<UTF32TextChar>(codePoint));
        if (size < 0)
            continue;  // a lone surrogate has no UTF-8 form
        if (capacity > 0) {
            if (capacity - written < size)
                return 0;
            EncodeUTF8(buffer + written, size, static_cast<UTF32TextChar>(codePoint));
        }
        written += size;
    }
    return SizeResult(written);
}

int32 UTF16ToUTF16Bytes(uint8* buffer, int32 capacity, const UTF16TextChar* units, int32 count,
                        bool bigEndian) {
    const int64 needed = 2 * int64{count};
    if (capacity == 0)
        return SizeResult(needed);
    if (capacity < needed)
        return 0;
    for (int32 i = 0; i < count; ++i)
        WriteBytes(buffer + 2 * i, units[i], 2, bigEndian);
    return static_cast<int32>(needed);
}

int32 CountCodePoints(const UTF16TextChar* units, int32 count) {
    int32 codePoints = 0;
    for (int32 i = 0; i < count; ++codePoints)
        NextCodePoint(units, count, &i);
    return codePoints;
}

int32 UTF16ToUTF32Bytes(uint8* buffer, int32 capacity, const UTF16TextChar* units, int32 count,
                        bool bigEndian) {
    const int64 needed = 4 * int64{CountCodePoints(units, count)};
    if (capacity == 0)
        return SizeResult(needed);
    if (capacity < needed)
        return 0;
    int32 written = 0;
    for (int32 i = 0; i < count; written += 4) {
        const int32 codePoint = NextCodePoint(units, count, &i);
        // A high surrogate at the end stands for itself here, like any other lone surrogate.
        const uint32 value = codePoint == kNoCodePoint ? units[count - 1] : static_cast<uint32>(codePoint);
        WriteBytes(buffer + written, value, 4, bigEndian);
    }
    return written;
}

int32 UTF16ToEightBit(uint8* buffer, int32 capacity, const UTF16TextChar* units, int32 count,
                      ZqTextEncoding encoding) {
    const auto fromUnicode = encoding == kZqEncodingMacRoman      ? UnicodeToMacRoman
                             : encoding == kZqEncodingWindows1252 ? UnicodeToWindows1252
                                                                  : UnicodeToASCII;
    int32 written = 0;  // never more than the units read
    for (int32 i = 0; i < count; ++written) {
        const int32 codePoint = NextCodePoint(units, count, &i);
        if (codePoint == kNoCodePoint)
            return 0;
        if (capacity == 0)
            continue;
        if (written == capacity)
            return 0;
        // Every code point above the Basic Multilingual Plane is missing from the 8-bit tables.
        buffer[written] = fromUnicode(static_cast<UTF32TextChar>(codePoint), '?');
    }
    return written;
}

int32 FromUTF16(uint8* buffer, int32 capacity, ZqTextEncoding encoding, const UTF16TextChar* units,
                int32 count) {
    switch (encoding) {
    case kZqEncodingUTF8:
        return UTF16ToUTF8(buffer, capacity, units, count);
    case kZqEncodingUTF16Native:
    case kZqEncodingUTF16Swapped:
        return UTF16ToUTF16Bytes(buffer, capacity, units, count, encoding == kZqEncodingUTF16Swapped);
    case kZqEncodingUTF32Native:
    case kZqEncodingUTF32Swapped:
        return UTF16ToUTF32Bytes(buffer, capacity, units, count, encoding == kZqEncodingUTF32Swapped);
    default:
        return UTF16ToEightBit(buffer, capacity, units, count, encoding);
    }
}

// Runs a conversion whose target overlaps its source: the output is built in a temporary
// block of the size needed (host memory) and copied to the target at the end, so no unit is
// overwritten before it is read. Answers the conversion's result; 0 when the block cannot be had.
template <typename Unit, typename Convert>
int32 ConvertThroughTemporary(Unit* buffer, int32 capacity, Convert convert) {
    const int32 needed = convert(static_cast<Unit*>(nullptr), 0);
    if (needed == 0 || needed > capacity)
        return 0;
    auto* temporary = static_cast<Unit*>(
        K2Memory::RTLCompatibleMallocDelegate(sizeof(Unit) * static_cast<std::size_t>(needed)));
    if (!temporary)
        return 0;
    const int32 written = convert(temporary, needed);
    std::memcpy(buffer, temporary, sizeof(Unit) * static_cast<std::size_t>(written));
    K2Memory::RTLCompatibleFreeDelegate(temporary);
    return written;
}

}  // namespace

int32 ConvertToUTF16(UTF16TextChar* buffer, int32 capacity, const uint8* bytes, int32 length,
                     ZqTextEncoding encoding) {
    if (!bytes || length <= 0 || capacity < 0 || (capacity > 0 && !buffer) ||
        GetEncodingUnitSize(encoding) == 0)
        return 0;
    if (capacity > 0 && Overlap(buffer, 2 * int64{capacity}, bytes, length)) {
        return ConvertThroughTemporary(buffer, capacity, [&](UTF16TextChar* target, int32 room) {
            return ToUTF16(target, room, bytes, length, encoding);
        });
    }
    return ToUTF16(buffer, capacity, bytes, length, encoding);
}

int32 ConvertFromUTF16(uint8* buffer, int32 capacity, ZqTextEncoding encoding, const UTF16TextChar* units,
                       int32 count) {
    if (!units || count <= 0 || capacity < 0 || (capacity > 0 && !buffer) ||
        GetEncodingUnitSize(encoding) == 0)
        return 0;
    if (capacity > 0 && Overlap(buffer, capacity, units, 2 * int64{count})) {
        return ConvertThroughTemporary(buffer, capacity, [&](uint8* target, int32 room) {
            return FromUTF16(target, room, encoding, units, count);
        });
    }
    return FromUTF16(buffer, capacity, encoding, units, count);
}

int32 ConvertUTF16ToUTF32(UTF32TextChar* buffer, int32 capacity, const UTF16TextChar* units, int32 count) {
    if (!units || count <= 0 || capacity < 0 || (capacity > 0 && !buffer))
        return 0;
    // The units of the first `capacity` code points: the cut falls between code points.
    // Four bytes a code point must stay countable in an int32.
    const int32 limit = capacity == 0 ? std::numeric_limits<int32>::max()
                                      : std::min(capacity, std::numeric_limits<int32>::max() / 4);
    int32 taken = 0;
    int32 codePoints = 0;
    for (; taken < count && codePoints < limit; ++codePoints)
        NextCodePoint(units, count, &taken);
    if (capacity == 0)
        return codePoints;
    const int32 bytes = ConvertFromUTF16(reinterpret_cast<uint8*>(buffer), 4 * codePoints,
                                         kZqEncodingUTF32Native, units, taken);
    return bytes / 4;
}

// Decodes arbitrary bytes into UTF-16 and encodes the result back. The first byte picks the
// source encoding (its value modulo 10, so the invalid encodings 0 and 9 come up too); the
// rest is the source. Every buffer is a heap block of exactly its capacity, so a write past
// the capacity is caught.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/char_tables.h"
#include "foundation/encoding_conversion.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

template <typename T>
std::unique_ptr<T[]> Exact(int32 size) {
    return std::unique_ptr<T[]>(new T[static_cast<std::size_t>(std::max(size, 1))]);
}

// Size query, then a conversion into exactly that size, then one unit too few; answers the
// converted output (empty when the conversion fails).
std::vector<UTF16TextChar> CheckToUTF16(const uint8* bytes, int32 length, ZqTextEncoding encoding) {
    const int32 needed = ConvertToUTF16(nullptr, 0, bytes, length, encoding);
    Require(needed >= 0 && needed <= length);
    if (needed == 0) {
        auto roomy = Exact<UTF16TextChar>(length + 1);
        Require(ConvertToUTF16(roomy.get(), length + 1, bytes, length, encoding) == 0);
        return {};
    }
    auto exact = Exact<UTF16TextChar>(needed);
    Require(ConvertToUTF16(exact.get(), needed, bytes, length, encoding) == needed);
    if (needed > 1) {
        auto small = Exact<UTF16TextChar>(needed - 1);
        Require(ConvertToUTF16(small.get(), needed - 1, bytes, length, encoding) == 0);
    }
    // The same conversion with the source inside the target.
    const int32 room = std::max(needed, (length + 1) / 2);
    auto shared = Exact<UTF16TextChar>(room);
    std::memcpy(shared.get(), bytes, static_cast<std::size_t>(length));
    Require(ConvertToUTF16(shared.get(), room, reinterpret_cast<const uint8*>(shared.get()), length,
                           encoding) == needed);
    Require(std::equal(exact.get(), exact.get() + needed, shared.get()));
    return std::vector<UTF16TextChar>(exact.get(), exact.get() + needed);
}

std::vector<uint8> CheckFromUTF16(const UTF16TextChar* units, int32 count, ZqTextEncoding encoding) {
    const int32 needed = ConvertFromUTF16(nullptr, 0, encoding, units, count);
    Require(needed >= 0 && needed <= 4 * count);
    if (needed == 0)
        return {};
    auto exact = Exact<uint8>(needed);
    Require(ConvertFromUTF16(exact.get(), needed, encoding, units, count) == needed);
    if (needed > 1) {
        auto small = Exact<uint8>(needed - 1);
        Require(ConvertFromUTF16(small.get(), needed - 1, encoding, units, count) == 0);
    }
    return std::vector<uint8>(exact.get(), exact.get() + needed);
}

void CheckToUTF32(const UTF16TextChar* units, int32 count) {
    const int32 needed = ConvertUTF16ToUTF32(nullptr, 0, units, count);
    Require(needed > 0 && needed <= count);
    auto exact = Exact<UTF32TextChar>(needed);
    Require(ConvertUTF16ToUTF32(exact.get(), needed, units, count) == needed);
    const int32 half = needed / 2;
    if (half > 0) {
        auto cut = Exact<UTF32TextChar>(half);
        Require(ConvertUTF16ToUTF32(cut.get(), half, units, count) == half);
        Require(std::equal(cut.get(), cut.get() + half, exact.get()));
    }
}

// What encoding the units back gives: the source itself wherever the encoding can carry
// every unit it decoded.
void CheckRoundTrip(const uint8* bytes, int32 length, ZqTextEncoding encoding,
                    const std::vector<UTF16TextChar>& units) {
    const int32 count = static_cast<int32>(units.size());
    const std::vector<uint8> back = CheckFromUTF16(units.data(), count, encoding);
    switch (encoding) {
    case kZqEncodingUTF8:
    case kZqEncodingUTF16Native:
    case kZqEncodingUTF16Swapped:
    case kZqEncodingMacRoman:
        Require(back == std::vector<uint8>(bytes, bytes + length));
        break;
    case kZqEncodingWindows1252:
        for (int32 i = 0; i < length; ++i)
            Require(back[static_cast<std::size_t>(i)] ==
                    (Windows1252ToUnicode(bytes[i]) == 0 ? 0 : bytes[i]));
        break;
    case kZqEncodingASCII:
        for (int32 i = 0; i < length; ++i) {
            // Bytes from 0x80 decode as Windows-1252; only the undefined ones come back (as 0).
            const uint8 expected = bytes[i] < 0x80 ? bytes[i] : Windows1252ToUnicode(bytes[i]) == 0 ? 0 : '?';
            Require(back[static_cast<std::size_t>(i)] == expected);
        }
        break;
    default:  // UTF-32: what was skipped stays out, so decoding again gives the same units
        Require(CheckToUTF16(back.data(), static_cast<int32>(back.size()), encoding) == units);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const ZqTextEncoding encoding = data[0] % 10;
    const int32 length = static_cast<int32>(std::min<std::size_t>(size - 1, 1 << 16));
    auto source = Exact<uint8>(length);
    std::memcpy(source.get(), data + 1, static_cast<std::size_t>(length));

    const std::vector<UTF16TextChar> units = CheckToUTF16(source.get(), length, encoding);
    if (!units.empty()) {
        CheckRoundTrip(source.get(), length, encoding, units);
        CheckToUTF32(units.data(), static_cast<int32>(units.size()));
    }

    // The source taken as raw units, lone surrogates and all, into every encoding.
    const int32 count = length / 2;
    if (count > 0) {
        auto raw = Exact<UTF16TextChar>(count);
        std::memcpy(raw.get(), source.get(), 2 * static_cast<std::size_t>(count));
        for (ZqTextEncoding target = 0; target <= 9; ++target)
            CheckFromUTF16(raw.get(), count, target);
        CheckToUTF32(raw.get(), count);
    }
    return 0;
}

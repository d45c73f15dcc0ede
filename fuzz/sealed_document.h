#pragma once
// Document file bytes for fuzzing: each input is tried as it is, and again with its checksum
// made to match, so that changed documents pass the checksum and reach what lies behind it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

template <class Try>
void TryAsItIsAndSealed(const uint8_t* data, size_t size, Try&& attempt) {
    attempt(data, size);
    if (size < 4)
        return;
    std::vector<uint8_t> sealed(data, data + size);
    const auto crc =
        static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), sealed.data(), static_cast<uInt>(size - 4)));
    for (int i = 0; i < 4; ++i)
        sealed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    attempt(sealed.data(), sealed.size());
}

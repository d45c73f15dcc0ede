#pragma once
// Bytes of a picture with bounds-checked reads in either byte order, and the steps through a
// JPEG's markers and to a TIFF's directory: the readers of picture headers and structures check each length
// with Has before they read, so damaged or hostile bytes give false, never a read past the end.

#include <cstddef>
#include <cstring>

#include "host/geometry.h"

namespace host {

class PictureByteReader {
public:
    PictureByteReader(const uint8* bytes, std::size_t size) : fBytes(bytes), fSize(size) {}
    std::size_t size() const { return fSize; }
    bool Has(std::size_t at, std::size_t count) const { return at <= fSize && count <= fSize - at; }
    bool StartsWith(std::size_t at, const char* text) const {
        const std::size_t count = std::strlen(text);
        return Has(at, count) && std::memcmp(fBytes + at, text, count) == 0;
    }
    uint32 Get(std::size_t at, int count, bool bigEndian) const {
        uint32 value = 0;
        for (int i = 0; i < count; ++i) {
            const uint8 byte = fBytes[at + static_cast<std::size_t>(bigEndian ? i : count - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }
    uint8 operator[](std::size_t at) const { return fBytes[at]; }
    // Where the byte next stands from `at` on; size() when it does not.
    std::size_t Find(std::size_t at, uint8 byte) const {
        if (at >= fSize)
            return fSize;
        const void* found = std::memchr(fBytes + at, byte, fSize - at);
        return found ? static_cast<std::size_t>(static_cast<const uint8*>(found) - fBytes) : fSize;
    }

private:
    const uint8* fBytes;
    std::size_t fSize;
};

// A JPEG marker and the segment it starts: `at` is where the segment's two length bytes
// stand, `length` counts them and the segment's bytes; 0 for a marker without segment.
struct JPEGSegment {
    uint8 marker = 0;
    std::size_t at = 0;
    std::size_t length = 0;
};

// Reads the marker at `at`, past fill bytes, and its segment when it has one; `at` moves past
// both. False at the bytes' end, on a byte that starts no marker and on a segment longer than
// the bytes.
inline bool ReadJPEGSegment(const PictureByteReader& b, std::size_t& at, JPEGSegment& segment) {
    while (b.Has(at, 2) && b[at] == 0xFF && b[at + 1] == 0xFF)
        ++at;
    if (!b.Has(at, 2) || b[at] != 0xFF)
        return false;
    segment = {b[at + 1], at + 2, 0};
    at += 2;
    const bool standalone = segment.marker == 0x01 || (segment.marker >= 0xD0 && segment.marker <= 0xD9);
    if (standalone)
        return true;
    if (!b.Has(at, 2))
        return false;
    segment.length = b.Get(at, 2, true);
    if (segment.length < 2 || !b.Has(at, segment.length))
        return false;
    at += segment.length;
    return true;
}

// Where a TIFF's first image file directory stands and how many entries it has. False when
// the bytes end before the directory's count.
inline bool FindFirstTIFFDirectory(const PictureByteReader& b, bool bigEndian, std::size_t& directory,
                                   std::size_t& count) {
    if (!b.Has(4, 4))
        return false;
    directory = b.Get(4, 4, bigEndian);
    if (!b.Has(directory, 2))
        return false;
    count = b.Get(directory, 2, bigEndian);
    return true;
}

}  // namespace host

// Whether a picture's bytes run to the picture's end: each kind's structure walked from its
// header to its end mark, every length checked against the bytes before it is followed. A file
// cut short on its way to the disk, or by a download that broke off, ends before the mark.

#include <algorithm>
#include <string_view>

#include "host/picture_bounds.h"
#include "picture_byte_reader.h"

namespace host {
namespace {

using Bytes = PictureByteReader;

// Chunks, each its length, type, data and check sum, up to the end chunk.
bool PNGEndsWhole(const Bytes& b) {
    std::size_t at = 8;
    while (b.Has(at, 8)) {
        const uint32 length = b.Get(at, 4, true);
        if (length > 0x7FFFFFFF || !b.Has(at + 8, std::size_t{length} + 4))
            return false;
        if (b.StartsWith(at + 4, "IEND"))
            return true;
        at += 12 + std::size_t{length};
    }
    return false;
}

// After a scan's header, its entropy-coded data runs to the next marker: a 0xFF that is not a
// stuffed zero, a restart marker or a fill byte. Sets `at` on the marker.
bool SkipScanData(const Bytes& b, std::size_t& at) {
    for (;;) {
        at = b.Find(at, 0xFF);
        if (!b.Has(at, 2))
            return false;
        const uint8 next = b[at + 1];
        if (next == 0xFF) {
            ++at;
            continue;
        }
        if (next != 0 && (next < 0xD0 || next > 0xD7))
            return true;
        at += 2;
    }
}

// Segments and scans from the start-of-image marker to the end-of-image marker.
bool JPEGEndsWhole(const Bytes& b) {
    std::size_t at = 2;
    JPEGSegment segment;
    while (ReadJPEGSegment(b, at, segment)) {
        if (segment.marker == 0xD9)
            return true;
        if (segment.marker == 0xDA && !SkipScanData(b, at))
            return false;
    }
    return false;
}

// A colour table's bytes when the flags say one follows: three bytes for each of 2^(n+1) colours.
std::size_t GIFColourTableSize(uint8 flags) {
    return (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
}

// Data sub-blocks, each its length and bytes, up to the empty one.
bool SkipGIFSubBlocks(const Bytes& b, std::size_t& at) {
    for (;;) {
        if (!b.Has(at, 1))
            return false;
        const std::size_t length = b[at++];
        if (length == 0)
            return true;
        if (!b.Has(at, length))
            return false;
        at += length;
    }
}

// The screen descriptor and its colour table, then extensions and images up to the trailer.
bool GIFEndsWhole(const Bytes& b) {
    if (!b.Has(6, 7))
        return false;
    std::size_t at = 13 + GIFColourTableSize(b[10]);
    for (;;) {
        if (!b.Has(at, 1))
            return false;
        const uint8 block = b[at++];
        if (block == 0x3B)
            return true;
        if (block == 0x21) {  // extension: its label, then its sub-blocks
            if (!b.Has(at, 1))
                return false;
            ++at;
        } else if (block == 0x2C) {  // image: descriptor, colour table, code size, sub-blocks
            if (!b.Has(at, 9))
                return false;
            at += 9 + GIFColourTableSize(b[at + 8]);
            if (!b.Has(at, 1))
                return false;
            ++at;
        } else {
            return false;
        }
        if (!SkipGIFSubBlocks(b, at))
            return false;
    }
}

// The bytes of one value of a TIFF field type; 0 for types the reader does not know.
std::size_t TIFFTypeSize(uint32 type) {
    static constexpr std::size_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < std::size(kSizes) ? kSizes[type] : 0;
}

// A field's values: where they stand, how many and of which type.
struct TIFFValues {
    std::size_t at = 0;
    std::size_t count = 0;
    uint32 type = 0;
    bool present = false;
};

// The data pieces (strips or tiles) the offsets and byte counts name each lie within the bytes.
bool TIFFPiecesFit(const Bytes& b, bool bigEndian, const TIFFValues& offsets, const TIFFValues& counts) {
    if (!offsets.present || !counts.present)
        return true;
    const auto value = [&](const TIFFValues& values, std::size_t n) {
        const std::size_t size = TIFFTypeSize(values.type);
        return b.Get(values.at + n * size, static_cast<int>(size), bigEndian);
    };
    for (std::size_t n = 0; n < std::min(offsets.count, counts.count); ++n) {
        if (!b.Has(value(offsets, n), value(counts, n)))
            return false;
    }
    return true;
}

// The first image file directory, the values it holds apart and the strips or tiles of its
// picture. Later directories (other pages, thumbnails) are not drawn and not walked.
bool TIFFEndsWhole(const Bytes& b, bool bigEndian) {
    std::size_t directory = 0;
    std::size_t count = 0;
    if (!FindFirstTIFFDirectory(b, bigEndian, directory, count))
        return false;
    if (!b.Has(directory + 2, 12 * count + 4))
        return false;
    TIFFValues fields[4];  // strip offsets and byte counts, tile offsets and byte counts
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t entry = directory + 2 + 12 * n;
        const uint32 tag = b.Get(entry, 2, bigEndian);
        const uint32 type = b.Get(entry + 2, 2, bigEndian);
        const std::size_t values = b.Get(entry + 4, 4, bigEndian);
        const std::size_t bytes = values * TIFFTypeSize(type);
        const std::size_t at = bytes <= 4 ? entry + 8 : b.Get(entry + 8, 4, bigEndian);
        if (!b.Has(at, bytes))
            return false;
        static constexpr uint32 kPieceTags[] = {273, 279, 324, 325};
        const auto piece = std::find(std::begin(kPieceTags), std::end(kPieceTags), tag);
        if (piece != std::end(kPieceTags) && (type == 3 || type == 4))
            fields[piece - std::begin(kPieceTags)] = {at, values, type, true};
    }
    return TIFFPiecesFit(b, bigEndian, fields[0], fields[1]) &&
           TIFFPiecesFit(b, bigEndian, fields[2], fields[3]);
}

// The end-of-file mark within the last 1,024 bytes, as readers of PDF look for it.
bool PDFEndsWhole(const uint8* bytes, std::size_t size) {
    const std::size_t tail = std::min<std::size_t>(size, 1024);
    const std::string_view end(reinterpret_cast<const char*>(bytes) + (size - tail), tail);
    return end.find("%%EOF") != std::string_view::npos;
}

}  // namespace

bool PictureEndsWhole(const uint8* bytes, std::size_t size, PictureKind kind) {
    if (!bytes)
        return false;
    const Bytes b(bytes, size);
    switch (kind) {
    case PictureKind::kPNG:
        return PNGEndsWhole(b);
    case PictureKind::kJPEG:
        return JPEGEndsWhole(b);
    case PictureKind::kGIF:
        return GIFEndsWhole(b);
    case PictureKind::kTIFF:
        return TIFFEndsWhole(b, b.StartsWith(0, "MM"));
    case PictureKind::kPDF:
        return PDFEndsWhole(bytes, size);
    case PictureKind::kUnknown:
        break;
    }
    return false;
}

}  // namespace host

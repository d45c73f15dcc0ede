// Reading the size of a raster picture from its header. Every reader checks each length
// against the bytes it has before it reads, so damaged or hostile bytes give false, never a
// read past the end.

#include "host/picture_bounds.h"

#include "picture_byte_reader.h"

namespace host {
namespace {

using Bytes = PictureByteReader;

bool SetSize(PictureHeader& header, PictureKind kind, uint32 width, uint32 height) {
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    header.kind = kind;
    header.width = static_cast<int32>(width);
    header.height = static_cast<int32>(height);
    return true;
}

// The signature, then the first chunk, which must be IHDR: width and height, big-endian.
bool ReadPNG(const Bytes& b, PictureHeader& header) {
    if (!b.Has(8, 16) || !b.StartsWith(12, "IHDR") || b.Get(8, 4, true) < 8)
        return false;
    return SetSize(header, PictureKind::kPNG, b.Get(16, 4, true), b.Get(20, 4, true));
}

// The logical screen's width and height, little-endian, after the six-byte signature.
bool ReadGIF(const Bytes& b, PictureHeader& header) {
    if (!b.Has(6, 4))
        return false;
    return SetSize(header, PictureKind::kGIF, b.Get(6, 2, false), b.Get(8, 2, false));
}

bool IsStartOfFrame(uint8 marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Segments from the start-of-image marker to the first start-of-frame, which holds the height
// and width; the scan's start or the image's end before it means there is none.
bool ReadJPEG(const Bytes& b, PictureHeader& header) {
    std::size_t at = 2;
    JPEGSegment segment;
    while (ReadJPEGSegment(b, at, segment)) {
        if (segment.marker == 0xD9 || segment.marker == 0xDA)
            return false;
        if (IsStartOfFrame(segment.marker))
            return segment.length >= 7 && SetSize(header, PictureKind::kJPEG, b.Get(segment.at + 5, 2, true),
                                                  b.Get(segment.at + 3, 2, true));
    }
    return false;
}

// The first image file directory's width (tag 256) and length (tag 257), each a short or a
// long held in the entry itself.
bool ReadTIFF(const Bytes& b, bool bigEndian, PictureHeader& header) {
    std::size_t directory = 0;
    std::size_t count = 0;
    if (!FindFirstTIFFDirectory(b, bigEndian, directory, count))
        return false;
    uint32 width = 0;
    uint32 height = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t entry = directory + 2 + 12 * n;
        if (!b.Has(entry, 12))
            return false;
        const uint32 tag = b.Get(entry, 2, bigEndian);
        const uint32 type = b.Get(entry + 2, 2, bigEndian);
        if (tag != 256 && tag != 257)
            continue;
        uint32 value = 0;
        if (type == 3)
            value = b.Get(entry + 8, 2, bigEndian);
        else if (type == 4)
            value = b.Get(entry + 8, 4, bigEndian);
        else
            return false;
        (tag == 256 ? width : height) = value;
    }
    return SetSize(header, PictureKind::kTIFF, width, height);
}

}  // namespace

bool ReadPictureHeader(const uint8* bytes, std::size_t size, PictureHeader& header) {
    header = PictureHeader{};
    if (!bytes)
        return false;
    const Bytes b(bytes, size);
    if (b.StartsWith(0, "\x89PNG\r\n\x1A\n"))
        return ReadPNG(b, header);
    if (b.StartsWith(0, "GIF87a") || b.StartsWith(0, "GIF89a"))
        return ReadGIF(b, header);
    if (b.StartsWith(0, "\xFF\xD8"))
        return ReadJPEG(b, header);
    if (b.StartsWith(0, "II*") && b.Has(3, 1) && b[3] == 0)
        return ReadTIFF(b, false, header);
    if (b.StartsWith(0, "MM") && b.Has(2, 2) && b[2] == 0 && b[3] == 42)
        return ReadTIFF(b, true, header);
    if (b.StartsWith(0, "%PDF-")) {
        header.kind = PictureKind::kPDF;
        return true;
    }
    return false;
}

}  // namespace host

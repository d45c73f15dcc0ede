#pragma once
// What kind of picture some bytes hold and how large it is, read from the bytes' own header:
// PNG, JPEG, GIF and TIFF by small readers of their headers, PDF pages through poppler. A pixel
// counts as one point: resolution is never read.

#include <cstddef>

#include "host/geometry.h"

namespace host {

enum class PictureKind : int32 { kUnknown = 0, kPNG, kJPEG, kGIF, kTIFF, kPDF };

struct PictureHeader {
    PictureKind kind = PictureKind::kUnknown;
    // Pixels of a raster picture; 0 for a PDF, whose page box ReadPDFPageBounds reads.
    int32 width = 0;
    int32 height = 0;
};

// The kind and, for a raster picture, its size. False for bytes of no known kind and for a
// raster header that is cut short or names no positive size.
bool ReadPictureHeader(const uint8* bytes, std::size_t size, PictureHeader& header);

// Whether the picture of the kind runs whole to its end within the bytes: a PNG's chunks up to
// its end chunk, a JPEG's segments and scans up to the end-of-image marker, a GIF's blocks up to
// its trailer, a TIFF's directories and all they point at (values held apart, strips, tiles),
// a PDF's end-of-file mark within its last 1,024 bytes. False for a picture cut short or broken
// in its structure on the way; the pixels themselves are not decoded.
bool PictureEndsWhole(const uint8* bytes, std::size_t size, PictureKind kind);

// The box of a PDF page in points, its top-left at (0, 0): page `page` counted from 1, the box
// that `crop` names (the PDF place preferences' crop values: art 0, crop box 3, trim 4, bleed 5,
// media 6; any other the crop box), turned with the page's rotation. False when the bytes are
// no PDF poppler can open, the document is locked, or the page does not exist.
bool ReadPDFPageBounds(const uint8* bytes, std::size_t size, int32 page, int32 crop, PMRect& bounds);

}  // namespace host

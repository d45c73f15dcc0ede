#pragma once
// The bytes of small pictures for tests: raster pictures of a given size, whole in their
// structure from the header to the end mark but without pixels (enough for the host's readers;
// the drawing shows them as missing), and whole one-page PDF documents.

#include <string>
#include <vector>

#include "host/geometry.h"

namespace host::testing {

std::vector<uint8> PNGBytes(uint32 width, uint32 height);
std::vector<uint8> GIFBytes(uint16 width, uint16 height);
// A JFIF segment, then a baseline start-of-frame.
std::vector<uint8> JPEGBytes(uint16 width, uint16 height);
std::vector<uint8> TIFFBytes(uint32 width, uint32 height, bool bigEndian);
// A PDF whose pages each have the media box and the crop box (in PDF coordinates), turned by
// `rotate` degrees.
std::vector<uint8> PDFBytes(const PMRect& mediaBox, const PMRect& cropBox, int32 rotate = 0, int32 pages = 1);

}  // namespace host::testing

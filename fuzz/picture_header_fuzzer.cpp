// The host's reading of picture headers on any bytes: a kind and a positive size, or false;
// never a read past the bytes, a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/picture_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::PictureHeader header;
    const bool read = host::ReadPictureHeader(data, size, header);
    const bool raster = header.kind != host::PictureKind::kPDF;
    if (read && raster && (header.width <= 0 || header.height <= 0))
        std::abort();
    if (!read && header.kind != host::PictureKind::kUnknown)
        std::abort();
    return 0;
}

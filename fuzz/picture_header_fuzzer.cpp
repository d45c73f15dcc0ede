// The host's reading of picture headers on any bytes: a kind and a positive size, or false;
// then the walk of the picture's structure to its end, whole or not. Never a read past the
// bytes, a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "host/picture_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::PictureHeader header;
    const bool read = host::ReadPictureHeader(data, size, header);
    const bool raster = header.kind != host::PictureKind::kPDF;
    if (read && raster && (header.width <= 0 || header.height <= 0))
        std::abort();
    if (!read && header.kind != host::PictureKind::kUnknown)
        std::abort();
    // Walked as each kind, whatever the header says: a cut or forged structure of any kind.
    for (const host::PictureKind kind :
         {host::PictureKind::kPNG, host::PictureKind::kJPEG, host::PictureKind::kGIF,
          host::PictureKind::kTIFF, host::PictureKind::kPDF})
        host::PictureEndsWhole(data, size, kind);
    return 0;
}

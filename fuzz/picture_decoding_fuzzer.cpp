// Picture bytes decoded as pages draw them (PNG, JPEG, a PDF's first page), then drawn into a
// small page as a frame shows a picture: bytes that are no picture or do not decode answer a
// reason, never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_drawing/picture_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8> bytes(data, data + size);
    double width = 0, height = 0;
    std::string error;
    cairo_surface_t* picture = host_drawing::DecodePicture(bytes, &width, &height, &error);
    if (!picture) {
        if (error.empty())
            std::abort();
        return 0;
    }
    constexpr int kSide = 16;
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(page);
    if (width > 0 && height > 0) {
        cairo_scale(cr, kSide / width, kSide / height);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(page);
    cairo_surface_destroy(picture);
    return 0;
}

#pragma once
// Picture bytes decoded as pages draw them: PNG through cairo, JPEG through libjpeg-turbo (its
// bytes kept as the surface's JPEG data), the first page of a PDF recorded as vectors through
// poppler-glib. GIF, TIFF and anything else are not drawn.

#include <cairo.h>

#include <string>
#include <vector>

#include "host/geometry.h"

namespace host_drawing {

// A surface that draws the picture over (0, 0) to (width, height), which the caller destroys;
// null, with the reason in `error`, when the bytes are no picture drawn or do not decode.
cairo_surface_t* DecodePicture(const std::vector<uint8>& bytes, double* width, double* height,
                               std::string* error);

}  // namespace host_drawing

#pragma once
// JPEG pictures decoded with libjpeg-turbo into a cairo image, which keeps the JPEG's own bytes
// as its MIME data so that a PDF embeds them as they are.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host_drawing {

// The decoded picture, or null with the reason in `error`.
cairo_surface_t* DecodeJPEG(const std::vector<std::uint8_t>& bytes, std::string* error);

// The largest picture drawn, in pixels per side and in all.
constexpr int kLargestPictureSide = 32767;
constexpr long long kLargestPicturePixels = 100'000'000;

}  // namespace host_drawing

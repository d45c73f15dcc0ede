/*
 * Turns JPEG bytes into a 32-bit cairo image surface, refusing pictures of bad size before any
 * pixel memory is taken. DecodeJPEG owns the error state and the cleanup of the surface, while
 * Decode runs libjpeg and comes back through a longjmp when the library reports a fatal error. On
 * success a copy of the compressed bytes goes onto the surface, which then owns it.
 */
#include "jpeg_decoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace host_drawing {
namespace {

// `base` must stay the first member: libjpeg only knows a pointer to it, and ExitWithError casts
// that pointer back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler not return, and its default one ends the process. The message
// is formatted first, because Decode destroys the decompressor after the jump.
void ExitWithError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

void FreeBytes(void* bytes) { delete[] static_cast<unsigned char*>(bytes); }

// Decodes into `surface` (made here); false on a libjpeg error, with its message. Nothing with a
// destructor lives in this frame, since an error leaves it by longjmp.
bool Decode(const unsigned char* data, unsigned long size, cairo_surface_t** surface, ErrorManager* errors,
            const char** refusal) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors->base);
    errors->base.error_exit = ExitWithError;
    errors->base.output_message = IgnoreMessage;
    // Changed after setjmp and read after a longjmp, so volatile.
    unsigned char* volatile row = nullptr;
    if (setjmp(errors->jump)) {
        delete[] row;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    // Gives the output size before decompression starts, so the limits are checked ahead of the
    // large allocations. A 20000 by 6000 picture passes the side limit but fails at 120,000,000
    // pixels.
    jpeg_calc_output_dimensions(&info);
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > kLargestPictureSide ||
        info.output_height > kLargestPictureSide ||
        static_cast<long long>(info.output_width) * info.output_height > kLargestPicturePixels) {
        *refusal = "the picture is too large to draw";
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(info.output_width),
                                          static_cast<int>(info.output_height));
    unsigned char* pixels = cairo_image_surface_get_data(*surface);
    const int stride = cairo_image_surface_get_stride(*surface);
    if (!pixels) {
        *refusal = "no memory for the picture";
        jpeg_destroy_decompress(&info);
        return false;
    }
    row = new unsigned char[info.output_width * 4];
    // Adobe's CMYK JPEGs store their inks inverted.
    const bool inverted = cmyk && info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        // Taken before the read, which advances output_scanline. Rows are `stride` bytes apart, as
        // cairo laid them out.
        unsigned char* target = pixels + static_cast<std::ptrdiff_t>(info.output_scanline) * stride;
        JSAMPROW rows[1] = {cmyk ? row : target};
        jpeg_read_scanlines(&info, rows, 1);
        if (!cmyk)
            continue;
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            const unsigned char* ink = row + x * 4;
            // Gives the light an ink lets through, 255 for no ink. With inverted inks C=255,
            // M=128, Y=0, K=255 the pixel becomes red 255, green 128, blue 0.
            auto part = [&](int n) { return inverted ? ink[n] : 255 - ink[n]; };
            const int k = part(3);
            target[x * 4 + 0] = static_cast<unsigned char>(part(2) * k / 255);
            target[x * 4 + 1] = static_cast<unsigned char>(part(1) * k / 255);
            target[x * 4 + 2] = static_cast<unsigned char>(part(0) * k / 255);
            target[x * 4 + 3] = 0xFF;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    delete[] row;
    return true;
}

}  // namespace

cairo_surface_t* DecodeJPEG(const std::vector<std::uint8_t>& bytes, std::string* error) {
    ErrorManager errors{};
    cairo_surface_t* surface = nullptr;
    const char* refusal = nullptr;
    if (!Decode(bytes.data(), static_cast<unsigned long>(bytes.size()), &surface, &errors, &refusal)) {
        // An error in the middle of the scanlines leaves a surface already made, and Decode does
        // not release it.
        if (surface)
            cairo_surface_destroy(surface);
        *error = refusal ? refusal : errors.message;
        return nullptr;
    }
    cairo_surface_mark_dirty(surface);
    auto* kept = new unsigned char[bytes.size()];
    std::memcpy(kept, bytes.data(), bytes.size());
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, kept, bytes.size(), FreeBytes, kept);
    return surface;
}

}  // namespace host_drawing

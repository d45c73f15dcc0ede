#include "drawing_port.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/resources.h"

namespace host_drawing {
namespace {

double Unit(PMReal value) { return std::isfinite(value) ? std::clamp<double>(value, 0, 1) : 0; }

bool Finite(const std::vector<PMReal>& args) {
    return std::all_of(args.begin(), args.end(), [](PMReal v) { return std::isfinite(v); });
}

// The port numbers caps (butt, round, projecting square) and joins (miter, round, bevel) as cairo
// does; any other number is the first.
static_assert(CAIRO_LINE_CAP_ROUND == 1 && CAIRO_LINE_CAP_SQUARE == 2);
static_assert(CAIRO_LINE_JOIN_ROUND == 1 && CAIRO_LINE_JOIN_BEVEL == 2);
template <class Style>
Style StyleOf(PMReal number) {
    return number == 1 || number == 2 ? static_cast<Style>(static_cast<int>(number)) : static_cast<Style>(0);
}

// Reads a picture resource's bytes for cairo's PNG reader.
struct ByteReader {
    const uint8* bytes;
    std::size_t left;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    if (length > reader->left)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes, length);
    reader->bytes += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

DrawingPort::DrawingPort() : fPort(host::NewRecordingPort()) {
    if (InterfacePtr<host::IPortRecording> recording(fPort.get(), UseDefaultIID()); recording) {
        recording->SetKeepCalls(false);
        recording->SetPlayer(this);
    }
}

DrawingPort::~DrawingPort() {
    End();
    for (auto& [key, surface] : fPictures)
        if (surface)
            cairo_surface_destroy(surface);
    if (InterfacePtr<host::IPortRecording> recording(fPort.get(), UseDefaultIID()); recording)
        recording->SetPlayer(nullptr);
}

void DrawingPort::Begin(cairo_t* cr) {
    End();
    fCr = cr;
    fPaint = {};
    cairo_save(fCr);
    cairo_new_path(fCr);
}

void DrawingPort::End() {
    if (!fCr)
        return;
    for (; !fSaved.empty(); fSaved.pop_back())
        cairo_restore(fCr);
    cairo_restore(fCr);
    fCr = nullptr;
}

// Calls cairo would refuse (a matrix that cannot be inverted, a restore with nothing saved) or
// could not place (coordinates that are not finite) are left out, so that no adornment can put
// the page's drawing into cairo's error state.
void DrawingPort::Play(const host::PortCall& call) {
    if (!fCr || !Finite(call.args))
        return;
    const std::vector<PMReal>& a = call.args;
    switch (call.op) {
    case host::PortCall::kGSave:
        cairo_save(fCr);
        fSaved.push_back(fPaint);
        break;
    case host::PortCall::kGRestore:
        if (fSaved.empty())
            break;
        cairo_restore(fCr);
        fPaint = fSaved.back();
        fSaved.pop_back();
        break;
    case host::PortCall::kConcatMatrix: {
        cairo_matrix_t matrix, current, product;
        cairo_matrix_init(&matrix, a[0], a[1], a[2], a[3], a[4], a[5]);
        cairo_get_matrix(fCr, &current);
        cairo_matrix_multiply(&product, &matrix, &current);
        if (cairo_matrix_t inverse = product; cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS)
            cairo_set_matrix(fCr, &product);
        break;
    }
    case host::PortCall::kSetRGBColor:
        fPaint.red = Unit(a[0]), fPaint.green = Unit(a[1]), fPaint.blue = Unit(a[2]);
        break;
    case host::PortCall::kSetOpacity:
        // One stroke at a time is drawn, so the opacity of its colour is the opacity of the
        // whole: knocking out what the stroke crosses of itself changes nothing.
        fPaint.opacity = Unit(a[0]);
        break;
    case host::PortCall::kSetLineWidth:
        cairo_set_line_width(fCr, std::max<double>(a[0], 0));
        break;
    case host::PortCall::kSetLineCap:
        cairo_set_line_cap(fCr, StyleOf<cairo_line_cap_t>(a[0]));
        break;
    case host::PortCall::kSetLineJoin:
        cairo_set_line_join(fCr, StyleOf<cairo_line_join_t>(a[0]));
        break;
    case host::PortCall::kNewPath:
        cairo_new_path(fCr);
        break;
    case host::PortCall::kMoveTo:
        cairo_move_to(fCr, a[0], a[1]);
        break;
    case host::PortCall::kLineTo:
        cairo_line_to(fCr, a[0], a[1]);
        break;
    case host::PortCall::kClosePath:
        cairo_close_path(fCr);
        break;
    case host::PortCall::kStroke:
        cairo_set_source_rgba(fCr, fPaint.red, fPaint.green, fPaint.blue, fPaint.opacity);
        cairo_stroke(fCr);
        break;
    case host::PortCall::kDrawPicture:
        DrawPicture(a);
        break;
    case host::PortCall::kBeginScaledArt:
    case host::PortCall::kEndScaledArt:
        // Pages are drawn at the size the art is given.
        break;
    }
}

cairo_surface_t* DrawingPort::Picture(uint32 plugin, int16 resource) {
    const auto key = std::make_pair(plugin, resource);
    if (const auto found = fPictures.find(key); found != fPictures.end())
        return found->second;
    cairo_surface_t* surface = nullptr;
    for (const CompiledResource& r : host::FindPlugInResources(PluginID{plugin}, kPictureResourceType)) {
        if (r.id != resource)
            continue;
        ByteReader reader{r.bytes, r.size};
        surface = cairo_image_surface_create_from_png_stream(ReadBytes, &reader);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
            cairo_image_surface_get_width(surface) <= 0 || cairo_image_surface_get_height(surface) <= 0) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
        break;
    }
    fPictures.emplace(key, surface);
    return surface;
}

// A picture resource over (0, 0, width, height); one that cannot be found or decoded is left
// out, as is one of no size.
void DrawingPort::DrawPicture(const std::vector<PMReal>& a) {
    if (!(a[0] >= 0 && a[0] <= 0xFFFFFFFFu && a[1] >= -32768 && a[1] <= 32767 && a[2] > 0 && a[3] > 0))
        return;
    cairo_surface_t* picture = Picture(static_cast<uint32>(a[0]), static_cast<int16>(a[1]));
    if (!picture)
        return;
    cairo_save(fCr);
    cairo_scale(fCr, a[2] / cairo_image_surface_get_width(picture),
                a[3] / cairo_image_surface_get_height(picture));
    cairo_set_source_surface(fCr, picture, 0, 0);
    cairo_paint_with_alpha(fCr, fPaint.opacity);
    cairo_restore(fCr);
}

}  // namespace host_drawing

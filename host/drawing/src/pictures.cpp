/*
 * Loads the pictures that image items refer to and paints them, or a crossed grey box in their
 * place. Draw asks Load for the picture; Load finds the bytes embedded or in a linked file, passes
 * them to DecodePicture and keeps the result in fPictures. A null surface signals failure all the
 * way from the decoders to Draw, while the reason travels beside it in an error string. Failures
 * are kept like successes, so a bad picture is read and reported once per key.
 */
#include "pictures.h"

#include <poppler.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "font_faces.h"
#include "jpeg_decoding.h"

#include "host_drawing/picture_decoding.h"

#include "host/files.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/picture_bounds.h"
#include "host/picture_import.h"
#include "host/utils_boss.h"

namespace host_drawing {

struct PictureCache::Picture {
    cairo_surface_t* surface = nullptr;  // null: drawn as missing
    double width = 0;
    double height = 0;
    std::string name;
    std::string key;

    // The picture owns its surface, so clearing the cache is what releases the pixels or the
    // recorded page.
    ~Picture() {
        if (surface)
            cairo_surface_destroy(surface);
    }
};

namespace {

struct ByteReader {
    const std::vector<uint8>* bytes;
    std::size_t at = 0;
};

// Cairo's read callback: it hands out the next bytes and moves the reader on. A request for more
// than is left fails as a whole, so truncated data ends in a read error, not in a partly filled
// buffer.
cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    if (reader->bytes->size() - reader->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::copy_n(reader->bytes->data() + reader->at, length, data);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* DecodePNG(const std::vector<uint8>& bytes, std::string* error) {
    host::PictureHeader header;
    // The size is checked from the header alone, before cairo allocates any pixels. The product is
    // taken in long long because two sides that each pass could overflow a 32-bit int: 60000 *
    // 60000 is 3.6 billion.
    if (!host::ReadPictureHeader(bytes.data(), bytes.size(), header) || header.width > kLargestPictureSide ||
        header.height > kLargestPictureSide ||
        static_cast<long long>(header.width) * header.height > kLargestPicturePixels) {
        *error = "the picture is too large to draw";
        return nullptr;
    }
    ByteReader reader{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadBytes, &reader);
    // Cairo reports failure through the status of a surface it returns, not through a null
    // pointer, so the error surface is destroyed here and turned into the null that callers test
    // for.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        *error = "the PNG data does not decode";
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// The PDF's first page recorded as vectors, to be replayed wherever the picture is drawn.
cairo_surface_t* RecordPDFPage(const std::vector<uint8>& bytes, double* width, double* height,
                               std::string* error) {
    // The bytes are copied, because the caller's vector may be gone while poppler still needs
    // them. The document holds a reference of its own, so this one can be dropped before the
    // result is looked at, on both paths.
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* failure = nullptr;
    PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, &failure);
    g_bytes_unref(data);
    if (!document) {
        *error = failure ? failure->message : "the PDF does not open";
        // The message was copied into the string above, so the error can be freed now.
        if (failure)
            g_error_free(failure);
        return nullptr;
    }
    PopplerPage* page =
        poppler_document_get_n_pages(document) > 0 ? poppler_document_get_page(document, 0) : nullptr;
    cairo_surface_t* surface = nullptr;
    if (page) {
        // The size is in points and may be fractional. It also bounds the recording, so Draw can
        // scale the page from 0, 0 to width, height.
        poppler_page_get_size(page, width, height);
        const cairo_rectangle_t extents{0, 0, *width, *height};
        surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        cairo_t* cr = cairo_create(surface);
        poppler_page_render(page, cr);
        cairo_destroy(cr);
        g_object_unref(page);
    } else {
        *error = "the PDF has no page";
    }
    g_object_unref(document);
    return surface;
}

// False when the file cannot be opened. An empty file opens and yields no bytes, which leaves the
// verdict to DecodePicture.
bool ReadFile(const std::string& path, std::vector<uint8>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A picture that cannot be drawn fills the frame that holds it, whatever size it was given (a
// placeholder fitted proportionally is smaller than its frame): the frame's inner bounds in the
// picture's inner coordinates. Without a frame, or with a matrix that cannot be inverted, the
// picture's own bounds.
PMRect MissingBox(IDataBase* db, UID image, const PMRect& own) {
    InterfacePtr<IHierarchy> hierarchy(db, image, UseDefaultIID());
    const UID frame = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    InterfacePtr<IGraphicFrameData> data(db, frame, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(db, frame, UseDefaultIID());
    InterfacePtr<ITransform> transform(db, image, UseDefaultIID());
    if (!data || !geometry || !transform)
        return own;
    const PMMatrix m = transform->GetInnerToParentMatrix();
    // Negated so that a NaN determinant also falls back to the picture's own bounds; a plain "less
    // or equal" would let it through to Inverse.
    if (!(std::abs(m.A() * m.D() - m.B() * m.C()) > 1e-12))
        return own;
    // The picture's parent coordinates are the frame's inner ones, so the inverse leads from the
    // frame into the picture. With a scale of 0.5 a frame from 0 to 100 becomes 0 to 200, which
    // covers the frame again once the matrix is applied.
    return m.Inverse().TransformBounds(geometry->GetInnerBounds());
}

}  // namespace

// Picks the decoder by the kind found in the bytes, not by a file name. On success the caller owns
// the surface, and width and height are set; on failure the result is null and the error says why.
cairo_surface_t* DecodePicture(const std::vector<uint8>& bytes, double* width, double* height,
                               std::string* error) {
    host::PictureHeader header;
    if (!host::ReadPictureHeader(bytes.data(), bytes.size(), header)) {
        *error = "the file is no picture Corvel draws";
        return nullptr;
    }
    cairo_surface_t* surface = nullptr;
    switch (header.kind) {
    case host::PictureKind::kPNG:
        surface = DecodePNG(bytes, error);
        break;
    case host::PictureKind::kJPEG:
        surface = DecodeJPEG(bytes, error);
        break;
    case host::PictureKind::kPDF:
        // Returns past the common code below, since a recording surface is no image surface and
        // cairo would give its pixel size as 0.
        return RecordPDFPage(bytes, width, height, error);
    default:
        *error = "GIF and TIFF pictures are not drawn";
        return nullptr;
    }
    if (surface) {
        *width = cairo_image_surface_get_width(surface);
        *height = cairo_image_surface_get_height(surface);
    }
    return surface;
}

PictureCache::PictureCache(const FontFaces& faces, DrawingReport report)
    : fFaces(faces), fReport(std::move(report)) {}

// Defined here because the map's unique_ptr needs the complete Picture to delete it, and the
// header only declares that type.
PictureCache::~PictureCache() = default;

PictureCache::Picture& PictureCache::Load(IDataBase* db, UID image) {
    InterfacePtr<ILinkUtils> links = UtilsBoss::QueryUtils<ILinkUtils>();
    const UID link = links ? links->GetLinkOfItem(db, image) : kInvalidUID;
    InterfacePtr<ILink> data(db, link, UseDefaultIID());
    InterfacePtr<ILinkResource> resource(db, data ? data->GetResourceUID() : kInvalidUID, UseDefaultIID());
    IDFile file;
    const bool embedded = resource && !resource->GetEmbeddedBytes().empty();
    // Embedded bytes win over a linked file. The test of the link also guards the call through
    // links, since without link utilities the link is kInvalidUID.
    const bool linked = !embedded && link != kInvalidUID && links->ResolveLinkFile(UIDRef(db, link), &file);
    PMString fileName;
    if (linked)
        FileUtils::IDFileToPMString(file, fileName);
    const std::string path = fileName.GetUTF8String();
    std::string key = embedded ? "resource:" + std::to_string(data->GetResourceUID()) : "file:" + path;
    // With neither bytes nor a file the item itself is the key; otherwise all such items would
    // share the key of an empty path, and the first one's name.
    if (!embedded && !linked)
        key = "item:" + std::to_string(image);
    // A map never moves its entries, so the reference returned stays good while further pictures
    // are loaded. Items that lead to the same file or resource share one entry.
    auto& slot = fPictures[key];
    if (slot)
        return *slot;
    slot = std::make_unique<Picture>();
    Picture& picture = *slot;
    picture.key = key;
    picture.name = linked     ? std::filesystem::path(path).filename().string()
                   : resource ? resource->GetName().GetUTF8String()
                              : std::string("(no link)");
    std::vector<uint8> bytes;
    std::string failure;
    if (embedded) {
        bytes = resource->GetEmbeddedBytes();
    } else if (!linked || !ReadFile(path, &bytes)) {
        failure = "the file is missing";
    }
    if (failure.empty())
        picture.surface = DecodePicture(bytes, &picture.width, &picture.height, &failure);
    if (picture.surface) {
        // Cairo keeps the pointer, not a copy, so the key is put on the heap and freed by the
        // callback when the surface lets go of it. The PDF output uses this ID to recognise the
        // same picture again.
        auto* id = new std::string(key);
        cairo_surface_set_mime_data(
            picture.surface, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<const unsigned char*>(id->data()),
            id->size(), [](void* kept) { delete static_cast<std::string*>(kept); }, id);
    } else if (fReport) {
        fReport("picture " + (linked ? path : picture.name) + " is drawn as missing: " + failure);
    }
    return picture;
}

void PictureCache::Draw(cairo_t* cr, IDataBase* db, UID image) {
    InterfacePtr<IGeometry> geometry(db, image, UseDefaultIID());
    if (!geometry)
        return;
    const PMRect box = geometry->GetInnerBounds();
    const Picture& picture = Load(db, image);
    // The size test also keeps the divisions for the scale below from dividing by zero.
    if (!picture.surface || picture.width <= 0 || picture.height <= 0)
        return DrawMissing(cr, MissingBox(db, image, box), picture.name);
    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
    cairo_clip(cr);
    cairo_translate(cr, box.left, box.top);
    // Maps the picture's own size onto the box: a picture 400 wide in a box 100 wide is scaled by
    // 0.25. The translation comes first, so the box's corner is not scaled.
    cairo_scale(cr, box.Width() / picture.width, box.Height() / picture.height);
    // A PDF page lists an image it shows twice twice among its resources, which readers warn of;
    // each showing in a group of its own keeps the page's list apart, the image itself still
    // written once.
    const bool vector = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_PDF;
    if (vector)
        cairo_push_group(cr);
    cairo_set_source_surface(cr, picture.surface, 0, 0);
    // On pixels, a picture scaled up keeps its colour to its edges instead of fading there: its
    // edge pixels extend beyond it, and the clip to its bounds cuts them off.
    if (!vector)
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    if (vector) {
        // Until here the picture has gone only into the group; this makes the group the source,
        // and the second paint puts it on the page.
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

void PictureCache::DrawMissing(cairo_t* cr, const PMRect& box, const std::string& name) const {
    cairo_save(cr);
    cairo_rectangle(cr, box.left, box.top, box.Width(), box.Height());
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_fill_preserve(cr);
    // Uses up the path that the fill preserved, so the cross and a long name are cut off at the
    // box.
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, box.left, box.top);
    cairo_line_to(cr, box.right, box.bottom);
    cairo_move_to(cr, box.right, box.top);
    cairo_line_to(cr, box.left, box.bottom);
    cairo_stroke(cr);
    // The name along the top, in glyphs 8 pt high.
    constexpr double kSize = 8;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_face(cr, fFaces.Face({}));
    const cairo_matrix_t matrix = fFaces.MatrixFor(kSize, kSize / 2);
    cairo_set_font_matrix(cr, &matrix);
    std::vector<cairo_glyph_t> glyphs;
    double x = box.left + 2;
    // Goes byte by byte: each byte outside ASCII shows as a question mark, so a letter of two
    // bytes in UTF-8 gives two.
    for (unsigned char c : name) {
        if (c >= 0x80)
            c = '?';
        // Glyphs are placed by hand, 4 pt apart from 2 pt inside the left edge, with the baseline
        // 2 + 0.8 * 8 = 8.4 pt below the top.
        glyphs.push_back({fFaces.GlyphOf({}, c), x, box.top + 2 + 0.8 * kSize});
        x += kSize / 2;
    }
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_restore(cr);
}

}  // namespace host_drawing

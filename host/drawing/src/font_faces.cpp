// DejaVu Sans Mono through FreeType: one advance for every glyph, so scaling it across to the
// composer's advance keeps every glyph's shape in proportion.

#include "font_faces.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace host_drawing {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// Regular, bold, italic (oblique), bold italic: the order of FontFaces' slots.
constexpr const char* kFontFiles[4] = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                       "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"};

bool HasWord(const std::u16string& text, std::u16string_view word) {
    std::u16string lower;
    for (char16_t c : text)
        lower += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return lower.find(word) != std::u16string::npos;
}

}  // namespace

FaceStyle StyleOfTypeface(const std::u16string& typeface) {
    return {HasWord(typeface, u"bold") || HasWord(typeface, u"black") || HasWord(typeface, u"heavy"),
            HasWord(typeface, u"italic") || HasWord(typeface, u"oblique")};
}

const FontFaces* FontFaces::Get(std::string* error) {
    // The faces live as long as the process: cairo keeps font faces past their last use.
    static FontFaces* faces = nullptr;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            failure = "FreeType could not be started";
            return;
        }
        auto* loaded = new FontFaces;
        for (int n = 0; n < 4; ++n) {
            const std::string path = std::string(kFontFolder) + kFontFiles[n];
            FT_Face face = nullptr;
            if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
                failure = "the font " + path + " is missing (Debian package fonts-dejavu-core)";
                delete loaded;
                return;
            }
            loaded->fFreeTypeFaces[n] = face;
            loaded->fFaces[n] = cairo_ft_font_face_create_for_ft_face(face, 0);
            if (n == 0 && face->units_per_EM > 0)
                loaded->fAdvancePerEm = static_cast<double>(face->max_advance_width) / face->units_per_EM;
        }
        faces = loaded;
    });
    if (!faces && error)
        *error = failure;
    return faces;
}

unsigned long FontFaces::GlyphOf(FaceStyle style, char32_t ch) const {
    return FT_Get_Char_Index(static_cast<FT_Face>(fFreeTypeFaces[Slot(style)]), ch);
}

cairo_matrix_t FontFaces::MatrixFor(double size, double advance) const {
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, advance / fAdvancePerEm, size);
    return matrix;
}

}  // namespace host_drawing

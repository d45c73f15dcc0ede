#pragma once
// The faces text is drawn with: DejaVu Sans Mono from Debian's fonts-dejavu-core in its four
// styles, every glyph scaled across to the composer's advance of half the point size.

#include <cairo.h>

#include <string>

namespace host_drawing {

struct FaceStyle {
    bool bold = false;
    bool italic = false;
};

// The style a typeface name asks for: "Bold", "Italic", "Oblique", "Bold Italic", ...
FaceStyle StyleOfTypeface(const std::u16string& typeface);

class FontFaces {
public:
    // The faces of the process, loaded on first use; null, with the reason in `error`, when the
    // font files are not installed.
    static const FontFaces* Get(std::string* error);

    cairo_font_face_t* Face(FaceStyle style) const { return fFaces[Slot(style)]; }
    unsigned long GlyphOf(FaceStyle style, char32_t ch) const;
    // The font matrix that draws a glyph `size` high and `advance` wide.
    cairo_matrix_t MatrixFor(double size, double advance) const;

private:
    FontFaces() = default;
    static int Slot(FaceStyle style) { return (style.bold ? 1 : 0) + (style.italic ? 2 : 0); }

    cairo_font_face_t* fFaces[4] = {};
    void* fFreeTypeFaces[4] = {};
    double fAdvancePerEm = 0.6;
};

}  // namespace host_drawing

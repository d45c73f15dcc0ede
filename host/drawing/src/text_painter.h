#pragma once
// Draws the composer's lines: each character's glyph at the x the composer gave it, in its
// run's face, size, horizontal scale, colour and tint, raised by its baseline shift, with
// underline and strike-through; tab leaders; hyperlink sources as link areas, text anchors as
// destinations.

#include <cairo.h>

#include <vector>

#include "font_faces.h"
#include "text_styles.h"

#include "host/composed_lines.h"
#include "host/database.h"

namespace host_drawing {

class LinkTargets;

class TextPainter {
public:
    TextPainter(IDataBase* db, const FontFaces& faces, const LinkTargets& links)
        : fDataBase(db), fFaces(faces), fLinks(links) {}

    // Draws a line of the story; cairo's current matrix is the coordinates the line is in.
    void DrawLine(cairo_t* cr, UID story, const host::PlacedLine& line) const;

private:
    void AddLeader(FaceStyle face, const CharStyle& style, const host::PlacedCharacter& tab, double baseline,
                   std::vector<cairo_glyph_t>* glyphs) const;
    void DrawLinkAreas(cairo_t* cr, UID story, const host::PlacedLine& line) const;

    IDataBase* fDataBase;
    const FontFaces& fFaces;
    const LinkTargets& fLinks;
};

}  // namespace host_drawing

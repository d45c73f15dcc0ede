#pragma once
// Draws the composer's lines: each character's glyph at the x the composer gave it, in its
// run's face, size, horizontal scale, colour and tint, raised by its baseline shift, with
// underline and strike-through; hyperlink sources as link areas, text anchors as destinations.

#include <cairo.h>

#include "host/composed_lines.h"
#include "host/database.h"

namespace host_drawing {

class FontFaces;
class LinkTargets;

class TextPainter {
public:
    TextPainter(IDataBase* db, const FontFaces& faces, const LinkTargets& links)
        : fDataBase(db), fFaces(faces), fLinks(links) {}

    // Draws a line of the story; cairo's current matrix is the coordinates the line is in.
    void DrawLine(cairo_t* cr, UID story, const host::PlacedLine& line) const;

private:
    void DrawLinkAreas(cairo_t* cr, UID story, const host::PlacedLine& line) const;

    IDataBase* fDataBase;
    const FontFaces& fFaces;
    const LinkTargets& fLinks;
};

}  // namespace host_drawing

/*
 * Paints one composed line of text onto a cairo context. DrawLine walks the characters in order,
 * gathers neighbours of equal style into a run and shows it when the style changes, so colour and
 * font are set once per run. AddLeader adds a tab's repeated characters to the same run. Link
 * areas come last and are worked out from the characters' positions alone, so they do not depend
 * on what was visibly painted.
 */
#include "text_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "font_faces.h"
#include "link_targets.h"
#include "paints.h"
#include "text_styles.h"

#include "host/swatches.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace host_drawing {
namespace {

// Characters that take a place on the line but show no glyph.
bool ShowsNoGlyph(UTF16TextChar ch) {
    // A low surrogate is passed over because CodePointAt takes it together with the high one
    // before it.
    return ch <= u' ' || ch == 0x7F || ch == 0xFEFF || ch == 0x200B || ch == 0xFFFC ||
           (ch >= 0xDC00 && ch < 0xE000);
}

// The character at a line position, a surrogate pair taken whole.
char32_t CodePointAt(const std::vector<host::PlacedCharacter>& characters, std::size_t k) {
    const UTF16TextChar ch = characters[k].ch;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate without its
    // partner on the line is returned as it is.
    if (ch >= 0xD800 && ch < 0xDC00 && k + 1 < characters.size()) {
        const UTF16TextChar low = characters[k + 1].ch;
        if (low >= 0xDC00 && low < 0xE000)
            return 0x10000 + ((static_cast<char32_t>(ch) - 0xD800) << 10) + (low - 0xDC00);
    }
    return ch;
}

// Glyphs of one style, drawn together.
struct GlyphRun {
    CharStyle style;
    std::vector<cairo_glyph_t> glyphs;
    double left = 0;
    double right = 0;
};

}  // namespace

void TextPainter::DrawLine(cairo_t* cr, UID story, const host::PlacedLine& line) const {
    if (line.characters.empty())
        return;
    InterfacePtr<ITextScanner> scanner(fDataBase, story, UseDefaultIID());
    StyleReader styles(scanner.get());
    InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
    const UID black = swatches ? swatches->GetBlackSwatchUID(fDataBase) : kInvalidUID;

    // Shows the run and empties it. The empty glyph list then tells the loop that the next glyph
    // starts a new run.
    auto draw = [&](GlyphRun& run) {
        if (run.glyphs.empty())
            return;
        const CharStyle& s = run.style;
        Paint paint;
        if (!SwatchPaint(fDataBase, s.colour != kInvalidUID ? s.colour : black, s.tint, &paint))
            return run.glyphs.clear();  // text in None shows nothing
        cairo_set_source_rgb(cr, paint.red, paint.green, paint.blue);
        const FaceStyle face = StyleOfTypeface(s.typeface);
        cairo_set_font_face(cr, fFaces.Face(face));
        // The width is half the size times the horizontal scale, the same as a slot in AddLeader.
        const cairo_matrix_t matrix = fFaces.MatrixFor(s.size, 0.5 * s.size * s.scale);
        cairo_set_font_matrix(cr, &matrix);
        cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
        const double baseline = line.baseline - s.shift;
        // y grows downwards, so the underline's offset is positive and the strike-through's
        // negative. At 12 pt the lines are 0.6 thick, centred 1.2 below and 3 above the baseline;
        // below 5 pt the thickness stays at 0.25.
        const double thickness = std::max(s.size / 20, 0.25);
        for (const auto& [on, offset] :
             {std::pair{s.underline, s.size / 10}, {s.strikethrough, -s.size / 4}}) {
            if (!on)
                continue;
            cairo_rectangle(cr, run.left, baseline + offset - thickness / 2, run.right - run.left, thickness);
            cairo_fill(cr);
        }
        run.glyphs.clear();
    };

    GlyphRun run;
    const std::vector<host::PlacedCharacter>& characters = line.characters;
    for (std::size_t k = 0; k < characters.size(); ++k) {
        const host::PlacedCharacter& c = characters[k];
        if (c.ch == 0xFEFF) {
            const std::string anchor = fLinks.AnchorAt(story, c.index);
            if (!anchor.empty()) {
                char position[96];
                std::snprintf(position, sizeof position, " x=%.3f y=%.3f", c.x, line.top);
                cairo_tag_begin(cr, CAIRO_TAG_DEST, ("name=" + QuotedAttribute(anchor) + position).c_str());
                cairo_tag_end(cr, CAIRO_TAG_DEST);
            }
        }
        const bool leader = c.ch == u'\t' && !c.leader.empty();
        // Skipped before the style is looked at, so a space does not end a run. The underline
        // crosses spaces between words of one style but not those at the end, as run.right moves
        // only with characters that are drawn.
        if (ShowsNoGlyph(c.ch) && !leader)
            continue;
        const CharStyle style = styles.At(c.index);
        // The test for an empty run matters at the first glyph: its style may equal the default
        // one, and run.left would then stay 0.
        if (!(style == run.style) || run.glyphs.empty()) {
            draw(run);
            run.style = style;
            run.left = c.x;
        }
        const FaceStyle face = StyleOfTypeface(style.typeface);
        if (leader)
            AddLeader(face, style, c, line.baseline, &run.glyphs);
        else
            run.glyphs.push_back(
                {fFaces.GlyphOf(face, CodePointAt(characters, k)), c.x, line.baseline - style.shift});
        run.right = c.x + c.advance;
    }
    // No change of style follows the last run, so it has to be drawn here.
    draw(run);
    DrawLinkAreas(cr, story, line);
}

// A tab's leader repeats its characters across the tab's advance, each in a slot as wide as a
// character of the tab's style; slots are counted from the column's left, so the leaders of
// lines above one another line up.
void TextPainter::AddLeader(FaceStyle face, const CharStyle& style, const host::PlacedCharacter& tab,
                            double baseline, std::vector<cairo_glyph_t>* glyphs) const {
    const double slot = 0.5 * style.size * style.scale;
    if (slot <= 0)
        return;
    constexpr double kSlack = 1e-6;
    const double end = tab.x + tab.advance;
    // The first slot that starts at or after the tab. With slots of 6 and a tab from 20 to 50, n
    // is 4 and glyphs land at 24, 30, 36 and 42; one at 48 would end past 50. The slack keeps a
    // rounding error from losing a slot that fits exactly.
    auto n = static_cast<int64>(std::ceil(tab.x / slot - kSlack));
    for (double x = static_cast<double>(n) * slot; x + slot <= end + kSlack;
         x = static_cast<double>(++n) * slot) {
        // Chosen by the slot's number, not by its place in the tab, so the pattern also lines up
        // from line to line.
        const UTF16TextChar ch = tab.leader[static_cast<std::size_t>(n) % tab.leader.size()];
        glyphs->push_back({fFaces.GlyphOf(face, ch), x, baseline - style.shift});
    }
}

void TextPainter::DrawLinkAreas(cairo_t* cr, UID story, const host::PlacedLine& line) const {
    const std::vector<const LinkSource*> sources = fLinks.SourcesIn(story, line.start, line.end);
    for (const LinkSource* source : sources) {
        double left = 0, right = 0;
        bool found = false;
        for (const host::PlacedCharacter& c : line.characters) {
            if (c.index < source->start || c.index >= source->end || c.advance <= 0)
                continue;
            // The first character found sets both edges; comparing with the initial 0 would
            // stretch the area to the column's left.
            left = found ? std::min(left, c.x) : c.x;
            right = found ? std::max(right, c.x + c.advance) : c.x + c.advance;
            found = true;
        }
        if (!found)
            continue;
        // Link areas are given on the page: the line's box through the current matrix.
        double x0 = left, y0 = line.top, x1 = right, y1 = line.bottom;
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        char rect[160];
        // The rectangle is written as corner, width and height; min and abs keep it valid when the
        // matrix mirrors the line and swaps the corners.
        std::snprintf(rect, sizeof rect, "rect=[%.3f %.3f %.3f %.3f] ", std::min(x0, x1), std::min(y0, y1),
                      std::abs(x1 - x0), std::abs(y1 - y0));
        cairo_tag_begin(cr, CAIRO_TAG_LINK, (rect + source->attributes).c_str());
        cairo_tag_end(cr, CAIRO_TAG_LINK);
    }
}

}  // namespace host_drawing

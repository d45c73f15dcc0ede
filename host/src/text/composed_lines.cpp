// The composer's lines with their characters placed, for drawing.

#include "host/composed_lines.h"

#include "composer.h"
#include "line_breaking.h"
#include "paragraph_format.h"
#include "table_composition.h"

#include "host/layout.h"
#include "host/text_commands.h"
#include "host/text_model.h"

namespace host {

// Turns composed lines into positioned characters, for a story's column or for a table cell's
// text. The column path brings the story's composition up to date first, then reads the line spans
// of that column and places the characters of each text line again from its paragraph's setting.
// The cell path reads no stored spans: it breaks the text at the given width and places each line
// as the breaker reports it. Column results are moved by the column's inner bounds, while cell
// results get no such offset.
std::vector<PlacedLine> GetPlacedLines(const UIDRef& story, UID column) {
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    const int32 n = frames ? frames->GetFrameIndex(column) : -1;
    if (n < 0 || !model)
        return {};
    Composition& composition = frames->GetComposition();
    composition.Update(story);
    InterfacePtr<IGeometry> geometry(story.GetDataBase(), column, UseDefaultIID());
    const PMRect area = geometry ? geometry->GetInnerBounds() : PMRect{};
    const std::vector<Composition::LineSpan> spans = composition.LinesOf(n);
    // An empty column has to leave here, since the text reader below starts at the first span.
    if (spans.empty())
        return {};
    InterfacePtr<ITextScanner> scanner(story, UseDefaultIID());
    TextReader text(model.get(), spans.front().start);
    MetricsReader metrics(scanner.get());
    ParagraphReader paragraphs(model.get());
    const InlineFrames inlines(story);
    std::vector<PlacedLine> lines;
    lines.reserve(spans.size());
    for (const Composition::LineSpan& span : spans) {
        PlacedLine& line = lines.emplace_back();
        line.start = span.start;
        line.end = span.end;
        // Span offsets count from the column's top: with the area's top at 100, a span top of 24,
        // ascent 9 and bottom 36 give 124, 133 and 136.
        line.top = area.top + span.top;
        line.baseline = line.top + span.ascent;
        line.bottom = area.top + span.bottom;
        line.row = span.row;
        // A span with a row of zero or more keeps its position and row number but gets no
        // characters here.
        if (span.row < 0) {
            text.LetGoBefore(span.start);
            const LineSetting setting =
                SetLine(paragraphs.At(span.start), area.Width(), StartsParagraph(model.get(), span.start));
            line.characters = PlaceLine(text, metrics, inlines, setting, span.start, span.end);
            for (PlacedCharacter& c : line.characters)
                c.x += area.left;
        }
    }
    return lines;
}

std::vector<PlacedLine> GetPlacedCellLines(const UIDRef& story, int32 threadID, PMReal width) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!model)
        return {};
    InterfacePtr<ITextScanner> scanner(story, UseDefaultIID());
    MetricsReader metrics(scanner.get());
    const InlineFrames inlines(story);
    std::vector<PlacedLine> lines;
    BreakCellText(
        model.get(), metrics, inlines, threadID, width,
        [&](TextReader& text, int32 start, const LineBreak& broken, PMReal top, const LineSetting& setting) {
            PlacedLine& line = lines.emplace_back();
            line.start = start;
            line.end = broken.end;
            line.top = top;
            // No stored ascent exists on this path, so the baseline is derived from the line's
            // largest size.
            line.baseline = top + kAscentFactor * broken.largestSize;
            line.bottom = top + broken.height;
            line.characters = PlaceLine(text, metrics, inlines, setting, start, broken.end);
        });
    return lines;
}

}  // namespace host

// The composer's lines with their characters placed, for drawing.

#include "host/composed_lines.h"

#include "composer.h"
#include "line_breaking.h"
#include "table_composition.h"

#include "host/layout.h"
#include "host/text_commands.h"
#include "host/text_model.h"

namespace host {
namespace {

void PlaceCharacters(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines,
                     PlacedLine* line) {
    WalkLine(text, metrics, inlines, line->start, line->end,
             [line](int32 index, UTF16TextChar ch, PMReal x, PMReal next) {
                 line->characters.push_back({index, ch, x, next - x});
             });
}

}  // namespace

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
    if (spans.empty())
        return {};
    InterfacePtr<ITextScanner> scanner(story, UseDefaultIID());
    TextReader text(model.get(), spans.front().start);
    MetricsReader metrics(scanner.get());
    const InlineFrames inlines(story);
    std::vector<PlacedLine> lines;
    lines.reserve(spans.size());
    for (const Composition::LineSpan& span : spans) {
        PlacedLine& line = lines.emplace_back();
        line.start = span.start;
        line.end = span.end;
        line.top = area.top + span.top;
        line.baseline = line.top + span.ascent;
        line.bottom = area.top + span.bottom;
        line.row = span.row;
        if (span.row < 0) {
            text.LetGoBefore(span.start);
            PlaceCharacters(text, metrics, inlines, &line);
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
    BreakCellText(model.get(), metrics, inlines, threadID, width,
                  [&](TextReader& text, int32 start, const LineBreak& broken, PMReal top) {
                      PlacedLine& line = lines.emplace_back();
                      line.start = start;
                      line.end = broken.end;
                      line.top = top;
                      line.baseline = top + kAscentFactor * broken.largestSize;
                      line.bottom = top + broken.height;
                      PlaceCharacters(text, metrics, inlines, &line);
                  });
    return lines;
}

}  // namespace host

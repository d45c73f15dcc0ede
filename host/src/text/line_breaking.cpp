// Line breaking with the composer's fixed metrics, and placing the characters of a broken line.

#include "line_breaking.h"

#include "anchored_placement.h"

#include <cmath>

namespace host {
namespace {

// How far a justified line's word spaces widen, or how far a line moves right, to take up
// `room` past its text.
struct Alignment {
    PMReal shift = 0;
    bool justify = false;
};

Alignment AlignmentOf(int32 value, bool lastLine, PMReal room) {
    switch (static_cast<ParagraphAlignment>(value)) {
    case ParagraphAlignment::kCentre:
        return {room / 2, false};
    case ParagraphAlignment::kRight:
    case ParagraphAlignment::kAwayFromSpine:
        return {room, false};
    case ParagraphAlignment::kJustifiedLastLeft:
        return {0, !lastLine};
    case ParagraphAlignment::kJustifiedLastCentred:
        return {lastLine ? room / 2 : 0, !lastLine};
    case ParagraphAlignment::kJustifiedLastRight:
        return {lastLine ? room : 0, !lastLine};
    case ParagraphAlignment::kJustifiedAll:
        return {0, true};
    default:
        return {};
    }
}

// Moves or spreads the line's characters as its alignment says; `lastTab` is the position of
// its last tab in `placed` (word spaces before it stay as they are), or -1.
void AlignLine(const LineSetting& setting, bool lastLine, std::ptrdiff_t lastTab,
               std::vector<PlacedCharacter>* placed) {
    // The line's text ends at its last character that is no space or paragraph end: spaces at
    // the end of a line hang past its edge.
    std::ptrdiff_t last = static_cast<std::ptrdiff_t>(placed->size());
    while (last > 0 && ((*placed)[static_cast<std::size_t>(last - 1)].ch == u' ' ||
                        (*placed)[static_cast<std::size_t>(last - 1)].ch == kTextChar_CR))
        --last;
    if (last == 0)
        return;
    const PlacedCharacter& end = (*placed)[static_cast<std::size_t>(last - 1)];
    const PMReal room = std::max<PMReal>(setting.right - (end.x + end.advance), 0);
    const Alignment alignment = AlignmentOf(setting.alignment, lastLine, room);
    int32 spaces = 0;
    if (alignment.justify) {
        for (std::ptrdiff_t k = lastTab + 1; k < last; ++k)
            spaces += (*placed)[static_cast<std::size_t>(k)].ch == u' ' ? 1 : 0;
    }
    const PMReal widening = spaces > 0 ? room / spaces : 0;
    PMReal moved = alignment.shift;
    for (std::ptrdiff_t k = 0; k < static_cast<std::ptrdiff_t>(placed->size()); ++k) {
        PlacedCharacter& c = (*placed)[static_cast<std::size_t>(k)];
        c.x += moved;
        if (widening > 0 && k > lastTab && k < last && c.ch == u' ') {
            c.advance += widening;
            moved += widening;
        }
    }
}

// The line ends its paragraph: with a CR, or before a table.
bool EndsParagraph(TextReader& text, int32 start, int32 end) {
    return end <= start || text.At(end - 1) == kTextChar_CR || text.At(end) == kTextChar_Table;
}

}  // namespace

PMReal AdvanceAfter(UTF16TextChar ch, const CharMetrics& metrics, PMReal x, PMReal inlineWidth) {
    switch (ch) {
    case kTextChar_ObjectReplacementCharacter:
        return x + inlineWidth;
    case kTextChar_CR:
    case 0xFEFF:
    case 0x200B:
        return x;
    default:
        return x + kAdvanceFactor * metrics.size * metrics.scale;
    }
}

TabEnd EndTab(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines,
              const LineSetting& setting, int32 tab, PMReal x, int32* lookedAt) {
    TabEnd end{0, NextTabStop(setting, x)};
    const TabStop& stop = end.stop;
    if (stop.alignment != TabStop::kTabAlignCenter && stop.alignment != TabStop::kTabAlignRight &&
        stop.alignment != TabStop::kTabAlignChar) {
        end.x = stop.position;
        return end;
    }
    // The text the stop aligns: up to the next tab, the paragraph's end or a table.
    PMReal width = 0;
    PMReal toAlignChar = -1;
    int32 i = tab + 1;
    for (;; ++i) {
        const UTF16TextChar ch = text.At(i);
        if (ch == u'\t' || ch == kTextChar_CR || ch == kTextChar_Table)
            break;
        if (stop.alignment == TabStop::kTabAlignChar && ch == stop.alignChar && toAlignChar < 0)
            toAlignChar = width;
        const bool anchor = ch == kTextChar_ObjectReplacementCharacter;
        width = AdvanceAfter(ch, metrics.At(i), width, anchor ? inlines.WidthAt(i) : 0);
    }
    *lookedAt = std::max(*lookedAt, i);
    PMReal aligned = width;
    if (stop.alignment == TabStop::kTabAlignCenter)
        aligned = width / 2;
    else if (stop.alignment == TabStop::kTabAlignChar && toAlignChar >= 0)
        aligned = toAlignChar;
    end.x = std::max(x, std::min<PMReal>(stop.position, setting.right) - aligned);
    return end;
}

std::vector<PlacedCharacter> PlaceLine(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines,
                                       const LineSetting& setting, int32 start, int32 end) {
    std::vector<PlacedCharacter> placed;
    placed.reserve(static_cast<std::size_t>(std::max(end - start, 0)));
    std::ptrdiff_t lastTab = -1;
    int32 lookedAt = start;
    PMReal x = setting.left;
    for (int32 i = start; i < end; ++i) {
        PlacedCharacter c{i, text.At(i), x, 0, {}};
        PMReal next = x;
        if (c.ch == u'\t') {
            TabEnd tab = EndTab(text, metrics, inlines, setting, i, x, &lookedAt);
            next = tab.x > setting.right + kSlack ? std::max(x, setting.right) : tab.x;
            c.leader = std::move(tab.stop.leader);
            lastTab = static_cast<std::ptrdiff_t>(placed.size());
        } else {
            const bool anchor = c.ch == kTextChar_ObjectReplacementCharacter;
            next = AdvanceAfter(c.ch, metrics.At(i), x, anchor ? inlines.WidthAt(i) : 0);
        }
        c.advance = next - x;
        placed.push_back(std::move(c));
        x = next;
    }
    AlignLine(setting, EndsParagraph(text, start, end), lastTab, &placed);
    return placed;
}

LineBreak BreakLine(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines,
                    const LineSetting& setting, int32 start, int32 end) {
    const PMReal leading = metrics.At(start).leading;
    int32 firstAnchor = end;
    int32 lookedAt = start;
    auto make = [leading, &firstAnchor, &lookedAt](int32 lineEnd, int32 decidedBy, PMReal largestSize) {
        return LineBreak{lineEnd, std::max(decidedBy, lookedAt),
                         leading >= 0 ? leading : kAutoLeadingFactor * largestSize, largestSize,
                         firstAnchor < lineEnd};
    };
    PMReal x = setting.left;
    int32 lastBreak = -1;
    PMReal largest = 0;         // of the characters so far
    PMReal largestToBreak = 0;  // of the characters before lastBreak
    for (int32 i = start; i < end; ++i) {
        const UTF16TextChar ch = text.At(i);
        const CharMetrics m = metrics.At(i);
        if (ch == kTextChar_CR)
            return make(i + 1, i, std::max(largest, m.size));
        // A table starts a line of its own.
        if (ch == kTextChar_Table && i > start)
            return make(i, i, largest);
        const bool anchor = ch == kTextChar_ObjectReplacementCharacter;
        if (anchor)
            firstAnchor = std::min(firstAnchor, i);
        PMReal next = ch == u'\t' ? EndTab(text, metrics, inlines, setting, i, x, &lookedAt).x
                                  : AdvanceAfter(ch, m, x, anchor ? inlines.WidthAt(i) : 0);
        // A tab whose stop lies past the right edge ends the line there: the text after it
        // goes to the next line.
        const bool tabPastEdge = ch == u'\t' && next > setting.right + kSlack;
        if (tabPastEdge)
            next = std::max(x, setting.right);
        if (ch != u' ' && next > setting.right + kSlack) {
            if (lastBreak > start)
                return make(lastBreak, i, largestToBreak);
            return i > start ? make(i, i, largest) : make(start + 1, i, m.size);
        }
        x = next;
        largest = std::max(largest, m.size);
        if (ch == u' ' || ch == u'-' || tabPastEdge) {
            lastBreak = i + 1;
            largestToBreak = largest;
        }
    }
    return make(end, end - 1, largest);
}

InlineRoom MeasureInlineRoom(TextReader& text, const InlineFrames& inlines, int32 start, int32 end) {
    InlineRoom room;
    PMReal highest = 0;
    for (int32 i = start; i < end; ++i) {
        if (text.At(i) != kTextChar_ObjectReplacementCharacter)
            continue;
        // A frame anchored above the line takes its room above the line's text.
        if (const UID anchored = inlines.AnchoredAt(i); anchored != kInvalidUID) {
            highest =
                std::min(highest, -RoomAboveLine(inlines.SettingsOf(anchored), inlines.SizeOf(anchored).y));
            continue;
        }
        const UID holder = inlines.HolderAt(i);
        if (holder == kInvalidUID)
            continue;
        const PMReal offset = inlines.OffsetOf(holder);
        highest = std::min(highest, offset);
        room.bottom = std::max(room.bottom, offset + inlines.HeightAt(i));
    }
    room.lift = -highest;
    room.bottom += room.lift;
    return room;
}

}  // namespace host

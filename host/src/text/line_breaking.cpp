// Line breaking with the composer's fixed metrics.

#include "line_breaking.h"

namespace host {

PMReal AdvanceAfter(UTF16TextChar ch, const CharMetrics& metrics, PMReal x, PMReal inlineWidth) {
    switch (ch) {
    case kTextChar_ObjectReplacementCharacter:
        return x + inlineWidth;
    case kTextChar_CR:
    case 0xFEFF:
    case 0x200B:
        return x;
    case u'\t':
        return (static_cast<int64>(x / kTabStep) + 1) * kTabStep;
    default:
        return x + kAdvanceFactor * metrics.size * metrics.scale;
    }
}

LineBreak BreakLine(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines, int32 start,
                    int32 end, PMReal width) {
    const PMReal leading = metrics.At(start).leading;
    int32 firstAnchor = end;
    auto make = [leading, &firstAnchor](int32 lineEnd, int32 decidedBy, PMReal largestSize) {
        return LineBreak{lineEnd, decidedBy, leading >= 0 ? leading : kAutoLeadingFactor * largestSize,
                         largestSize, firstAnchor < lineEnd};
    };
    PMReal x = 0;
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
        const PMReal next = AdvanceAfter(ch, m, x, anchor ? inlines.WidthAt(i) : 0);
        if (ch != u' ' && next > width + kSlack) {
            if (lastBreak > start)
                return make(lastBreak, i, largestToBreak);
            return i > start ? make(i, i, largest) : make(start + 1, i, m.size);
        }
        x = next;
        largest = std::max(largest, m.size);
        if (ch == u' ' || ch == u'-') {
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

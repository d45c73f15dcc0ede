// The composer: lays a story's main thread out in the columns of its frame list with fixed
// metrics (host/README.md), so spans and overset are the same on every machine.

#include <string>

#include "host/layout.h"
#include "host/text_model.h"

namespace host {
namespace {

constexpr PMReal kPointSize = 12;
constexpr PMReal kAdvance = 0.5 * kPointSize;
constexpr PMReal kLineHeight = 1.2 * kPointSize;
constexpr PMReal kTabStep = 36;
constexpr PMReal kSlack = 1e-8;

PMReal AdvanceAfter(UTF16TextChar ch, PMReal x) {
    switch (ch) {
    case kTextChar_CR:
    case 0xFEFF:
    case 0x200B:
        return x;
    case u'\t':
        return (static_cast<int64>(x / kTabStep) + 1) * kTabStep;
    default:
        return x + kAdvance;
    }
}

// The end of the line that starts at `start` in a column `width` wide: after a CR, after the
// last space or hyphen that fits (trailing spaces do not count), else after the last
// character that fits, and at least one character.
int32 LineEnd(const std::u16string& text, int32 start, int32 end, PMReal width) {
    PMReal x = 0;
    int32 lastBreak = -1;
    for (int32 i = start; i < end; ++i) {
        const UTF16TextChar ch = text[static_cast<std::size_t>(i)];
        if (ch == kTextChar_CR)
            return i + 1;
        const PMReal next = AdvanceAfter(ch, x);
        if (ch == u' ') {
            x = next;
            lastBreak = i + 1;
            continue;
        }
        if (next > width + kSlack) {
            if (lastBreak > start)
                return lastBreak;
            return i > start ? i : start + 1;
        }
        x = next;
        if (ch == u'-')
            lastBreak = i + 1;
    }
    return end;
}

}  // namespace

void ComposeStory(const UIDRef& story) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!model || !frames)
        return;
    const int32 end = model->GetPrimaryStoryThreadSpan();
    const std::u16string text = model->GetText(0, end);
    int32 position = 0;
    for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
        InterfacePtr<ITextFrameColumn> column(story.GetDataBase(), frames->GetNthFrameUID(i),
                                              UseDefaultIID());
        InterfacePtr<IGeometry> geometry(column.get(), UseDefaultIID());
        if (!column)
            continue;
        const PMRect area = geometry ? geometry->GetInnerBounds() : PMRect{};
        const int32 start = position;
        // A line is placed only when its bottom fits.
        for (PMReal bottom = kLineHeight; position < end && bottom <= area.Height() + kSlack;
             bottom += kLineHeight)
            position = LineEnd(text, position, end, area.Width());
        column->SetComposed(start, position - start);
    }
    frames->SetComposed(position < end ? kTrue : kFalse);
}

void EnsureComposed(const UIDRef& story) {
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (frames && frames->IsDamaged())
        ComposeStory(story);
}

void DamageStory(const UIDRef& story) {
    if (InterfacePtr<IFrameList> frames(story, UseDefaultIID()); frames)
        frames->Damage();
}

}  // namespace host

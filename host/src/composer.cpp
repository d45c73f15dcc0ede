// The composer: lays a story's main thread out in the columns of its frame list with fixed
// metrics (host/README.md), so spans and overset are the same on every machine. Point size,
// horizontal scale and leading come from the story's attribute strands.

#include <algorithm>
#include <string>
#include <vector>

#include "host/attributes.h"
#include "host/layout.h"
#include "host/text_commands.h"
#include "host/text_model.h"

namespace host {
namespace {

constexpr PMReal kDefaultPointSize = 12;
constexpr PMReal kAdvanceFactor = 0.5;
constexpr PMReal kAutoLeadingFactor = 1.2;
constexpr PMReal kTabStep = 36;
constexpr PMReal kSlack = 1e-8;

// What composition needs of each character.
struct CharMetrics {
    PMReal size = kDefaultPointSize;
    PMReal scale = 1;
    PMReal leading = -1;  // negative: automatic
};

// The metrics of text 0..end, read run by run through the scanner.
std::vector<CharMetrics> ReadMetrics(const ITextScanner* scanner, int32 end) {
    std::vector<CharMetrics> metrics(static_cast<std::size_t>(end));
    if (!scanner)
        return metrics;
    struct Field {
        ClassID cls;
        PMReal CharMetrics::*member;
    };
    for (const Field field : {Field{kTextAttrPointSizeBoss, &CharMetrics::size},
                              Field{kTextAttrXGlyphScaleBoss, &CharMetrics::scale},
                              Field{kTextAttrLeadBoss, &CharMetrics::leading}}) {
        for (int32 at = 0; at < end;) {
            int32 length = 0;
            InterfacePtr<ITextAttrRealNumber> value(static_cast<ITextAttrRealNumber*>(
                scanner->QueryAttributeAt(at, field.cls, PMIID{ITextAttrRealNumber::kDefaultIID}, &length)));
            length = std::clamp(length, 1, end - at);
            for (int32 i = at; value && i < at + length; ++i)
                metrics[static_cast<std::size_t>(i)].*field.member = value->Get();
            at += length;
        }
    }
    return metrics;
}

PMReal AdvanceAfter(UTF16TextChar ch, const CharMetrics& metrics, PMReal x) {
    switch (ch) {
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

// The end of the line that starts at `start` in a column `width` wide: after a CR, after the
// last space or hyphen that fits (trailing spaces do not count), else after the last
// character that fits, and at least one character.
int32 LineEnd(const std::u16string& text, const std::vector<CharMetrics>& metrics, int32 start, int32 end,
              PMReal width) {
    PMReal x = 0;
    int32 lastBreak = -1;
    for (int32 i = start; i < end; ++i) {
        const UTF16TextChar ch = text[static_cast<std::size_t>(i)];
        if (ch == kTextChar_CR)
            return i + 1;
        const PMReal next = AdvanceAfter(ch, metrics[static_cast<std::size_t>(i)], x);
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

// The line's height: the absolute leading of its first character, else 1.2 times its largest
// point size.
PMReal LineHeight(const std::vector<CharMetrics>& metrics, int32 start, int32 end) {
    const PMReal leading = metrics[static_cast<std::size_t>(start)].leading;
    if (leading >= 0)
        return leading;
    PMReal largest = 0;
    for (int32 i = start; i < end; ++i)
        largest = std::max(largest, metrics[static_cast<std::size_t>(i)].size);
    return kAutoLeadingFactor * largest;
}

}  // namespace

void ComposeStory(const UIDRef& story) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!model || !frames)
        return;
    const int32 end = model->GetPrimaryStoryThreadSpan();
    const std::u16string text = model->GetText(0, end);
    InterfacePtr<ITextScanner> scanner(story, UseDefaultIID());
    const std::vector<CharMetrics> metrics =
        frames->GetFrameCount() > 0 ? ReadMetrics(scanner.get(), end) : std::vector<CharMetrics>();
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
        for (PMReal top = 0; position < end;) {
            const int32 lineEnd = LineEnd(text, metrics, position, end, area.Width());
            const PMReal bottom = top + LineHeight(metrics, position, lineEnd);
            if (bottom > area.Height() + kSlack)
                break;
            top = bottom;
            position = lineEnd;
        }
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

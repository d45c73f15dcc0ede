// The brackets drawn at both ends of a mark reference (class kTAMarkRefTextAdornmentBoss), so
// a user sees which placeholder text the header update will replace. A run gets a start
// bracket where the reference begins and an end bracket where it ends; a reference that runs
// over several lines or runs is bracketed once, at its two ends.

#include <cmath>

#include "corvel_classes.h"
#include "engine_impl_ids.h"
#include "foundation/custom_text_attributes.h"
#include "host/graphics_port.h"
#include "host/strands.h"
#include "host/swatches.h"
#include "host/text_adornments.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

constexpr uint32 kBracketDrawPriority = 0xFD71;
// Printed and exported pages show no brackets.
constexpr int32 kNoBracketFlags = host::kDrawForPrint | host::kDrawForExport;
constexpr int32 kBracketUIColor = 32;
// The stroke state of a bracket: opacity, line width, projecting square caps, miter joins.
constexpr PMReal kBracketOpacity = 0.8;
constexpr PMReal kBracketLineWidth = 0.5;
constexpr int32 kBracketLineCap = 2;
constexpr int32 kBracketLineJoin = 0;
// How far a bracket reaches below the baseline, how much shorter than the type it stays above
// it, and the height below which it is not drawn shorter.
constexpr PMReal kBracketFoot = 0.25;
constexpr PMReal kBracketInset = 0.375;
constexpr PMReal kSmallestBracketHeight = 3.0;
constexpr PMReal kSizeSlack = 1e-8;

// The mark reference among the character overrides at `index`; null where there is none, or
// where the strand reports no run.
InterfacePtr<ITextAttrMarkRef> MarkRefAt(const IAttributeStrand* strand, int32 index) {
    int32 count = 0, runStart = 0;
    const AttributeBossList* overrides = strand->GetLocalOverrides(index, &count, &runStart);
    if (!overrides || count <= 0)
        return {};
    return InterfacePtr<ITextAttrMarkRef>(
        static_cast<ITextAttrMarkRef*>(overrides->QueryByClassID(kTAMarkRefBoss, IID_ITEXTATTRMARKREF)));
}

// Two references are one when they would show the same mark the same way; optionS plays no
// part in that.
bool SameReference(const ITextAttrMarkRef* a, const ITextAttrMarkRef* b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->GetMarkChar() == b->GetMarkChar() && a->IsFirst() == b->IsFirst() &&
           a->IsOnPage() == b->IsOnPage() && a->IsContinued() == b->IsContinued() &&
           a->GetOccurrence() == b->GetOccurrence() && a->GetName() == b->GetName();
}

// The reference ends next to `index`: the character there carries no reference equal to
// `value`.
bool EndsAt(const IAttributeStrand* strand, int32 index, const ITextAttrMarkRef* value) {
    const InterfacePtr<ITextAttrMarkRef> neighbour = MarkRefAt(strand, index);
    return !SameReference(neighbour.get(), value);
}

// The bracket's height above the baseline for the run's type.
PMReal BracketHeight(IComposedRunData* run) {
    PMReal sizes[4] = {};
    InterfacePtr<IComposedLineData> line(run->QueryLine());
    run->GetSizes(line ? line->GetBounds() : PMRect{}, sizes);
    PMReal height = sizes[2];
    if (std::abs(sizes[0] - sizes[2]) < kSizeSlack)
        height = sizes[1];
    else if (sizes[0] > sizes[2] + kSizeSlack)
        height = sizes[0];
    const PMReal bracket = std::abs(height) - kBracketInset;
    return bracket < kSmallestBracketHeight - kSizeSlack ? kSmallestBracketHeight : bracket;
}

void StrokeBracket(IGraphicsPort* port, const PMPoint (&points)[4], const PMMatrix* glyph, PMReal x) {
    port->NewPath();
    for (int i = 0; i < 4; ++i) {
        PMPoint p = glyph ? glyph->Transform(points[i]) : points[i];
        p.x += x;
        if (i == 0)
            port->MoveTo(p.x, p.y);
        else
            port->LineTo(p.x, p.y);
    }
    port->Stroke();
}

class TAMarkRefTextAdornment final : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    void GetDrawPriority(uint32* priority) const override {
        if (priority)
            *priority = kBracketDrawPriority;
    }
    void Draw(const host::GraphicsData& graphics, int32 drawFlags, IComposedRunData* run,
              const GlyphRunData& glyphs) override;
};

void TAMarkRefTextAdornment::Draw(const host::GraphicsData& graphics, int32 drawFlags, IComposedRunData* run,
                                  const GlyphRunData& glyphs) {
    if ((drawFlags & kNoBracketFlags) != 0 || !graphics.port || !run)
        return;
    // A run without glyphs has no glyph to stand a bracket at.
    const int32 glyphCount = glyphs.GetGlyphCount();
    if (glyphCount == 0)
        return;
    const int32 start = run->GetTextIndex();
    const int32 count = run->GetCharCount();
    InterfacePtr<ITextModel> model(run->QueryTextModel());
    int32 threadStart = 0, threadLength = 0;
    if (!model || !model->GetThreadRange(start, &threadStart, &threadLength))
        return;
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    if (!strand)
        return;
    const InterfacePtr<ITextAttrMarkRef> value = MarkRefAt(strand.get(), start);
    if (!value || value->GetMarkChar() == 0)
        return;

    const bool startBracket = start == threadStart || EndsAt(strand.get(), start - 1, value.get());
    bool endBracket = false;
    // The run holds the thread's closing paragraph end, which the end bracket stands before.
    bool holdsThreadEnd = false;
    const int32 end = start + count;
    const int32 threadEnd = threadStart + threadLength - 1;
    if (end < threadEnd) {
        endBracket = EndsAt(strand.get(), end, value.get());
        if (!startBracket && !endBracket)
            return;
    } else if (end == threadEnd) {
        endBracket = true;
    } else {
        if (count == 1)
            return;
        endBracket = holdsThreadEnd = true;
    }

    PMReal red = 0, green = 0, blue = 0;
    if (InterfacePtr<IUIColorUtils> colors = UtilsBoss::QueryUtils<IUIColorUtils>())
        colors->GetUIColorRGB(kBracketUIColor, &red, &green, &blue);
    const PMReal height = BracketHeight(run);
    const PMReal arm = 0.2 * height;
    const bool perGlyph = static_cast<int32>(glyphs.matrices.size()) == glyphCount;
    PMReal x = run->GetXPosition();

    IGraphicsPort* port = graphics.port;
    port->GSave();
    port->SetRGBColor(red, green, blue);
    port->SetOpacity(kBracketOpacity, kFalse);
    port->SetLineWidth(kBracketLineWidth);
    port->SetLineCap(kBracketLineCap);
    port->SetLineJoin(kBracketLineJoin);
    if (startBracket) {
        const PMPoint points[4] = {{arm, -height}, {0, -height}, {0, kBracketFoot}, {arm, kBracketFoot}};
        StrokeBracket(port, points, perGlyph ? &glyphs.matrices[0] : nullptr, x);
    }
    if (endBracket) {
        const int32 glyph = holdsThreadEnd && glyphCount >= 2 ? glyphCount - 2 : glyphCount - 1;
        const PMReal width = glyphs.widths[static_cast<std::size_t>(glyph)];
        const PMPoint points[4] = {
            {width - arm, kBracketFoot}, {width, kBracketFoot}, {width, -height}, {width - arm, -height}};
        if (!perGlyph) {
            for (int32 g = 0; g < glyph; ++g)
                x += glyphs.widths[static_cast<std::size_t>(g)];
        }
        StrokeBracket(port, points, perGlyph ? &glyphs.matrices[static_cast<std::size_t>(glyph)] : nullptr,
                      x);
    }
    port->GRestore();
}

}  // namespace

std::span<const ImplementationInfo> MarkRefTextAdornmentImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kTAMarkRefTextAdornmentImpl, &host::MakeImplementation<TAMarkRefTextAdornment>},
    };
    return kImplementations;
}

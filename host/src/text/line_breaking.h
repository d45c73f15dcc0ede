#pragma once
// Reading a story's text and metrics for composition, and breaking it into lines with the
// composer's fixed metrics (host/src/text/README.md, "Stories and the composer").

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "host/attributes.h"
#include "host/composed_lines.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "paragraph_format.h"

namespace host {

constexpr PMReal kDefaultPointSize = 12;
constexpr PMReal kAdvanceFactor = 0.5;
constexpr PMReal kAutoLeadingFactor = 1.2;
constexpr PMReal kSlack = 1e-8;
// Text is read in pieces of this many units.
constexpr int32 kPieceLength = 256;

// What composition needs of each character.
struct CharMetrics {
    PMReal size = kDefaultPointSize;
    PMReal scale = 1;
    PMReal leading = -1;  // negative: automatic
};

// The main thread read forward a piece at a time. A line may be read again from its start (its
// break looked past its end), so what is let go is only what lies before the line being broken.
class TextReader {
public:
    TextReader(const ITextModel* model, int32 from) : fModel(model), fStart(from) {}

    UTF16TextChar At(int32 index) {
        while (index >= fStart + static_cast<int32>(fText.size())) {
            const std::u16string piece =
                fModel->GetText(fStart + static_cast<int32>(fText.size()), kPieceLength);
            if (piece.empty())
                return kTextChar_CR;
            fText += piece;
        }
        return fText[static_cast<std::size_t>(index - fStart)];
    }
    // Nothing before `index` is read again.
    void LetGoBefore(int32 index) {
        if (index - fStart < kPieceLength)
            return;
        fText.erase(0, static_cast<std::size_t>(index - fStart));
        fStart = index;
    }

private:
    const ITextModel* fModel;
    int32 fStart;
    std::u16string fText;
};

// The metrics that hold at an index, read run by run through the scanner: each field keeps the
// run it last read and asks again only outside it.
class MetricsReader {
public:
    explicit MetricsReader(const ITextScanner* scanner) : fScanner(scanner) {}

    CharMetrics At(int32 index) {
        CharMetrics metrics;
        for (Field& field : fFields) {
            if (index < field.from || index >= field.to)
                Read(field, index);
            if (field.known)
                metrics.*field.member = field.value;
        }
        return metrics;
    }

private:
    struct Field {
        ClassID cls;
        PMReal CharMetrics::*member;
        int32 from = 0;
        int32 to = 0;
        bool known = false;
        PMReal value = 0;
    };

    void Read(Field& field, int32 index) const {
        int32 length = 0;
        InterfacePtr<ITextAttrRealNumber> value(
            fScanner ? static_cast<ITextAttrRealNumber*>(fScanner->QueryAttributeAt(
                           index, field.cls, PMIID{ITextAttrRealNumber::kDefaultIID}, &length))
                     : nullptr);
        field.from = index;
        field.to = fScanner ? index + std::max(length, 1) : std::numeric_limits<int32>::max();
        field.known = value.get() != nullptr;
        field.value = value ? value->Get() : 0;
    }

    const ITextScanner* fScanner;
    Field fFields[3] = {{kTextAttrPointSizeBoss, &CharMetrics::size},
                        {kTextAttrXGlyphScaleBoss, &CharMetrics::scale},
                        {kTextAttrLeadBoss, &CharMetrics::leading}};
};

// The inline frames of a story: a U+FFFC is as wide as the frame anchored inline at it, and
// nothing for one anchored elsewhere or holding nothing.
class InlineFrames {
public:
    explicit InlineFrames(const UIDRef& story) : fStory(story), fOwned(story, UseDefaultIID()) {}

    // The holder of an inline frame at the index; kInvalidUID for none.
    UID HolderAt(int32 index) const {
        const UID holder = fOwned ? fOwned->GetOwnedUID(index) : kInvalidUID;
        InterfacePtr<IAnchoredObjectData> settings(fStory.GetDataBase(), holder, UseDefaultIID());
        return settings && settings->GetPosition() == 0 ? holder : kInvalidUID;
    }
    PMReal WidthAt(int32 index) const { return FrameBoundsAt(index).Width(); }
    PMReal HeightAt(int32 index) const { return FrameBoundsAt(index).Height(); }
    // Puts the holder under the column that shows its line, so that it stands on that column's
    // page, with its top-left at the point of the column's inner coordinates.
    void Place(UID holder, const UIDRef& column, const PMPoint& topLeft) const {
        const UIDRef holderRef(fStory.GetDataBase(), holder);
        InterfacePtr<ITransform> transform(holderRef, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(holderRef, UseDefaultIID());
        if (!transform || !geometry)
            return;
        MoveLayoutNode(fStory.GetDataBase(), holder, column.GetUID());
        const PMRect inner = geometry->GetInnerBounds();
        const PMMatrix place = PMMatrix::Translation(topLeft.x - inner.left, topLeft.y - inner.top);
        if (!(transform->GetInnerToParentMatrix() == place))
            transform->SetInnerToParentMatrix(place);
    }
    // The holder of a frame anchored at the index other than inline; kInvalidUID for none.
    UID AnchoredAt(int32 index) const {
        const UID holder = fOwned ? fOwned->GetOwnedUID(index) : kInvalidUID;
        InterfacePtr<IAnchoredObjectData> settings(fStory.GetDataBase(), holder, UseDefaultIID());
        InterfacePtr<IHierarchy> hierarchy(fStory.GetDataBase(), holder, UseDefaultIID());
        return settings && settings->GetPosition() != 0 && hierarchy && hierarchy->GetChildCount() > 0
                   ? holder
                   : kInvalidUID;
    }
    AnchoredSettings SettingsOf(UID holder) const {
        InterfacePtr<IAnchoredObjectData> settings(fStory.GetDataBase(), holder, UseDefaultIID());
        return settings ? settings->GetSettings() : AnchoredSettings{};
    }
    // The holder's width and height, which are its frame's.
    PMPoint SizeOf(UID holder) const {
        InterfacePtr<IGeometry> geometry(fStory.GetDataBase(), holder, UseDefaultIID());
        const PMRect inner = geometry ? geometry->GetInnerBounds() : PMRect{};
        return {inner.Width(), inner.Height()};
    }
    PMReal OffsetOf(UID holder) const {
        InterfacePtr<IAnchoredObjectData> settings(fStory.GetDataBase(), holder, UseDefaultIID());
        return settings ? settings->GetOffset().y : 0;
    }

private:
    // The bounds of the frame anchored inline at the index; empty for none.
    PMRect FrameBoundsAt(int32 index) const {
        InterfacePtr<IHierarchy> holder(fStory.GetDataBase(), HolderAt(index), UseDefaultIID());
        if (!holder || holder->GetChildCount() == 0)
            return {};
        return InnerBoundsInSpread(UIDRef(fStory.GetDataBase(), holder->GetChildUID(0)));
    }

    UIDRef fStory;
    InterfacePtr<IOwnedItemStrand> fOwned;
};

// The room the inline frames of a line take, measured from the line's top as their vertical
// offsets place them: `lift` moves the frames (and the line's text) down so that none starts
// above the line's top, `bottom` is where the lowest frame then ends.
struct InlineRoom {
    PMReal lift = 0;
    PMReal bottom = 0;
};
InlineRoom MeasureInlineRoom(TextReader& text, const InlineFrames& inlines, int32 start, int32 end);

struct LineBreak {
    int32 end = 0;
    int32 decidedBy = 0;  // the last index looked at
    PMReal height = 0;
    PMReal largestSize = 0;
    bool hasAnchors = false;  // the line holds a U+FFFC
};

// Where the pen stands after `ch` when it stood at `x` (a U+FFFC advances `inlineWidth`); a tab
// goes through TabEnd instead.
PMReal AdvanceAfter(UTF16TextChar ch, const CharMetrics& metrics, PMReal x, PMReal inlineWidth = 0);

// Where a tab at index `tab`, the pen at `x`, ends: at its stop for a left stop; for a right,
// centre or decimal stop, where the text after it up to the next tab or paragraph end ends at
// the stop, is centred on it or has its align character there (the whole text when it holds
// none). Such a stop past the line's right edge aligns at that edge; the pen never goes back.
// `lookedAt` grows to the last index read.
struct TabEnd {
    PMReal x = 0;
    TabStop stop;
};
TabEnd EndTab(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines,
              const LineSetting& setting, int32 tab, PMReal x, int32* lookedAt);

// The characters start..end of a broken line placed as the setting says, x from the column's
// left: tabs at their stops (a tab's leader with it), then the line moved right for a centred
// or right-aligned line, or its word spaces after its last tab widened to fill the measure for
// a justified one (the last line of its paragraph aligned as its alignment says).
// Composition places inline frames by it and drawing draws characters by it, so both stand
// where the line breaking measured them.
std::vector<PlacedCharacter> PlaceLine(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines,
                                       const LineSetting& setting, int32 start, int32 end);

// The line that starts at `start`, set as `setting` says: it ends after a CR, after the last
// space or hyphen that fits before the setting's right edge (trailing spaces do not count),
// else after the last character that fits, after a tab whose stop lies past that edge, or before
// a U+0016 (a table starts a line), and holds at least one character. Its height is the absolute leading of
// its first character, else 1.2 times its largest point size.
LineBreak BreakLine(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines,
                    const LineSetting& setting, int32 start, int32 end);

}  // namespace host

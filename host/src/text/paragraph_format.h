#pragma once
// The paragraph formats the composer sets lines with: alignment, indents, space before and after
// and tab stops, read from the paragraph strand (host/src/text/README.md, "Paragraph formats in
// composition").

#include <limits>

#include "host/attributes.h"
#include "host/geometry.h"
#include "host/strands.h"
#include "host/tab_stops.h"
#include "host/text_model.h"

namespace host {

// The values of the alignment attribute.
enum class ParagraphAlignment : int32 {
    kLeft = 0,
    kCentre = 1,
    kRight = 2,
    kJustifiedLastLeft = 3,
    kJustifiedLastCentred = 4,
    kJustifiedLastRight = 5,
    kJustifiedAll = 6,
    kTowardsSpine = 7,
    kAwayFromSpine = 8,
};

// Default tab stops stand this far apart, counted from the left indent.
constexpr PMReal kDefaultTabInterval = 36;

struct ParagraphFormat {
    int32 alignment = 0;
    PMReal leftIndent = 0;
    PMReal rightIndent = 0;
    PMReal firstLineIndent = 0;
    PMReal spaceBefore = 0;
    PMReal spaceAfter = 0;
    TabStopTable tabs;
};

// The paragraph format at an index: the overrides of the paragraph strand's run there, the
// defaults for what they leave out. The format is kept while the index stays inside that run.
class ParagraphReader {
public:
    explicit ParagraphReader(const ITextModel* model);

    // The reference holds until the next call.
    const ParagraphFormat& At(int32 index);

private:
    InterfacePtr<IAttributeStrand> fStrand;
    int32 fFrom = 0;
    int32 fTo = 0;
    ParagraphFormat fFormat;
};

// The index starts a paragraph: it is the text's first or follows a CR.
bool StartsParagraph(const ITextModel* model, int32 index);

// How a line is set across its column: where its first character stands and where it must end,
// from the column's left, how its text aligns there, and the stops its tabs go to. It borrows
// the stops of the format it was made from.
struct LineSetting {
    PMReal left = 0;
    PMReal right = std::numeric_limits<PMReal>::max();
    PMReal leftIndent = 0;  // default stops count from here
    // The first line of a paragraph hanging left of the left indent has a stop at that indent.
    bool hangs = false;
    int32 alignment = 0;
    const TabStopTable* tabs = nullptr;
};

// The setting of a line of the paragraph in a column `width` wide; `firstLine` for the
// paragraph's first line, which starts at the first-line indent.
LineSetting SetLine(const ParagraphFormat& format, PMReal width, bool firstLine);

// The stop a tab at `x` goes to: the first stop past x, the left indent for a hanging first
// line when that comes first, else the next default stop after the last stop.
TabStop NextTabStop(const LineSetting& setting, PMReal x);

}  // namespace host

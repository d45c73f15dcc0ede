// The composer: lays a story's main thread out in the columns of its frame list with fixed
// metrics (host/README.md), so spans and overset are the same on every machine. Point size,
// horizontal scale and leading come from the story's attribute strands through the scanner.
//
// Composition starts again at the first line whose break an edit can change: a line's break
// depends on its text and attributes up to the character where it stopped looking (the CR, or
// the first that did not fit), on the column's width and on where the line before ended. The
// lines before it stay as they are; text is read from there on, a piece at a time, and
// composition stops at the end of the last column.

#include "composer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/attributes.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/text_commands.h"
#include "host/text_container.h"
#include "host/text_model.h"

namespace host {
namespace {

constexpr PMReal kDefaultPointSize = 12;
constexpr PMReal kAdvanceFactor = 0.5;
constexpr PMReal kAutoLeadingFactor = 1.2;
constexpr PMReal kTabStep = 36;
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
    PMReal WidthAt(int32 index) const {
        InterfacePtr<IHierarchy> holder(fStory.GetDataBase(), HolderAt(index), UseDefaultIID());
        if (!holder || holder->GetChildCount() == 0)
            return 0;
        const PMRect bounds = InnerBoundsInSpread(UIDRef(fStory.GetDataBase(), holder->GetChildUID(0)));
        return bounds.Width();
    }
    // Puts the holder's top-left at the point of the column's inner coordinates.
    void Place(UID holder, const UIDRef& column, const PMPoint& topLeft) const {
        const UIDRef holderRef(fStory.GetDataBase(), holder);
        InterfacePtr<IHierarchy> hierarchy(holderRef, UseDefaultIID());
        InterfacePtr<ITransform> transform(holderRef, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(holderRef, UseDefaultIID());
        if (!hierarchy || !transform || !geometry)
            return;
        const UIDRef parent(fStory.GetDataBase(), hierarchy->GetParentUID());
        const PMPoint inSpread = InnerToSpreadMatrix(column).Transform(topLeft);
        const PMPoint inParent = InnerToSpreadMatrix(parent).Inverse().Transform(inSpread);
        const PMRect inner = geometry->GetInnerBounds();
        const PMMatrix place = PMMatrix::Translation(inParent.x - inner.left, inParent.y - inner.top);
        if (!(transform->GetInnerToParentMatrix() == place))
            transform->SetInnerToParentMatrix(place);
    }
    PMReal OffsetOf(UID holder) const {
        InterfacePtr<IAnchoredObjectData> settings(fStory.GetDataBase(), holder, UseDefaultIID());
        return settings ? settings->GetOffset().y : 0;
    }

private:
    UIDRef fStory;
    InterfacePtr<IOwnedItemStrand> fOwned;
};

PMReal AdvanceAfter(UTF16TextChar ch, const CharMetrics& metrics, PMReal x, PMReal inlineWidth = 0) {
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

struct LineBreak {
    int32 end = 0;
    int32 decidedBy = 0;  // the last index looked at
    PMReal height = 0;
    PMReal largestSize = 0;
    bool hasAnchors = false;  // the line holds a U+FFFC
};

// The line that starts at `start` in a column `width` wide: it ends after a CR, after the last
// space or hyphen that fits (trailing spaces do not count), else after the last character that
// fits, and holds at least one character. Its height is the absolute leading of its first
// character, else 1.2 times its largest point size.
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

// Places the inline frames of the line start..end whose top lies at `top` of the column.
void PlaceInlineFrames(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines,
                       const UIDRef& column, const PMRect& area, int32 start, int32 end, PMReal top) {
    PMReal x = 0;
    for (int32 i = start; i < end; ++i) {
        const UTF16TextChar ch = text.At(i);
        const bool anchor = ch == kTextChar_ObjectReplacementCharacter;
        const UID holder = anchor ? inlines.HolderAt(i) : kInvalidUID;
        if (holder != kInvalidUID)
            inlines.Place(holder, column, {area.left + x, area.top + top + inlines.OffsetOf(holder)});
        x = AdvanceAfter(ch, metrics.At(i), x, anchor ? inlines.WidthAt(i) : 0);
    }
}

// The height of a cell's text composed at `width`, and whether it overflows `limit` (a
// line fits while its top plus its largest point size does, as in a column).
struct CellTextFit {
    PMReal height = 0;
    bool overset = false;
};

CellTextFit FitCellText(const ITextModel* model, MetricsReader& metrics, const InlineFrames& inlines,
                        int32 threadID, PMReal width, PMReal limit) {
    int32 start = 0, length = 0;
    if (!model->GetThreadRangeByID(threadID, &start, &length))
        return {};
    TextReader text(model, start);
    CellTextFit fit;
    for (int32 at = start; at < start + length;) {
        const LineBreak line = BreakLine(text, metrics, inlines, at, start + length, width);
        if (fit.height + line.largestSize > limit + kSlack)
            fit.overset = true;
        fit.height += line.height;
        at = line.end;
    }
    return fit;
}

// Takes the table's frames off its rows from `fromRow` on: frames still showing earlier rows
// show those only; answers the frames left showing none (for the caller to reuse or delete).
std::vector<UID> UnshowTableRows(const UIDRef& table, int32 fromRow) {
    InterfacePtr<ITableLayout> layout(table, UseDefaultIID());
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!layout || !model)
        return {};
    IDataBase* db = table.GetDataBase();
    std::vector<UID> frames;
    for (int32 row = std::max(fromRow, 0); row < model->GetRowCount(); ++row) {
        // The last entry of a shown row is the table itself.
        for (int32 n = 0; n + 1 < layout->GetRowFrameCount(row); ++n) {
            const UID frame = layout->GetNthRowFrameUID(row, n);
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
        }
    }
    layout->ClearRowFrames(fromRow);
    std::vector<UID> spare;
    for (UID frame : frames) {
        InterfacePtr<ITableFrame> shown(db, frame, UseDefaultIID());
        GridArea area;
        if (shown && !shown->GetShownArea(&area) && area.topRow < fromRow)
            shown->Set(table.GetUID(), {area.topRow, 0, fromRow, model->GetColumnCount()}, kFalse);
        else if (shown && shown->GetShownArea(&area) && fromRow > 0)
            shown->Set(table.GetUID(), {0, 0, fromRow, model->GetColumnCount()}, kFalse);
        else
            spare.push_back(frame);
    }
    return spare;
}

// The frame is listed on a row of its table.
bool ShowsARow(const ITableFrame* frame, UID uid) {
    InterfacePtr<ITableLayout> layout(frame->GetTableModelRef(), UseDefaultIID());
    InterfacePtr<ITableModel> model(frame->GetTableModelRef(), UseDefaultIID());
    for (int32 row = 0; layout && model && row < model->GetRowCount(); ++row) {
        for (int32 n = 0; n < layout->GetRowFrameCount(row); ++n) {
            if (layout->GetNthRowFrameUID(row, n) == uid)
                return true;
        }
    }
    return false;
}

// A table row as placed in a column.
struct PlacedRow {
    int32 row = 0;
    PMReal bottom = 0;
    PMReal height = 0;
    std::vector<int32> oversetThreads;
    UID frame = kInvalidUID;
};

// Lays a table's rows out down the columns: each column showing rows gets a table frame
// (46638) as wide as the column, holding those rows.
class TablePlacer {
public:
    TablePlacer(const UIDRef& story, const ITextModel* model, MetricsReader& metrics,
                const InlineFrames& inlines, int32 index, int32 fromRow, std::vector<UID>& spare)
        : fStory(story), fModel(model), fMetrics(metrics), fInlines(inlines), fIndex(index), fSpare(spare) {
        InterfacePtr<IOwnedItemStrand> owned(story, UseDefaultIID());
        fTable = owned ? owned->GetOwnedUID(index) : kInvalidUID;
        fTableModel = InterfacePtr<ITableModel>(story.GetDataBase(), fTable, UseDefaultIID());
        fLayout = InterfacePtr<ITableLayout>(story.GetDataBase(), fTable, UseDefaultIID());
        if (fTableModel && fLayout) {
            for (UID frame : UnshowTableRows(UIDRef(story.GetDataBase(), fTable), fromRow))
                fSpare.push_back(frame);
        }
    }
    int32 Index() const { return fIndex; }

    // Places rows from `*row` at `*top` of the column while they fit; true when the table is done.
    bool PlaceRows(UID column, const PMRect& area, PMReal* top, int32* row, std::vector<PlacedRow>* lines) {
        if (!fTableModel || !fLayout)
            return true;
        const int32 rows = fTableModel->GetRowCount();
        for (; *row < rows; ++*row) {
            std::vector<int32> overset;
            const PMReal height = RowHeight(*row, area.Width(), &overset);
            if (*top + height > area.Height() + kSlack)
                return false;
            ShowRow(column, area, *top, *row, height);
            lines->push_back({*row, *top + height, height, std::move(overset), fFrame});
            *top += height;
        }
        return true;
    }

private:
    // A row is as high as its fixed height when it has one, else the largest of its minimum
    // and its cells' text; a cell spanning rows gives its text to its top row.
    PMReal RowHeight(int32 row, PMReal width, std::vector<int32>* overset) {
        const RowAttributeList& attributes = fTableModel->GetRowAttributeList(row);
        PMReal minimum = kDefaultRowMinimum, fixed = 0;
        for (const RowAttribute& a : attributes) {
            if (a.cls == kRowMinHeightAttrBoss)
                minimum = a.value;
            else if (a.cls == kRowFixedHeightAttrBoss)
                fixed = a.value;
        }
        const int32 cols = fTableModel->GetColumnCount();
        PMReal height = minimum;
        for (int32 c = 0; c < cols; ++c) {
            const GridAddress anchor = fTableModel->GetCellAnchor({row, c});
            if (anchor.row != row || anchor.col != c)
                continue;
            const GridArea cell = fTableModel->GetCellArea(anchor);
            const int32 thread = fTableModel->GetCellThread(fTableModel->GetGridID(anchor));
            if (thread < 0 || fTableModel->GetCellContentClass(anchor) != kTextCellContentBoss)
                continue;
            const PMReal cellWidth = width * (cell.rightCol - cell.leftCol) / cols;
            const CellTextFit fit = FitCellText(fModel, fMetrics, fInlines, thread, cellWidth,
                                                fixed > 0 ? fixed : std::numeric_limits<PMReal>::max());
            height = std::max(height, fit.height);
            if (fit.overset)
                overset->push_back(thread);
        }
        return fixed > 0 ? fixed : height;
    }

    // Shows the row in the column's table frame, making one (or taking one that showed the
    // table's rows in this column before) for the column's first row of the table.
    void ShowRow(UID column, const PMRect& area, PMReal top, int32 row, PMReal height) {
        IDataBase* db = fStory.GetDataBase();
        if (fColumn != column) {
            fColumn = column;
            fFirstRow = row;
            fFrameTop = top;
            fFrame = TakeFrame(column, row);
        }
        const int32 rows = fTableModel->GetRowCount();
        InterfacePtr<ITableFrame>(db, fFrame, UseDefaultIID())
            ->Set(fTable, {fFirstRow, 0, row + 1, fTableModel->GetColumnCount()},
                  fFirstRow == 0 && row + 1 == rows ? kTrue : kFalse);
        InterfacePtr<IGeometry>(db, fFrame, UseDefaultIID())
            ->SetInnerBounds({area.left, area.top + fFrameTop, area.right, area.top + top + height});
        fLayout->AddRowFrame(row, fFrame);
    }

    UID TakeFrame(UID column, int32 row) {
        IDataBase* db = fStory.GetDataBase();
        // The frame already showing the rows before this one in this column goes on.
        if (row > 0) {
            for (int32 n = 0; n + 1 < fLayout->GetRowFrameCount(row - 1); ++n) {
                const UID frame = fLayout->GetNthRowFrameUID(row - 1, n);
                InterfacePtr<IHierarchy> node(db, frame, UseDefaultIID());
                if (node && node->GetParentUID() == column) {
                    GridArea shown;
                    InterfacePtr<ITableFrame>(db, frame, UseDefaultIID())->GetShownArea(&shown);
                    fFirstRow = shown.topRow;
                    fFrameTop = InterfacePtr<IGeometry>(db, frame, UseDefaultIID())->GetInnerBounds().top -
                                InterfacePtr<IGeometry>(db, column, UseDefaultIID())->GetInnerBounds().top;
                    return frame;
                }
            }
        }
        for (auto spare = fSpare.begin(); spare != fSpare.end(); ++spare) {
            InterfacePtr<IHierarchy> node(db, *spare, UseDefaultIID());
            InterfacePtr<ITableFrame> shows(db, *spare, UseDefaultIID());
            if (node && node->GetParentUID() == column && shows && shows->GetTableModelUID() == fTable) {
                const UID frame = *spare;
                fSpare.erase(spare);
                return frame;
            }
        }
        return NewLayoutNode(db, column, kTableLayoutFrameBoss, {});
    }

    static constexpr PMReal kDefaultRowMinimum = 3;

    UIDRef fStory;
    const ITextModel* fModel;
    MetricsReader& fMetrics;
    const InlineFrames& fInlines;
    int32 fIndex;
    UID fTable = kInvalidUID;
    InterfacePtr<ITableModel> fTableModel;
    InterfacePtr<ITableLayout> fLayout;
    // Frames that showed rows being laid out again, for reuse in their columns.
    std::vector<UID>& fSpare;
    UID fColumn = kInvalidUID;
    UID fFrame = kInvalidUID;
    int32 fFirstRow = 0;
    PMReal fFrameTop = 0;
};

}  // namespace

// Where composition starts again: in entry `column` of the frame list after its first `lines`
// lines (column == the number of entries: after the last one, at the end of the composed text).
struct Composition::Restart {
    std::size_t column = 0;
    std::size_t lines = 0;
};

void Composition::Damage(int32 from, int32 row) {
    from = std::max(from, 0);
    row = std::max(row, 0);
    if (from < fDamage)
        fDamageRow = row;
    else if (from == fDamage)
        fDamageRow = std::min(fDamageRow, row);
    fDamage = std::min(fDamage, from);
}

bool Composition::IsCellTextOverset(int32 threadID) const {
    for (const Column& column : fColumns) {
        for (const Line& line : column.lines) {
            if (std::find(line.oversetThreads.begin(), line.oversetThreads.end(), threadID) !=
                line.oversetThreads.end())
                return true;
        }
    }
    return false;
}

std::vector<UID> Composition::UnshowRowsFrom(const UIDRef& story, const Restart& restart) const {
    // The first dropped row of each table, and the frames that showed dropped rows.
    std::vector<std::pair<int32, int32>> firstRows;
    std::vector<UID> showed;
    for (std::size_t n = restart.column; n < fColumns.size(); ++n) {
        const std::vector<Line>& lines = fColumns[n].lines;
        for (std::size_t k = n == restart.column ? restart.lines : 0; k < lines.size(); ++k) {
            if (lines[k].row < 0)
                continue;
            showed.push_back(lines[k].frame);
            const auto known = std::find_if(firstRows.begin(), firstRows.end(),
                                            [&](const auto& t) { return t.first == lines[k].start; });
            if (known == firstRows.end())
                firstRows.emplace_back(lines[k].start, lines[k].row);
        }
    }
    InterfacePtr<IOwnedItemStrand> owned(story, UseDefaultIID());
    std::vector<UID> spare;
    for (const auto& [index, row] : firstRows) {
        const UID table = owned ? owned->GetOwnedUID(index) : kInvalidUID;
        for (UID frame : UnshowTableRows(UIDRef(story.GetDataBase(), table), row))
            spare.push_back(frame);
    }
    // Frames that showed rows gone from the table since are listed on no row any more.
    for (UID frame : showed) {
        InterfacePtr<ITableFrame> shown(story.GetDataBase(), frame, UseDefaultIID());
        if (shown && std::find(spare.begin(), spare.end(), frame) == spare.end() &&
            !ShowsARow(shown.get(), frame))
            spare.push_back(frame);
    }
    return spare;
}

void Composition::DamageFromColumn(int32 n) {
    Damage(n >= 0 && static_cast<std::size_t>(n) < fColumns.size()
               ? fColumns[static_cast<std::size_t>(n)].start
               : fEnd);
}

void Composition::GetColumnText(int32 n, int32* start, int32* span) const {
    if (n >= 0 && static_cast<std::size_t>(n) < fColumns.size()) {
        const Column& column = fColumns[static_cast<std::size_t>(n)];
        *start = column.start;
        *span = column.end - column.start;
        return;
    }
    // Entries after the one where the text ended hold nothing.
    *start = n >= 0 ? fEnd : 0;
    *span = 0;
}

int32 Composition::FirstDamagedColumn() const {
    return IsDamaged() ? static_cast<int32>(FindRestart().column) : -1;
}

Composition::Restart Composition::FindRestart() const {
    // An update that stopped early goes on after its last entry unless an edit came before.
    if (fContinues && (fDamage > fEnd || (fDamage == fEnd && fDamageRow >= fEndRow)))
        return {fColumns.size(), 0};
    return FindDamagedLine();
}

int32 Composition::ColumnOfIndex(int32 index) const {
    for (std::size_t n = 0; n < fColumns.size(); ++n) {
        if (index >= fColumns[n].start && index < fColumns[n].end)
            return static_cast<int32>(n);
    }
    return -1;
}

bool Composition::FindLine(int32 index, const PMRect& area, ComposedLine* line) const {
    const int32 n = ColumnOfIndex(index);
    if (n < 0)
        return false;
    const Column& column = fColumns[static_cast<std::size_t>(n)];
    const auto after = std::upper_bound(column.lines.begin(), column.lines.end(), index,
                                        [](int32 i, const Line& l) { return i < l.start; });
    if (after == column.lines.begin())
        return false;
    const Line& found = *(after - 1);
    const int32 end = after == column.lines.end() ? column.end : after->start;
    const PMReal top = found.bottom - found.height;
    *line = {n,
             found.start,
             end - found.start,
             area.top + top,
             area.top + top + found.ascent,
             area.top + found.bottom,
             found.descent};
    return true;
}

bool Composition::GetColumnLines(int32 n, PMReal* top, PMReal* baseline) const {
    if (n < 0 || static_cast<std::size_t>(n) >= fColumns.size() ||
        fColumns[static_cast<std::size_t>(n)].lines.empty())
        return false;
    const std::vector<Line>& lines = fColumns[static_cast<std::size_t>(n)].lines;
    *top = lines.front().bottom - lines.front().height;
    *baseline = lines.back().bottom - lines.back().height + lines.back().ascent;
    return true;
}

// The first line, or line tried that did not fit, that the damaged index decided. Within a
// column these indexes only grow (a line starts no later than where the one before stopped
// looking, and looks at least as far, being no further along its column), so both searches
// halve; across columns of other widths they need not, hence the running largest.
Composition::Restart Composition::FindDamagedLine() const {
    const auto column = std::partition_point(fColumns.begin(), fColumns.end(),
                                             [this](const Column& c) { return c.reach < fDamage; });
    if (column == fColumns.end())
        return {fColumns.size(), 0};
    const auto line = std::partition_point(column->lines.begin(), column->lines.end(),
                                           [this](const Line& l) { return l.decidedBy < fDamage; });
    Restart restart{static_cast<std::size_t>(column - fColumns.begin()),
                    static_cast<std::size_t>(line - column->lines.begin())};
    // Inside a table the rows before the damaged one stay as they are.
    auto before = [this](const Line& l) {
        return l.start < fDamage || (l.start == fDamage && l.row < fDamageRow);
    };
    while (fDamageRow > 0 && restart.column < fColumns.size()) {
        const Column& at = fColumns[restart.column];
        while (restart.lines < at.lines.size() && before(at.lines[restart.lines]))
            ++restart.lines;
        // Stopped at a row, or at the end of a column that ended before the damaged row.
        if (restart.lines < at.lines.size() || (at.end == fDamage && at.endRow == fDamageRow) ||
            at.end != fDamage)
            break;
        restart = {restart.column + 1, 0};
    }
    return restart;
}

void Composition::Update(const UIDRef& story, int32 throughColumn) {
    if (!IsDamaged())
        return;
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!model || !frames)
        return;
    Restart restart = FindRestart();
    const int32 count = frames->GetFrameCount();
    // The entries before the restart are the list's own unless the list changed unmarked.
    if (restart.column < fColumns.size() &&
        (static_cast<int32>(restart.column) >= count ||
         frames->GetNthFrameUID(static_cast<int32>(restart.column)) != fColumns[restart.column].uid)) {
        restart = {};
    }
    // Table frames off their rows, kept for their columns' tables until composition is done.
    std::vector<UID> spare = UnshowRowsFrom(story, restart);
    if (restart.column == 0 && restart.lines == 0) {
        fColumns.clear();
        fEnd = 0;
        fEndRow = 0;
    }
    int32 position = fEnd;
    int32 row = fEndRow;  // the next row to place when position is at a table
    PMReal top = 0;
    if (restart.column < fColumns.size()) {
        Column& kept = fColumns[restart.column];
        position = restart.lines < kept.lines.size() ? kept.lines[restart.lines].start : kept.end;
        row = restart.lines < kept.lines.size() ? std::max(kept.lines[restart.lines].row, 0) : kept.endRow;
        top = restart.lines > 0 ? kept.lines[restart.lines - 1].bottom : 0;
        kept.lines.resize(restart.lines);
        kept.refusedDecidedBy = -1;
        fColumns.resize(restart.column + 1);
    }

    const int32 end = model->GetPrimaryStoryThreadSpan();
    InterfacePtr<ITextScanner> scanner(story, UseDefaultIID());
    TextReader text(model.get(), position);
    MetricsReader metrics(scanner.get());
    const InlineFrames inlines(story);
    std::optional<TablePlacer> table;
    auto n = static_cast<int32>(restart.column);
    for (; n < count && n <= throughColumn && position < end; ++n) {
        if (static_cast<std::size_t>(n) == fColumns.size()) {
            fColumns.push_back({frames->GetNthFrameUID(n), position, position, {}, -1, -1, 0});
            top = 0;
        }
        Column& column = fColumns.back();
        InterfacePtr<ITextFrameColumn> frame(story.GetDataBase(), column.uid, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(frame.get(), UseDefaultIID());
        const PMRect area = geometry ? geometry->GetInnerBounds() : PMRect{};
        // An entry that is no column takes nothing, wherever the text then stands.
        if (!frame)
            column.refusedDecidedBy = position;
        // A line is placed only when its bottom fits.
        while (frame && position < end) {
            text.LetGoBefore(position);
            if (text.At(position) == kTextChar_Table) {
                if (!table || table->Index() != position)
                    table.emplace(story, model.get(), metrics, inlines, position, row, spare);
                std::vector<PlacedRow> placed;
                const bool done = table->PlaceRows(column.uid, area, &top, &row, &placed);
                for (PlacedRow& r : placed)
                    column.lines.push_back({position, position, r.bottom, r.height, 0, 0, r.row,
                                            std::move(r.oversetThreads), r.frame});
                if (!done) {
                    column.refusedDecidedBy = position;
                    break;
                }
                ++position;
                row = 0;
                continue;
            }
            const LineBreak line = BreakLine(text, metrics, inlines, position, end, area.Width());
            const PMReal bottom = top + line.height;
            // A line is placed when its descent fits; the leading below it need not.
            if (top + (kAscentFactor + kDescentFactor) * line.largestSize > area.Height() + kSlack) {
                column.refusedDecidedBy = line.decidedBy;
                break;
            }
            column.lines.push_back({position,
                                    line.decidedBy,
                                    bottom,
                                    line.height,
                                    kAscentFactor * line.largestSize,
                                    kDescentFactor * line.largestSize,
                                    -1,
                                    {},
                                    kInvalidUID});
            if (line.hasAnchors)
                PlaceInlineFrames(text, metrics, inlines, UIDRef(story.GetDataBase(), column.uid), area,
                                  position, line.end, top);
            top = bottom;
            position = line.end;
        }
        column.end = position;
        column.endRow = row;
        const int32 before = fColumns.size() > 1 ? fColumns[fColumns.size() - 2].reach : -1;
        const int32 last = column.lines.empty() ? -1 : column.lines.back().decidedBy;
        column.reach = std::max({before, last, column.refusedDecidedBy});
    }
    table.reset();
    for (UID frame : spare) {
        if (story.GetDataBase()->IsValidUID(frame))
            DeleteLayoutNode(story.GetDataBase(), frame);
    }
    fEnd = position;
    fEndRow = row;
    fOverset = position < end;
    // Stopped before the last entry with text left: the next update goes on from there.
    fContinues = n < count && position < end;
    fDamage = fContinues ? position : kUndamaged;
    fDamageRow = fContinues ? row : 0;
}

void DamageStory(const UIDRef& story, int32 from) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    // Text of a cell damages its table from the cell's row on.
    if (model && from >= model->GetPrimaryStoryThreadSpan()) {
        InterfacePtr<ITextContainer> container(model->QueryTextContainer(from, 0, 0));
        InterfacePtr<ICellTextData> cell(container.get(), UseDefaultIID());
        if (cell && cell->GetTableUID() != kInvalidUID)
            DamageTable(UIDRef(story.GetDataBase(), cell->GetTableUID()), cell->GetAnchorRow());
        return;
    }
    if (InterfacePtr<IFrameList> frames(story, UseDefaultIID()); frames)
        frames->GetComposition().Damage(from);
}

void DamageTable(const UIDRef& table, int32 row) {
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    const UIDRef story = model ? model->GetTextModelRef() : kInvalidUIDRef;
    InterfacePtr<IOwnedItemStrand> owned(story, UseDefaultIID());
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    const int32 index = owned ? owned->GetOwnedIndex(table.GetUID()) : -1;
    if (frames && index >= 0)
        frames->GetComposition().Damage(index, row);
}

void DamageColumn(const UIDRef& column) {
    InterfacePtr<ITextFrameColumn> frame(column, UseDefaultIID());
    InterfacePtr<IFrameList> frames(frame ? frame->GetTextModelRef() : kInvalidUIDRef, UseDefaultIID());
    if (!frames)
        return;
    const int32 n = frames->GetFrameIndex(column.GetUID());
    if (n >= 0)
        frames->GetComposition().DamageFromColumn(n);
}

Composition* UpdatedComposition(const UIDRef& story) {
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!frames)
        return nullptr;
    frames->GetComposition().Update(story);
    return &frames->GetComposition();
}

bool ComposeFirstDamagedFrame(const UIDRef& story) {
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!frames || !frames->IsDamaged())
        return false;
    Composition& composition = frames->GetComposition();
    // The last entry of the frame list in the same text frame as the first damaged one.
    auto textFrameOf = [&](int32 n) {
        InterfacePtr<IHierarchy> column(story.GetDataBase(), frames->GetNthFrameUID(n), UseDefaultIID());
        return column ? column->GetParentUID() : kInvalidUID;
    };
    int32 last = std::max(composition.FirstDamagedColumn(), 0);
    const UID textFrame = textFrameOf(last);
    while (last + 1 < frames->GetFrameCount() && textFrame != kInvalidUID &&
           textFrameOf(last + 1) == textFrame)
        ++last;
    composition.Update(story, last);
    return true;
}

void GetComposedText(const UIDRef& story, UID column, int32* start, int32* span) {
    *start = 0;
    *span = 0;
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    const int32 n = frames ? frames->GetFrameIndex(column) : -1;
    if (n < 0)
        return;
    Composition& composition = frames->GetComposition();
    composition.Update(story);
    composition.GetColumnText(n, start, span);
}

}  // namespace host

// The composer: lays a story's main thread out in the columns of its frame list with fixed
// metrics (host/src/text/README.md), so spans and overset are the same on every machine. Point
// size, horizontal scale and leading come from the story's attribute strands through the scanner.
//
// Composition starts again at the first line whose break an edit can change: a line's break
// depends on its text and attributes up to the character where it stopped looking (the CR, or
// the first that did not fit), on the column's width and on where the line before ended. The
// lines before it stay as they are; text is read from there on, a piece at a time, and
// composition stops at the end of the last column.
// A table's rows are lines of their own, placed by the table layout (table_composition.h).

#include "composer.h"

#include "anchored_placement.h"
#include "line_breaking.h"
#include "paragraph_format.h"
#include "table_composition.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/attributes.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/layout_limits.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/text_commands.h"
#include "host/text_container.h"
#include "host/text_model.h"

namespace host {
namespace {

// The line's ascent, descent and height. With automatic leading, a line makes room for its
// inline frames: its baseline goes down to the lowest frame's bottom (so a frame placed at the
// line's top stands on the baseline) and below any frame an offset lifts over the line's top.
struct LineExtent {
    PMReal ascent = 0;
    PMReal descent = 0;
    PMReal height = 0;
    PMReal lift = 0;  // of the inline frames, below the line's top
};

LineExtent MeasureLine(TextReader& text, const InlineFrames& inlines, const LineBreak& line, int32 start,
                       bool autoLeading) {
    LineExtent extent{kAscentFactor * line.largestSize, kDescentFactor * line.largestSize, line.height, 0};
    if (!line.hasAnchors || !autoLeading)
        return extent;
    const InlineRoom room = MeasureInlineRoom(text, inlines, start, line.end);
    const PMReal ascent = std::max(extent.ascent, room.bottom);
    extent.lift = room.lift;
    extent.height += ascent - extent.ascent;
    extent.ascent = ascent;
    return extent;
}

// What the anchors of a column stand among, in its inner coordinates: its text frame, and the
// page that holds the column (the text frame again for a column on no page).
AnchorSurroundings SurroundingsOf(const UIDRef& column, const PMRect& area) {
    IDataBase* db = column.GetDataBase();
    const PMMatrix toColumn = InnerToSpreadMatrix(column).Inverse();
    InterfacePtr<IHierarchy> hierarchy(column, UseDefaultIID());
    const UID frame = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    AnchorSurroundings at;
    at.column = area;
    at.textFrame =
        frame != kInvalidUID ? toColumn.TransformBounds(InnerBoundsInSpread(UIDRef(db, frame))) : area;
    const UID page = ItemHolderUID(column);
    at.page = page != kInvalidUID && page != hierarchy->GetSpreadUID()
                  ? toColumn.TransformBounds(InnerBoundsInSpread(UIDRef(db, page)))
                  : at.textFrame;
    return at;
}

// Places the frames anchored in the line start..end, set as `setting` says, whose text's top
// lies at `top` of the column and its baseline at `baseline`: inline frames at their characters,
// the others where their settings put them.
void PlaceInlineFrames(TextReader& text, MetricsReader& metrics, const InlineFrames& inlines,
                       const LineSetting& setting, const UIDRef& column, const PMRect& area, int32 start,
                       int32 end, PMReal top, PMReal baseline) {
    std::optional<AnchorSurroundings> around;
    for (const PlacedCharacter& c : PlaceLine(text, metrics, inlines, setting, start, end)) {
        if (c.ch != kTextChar_ObjectReplacementCharacter)
            continue;
        if (const UID holder = inlines.HolderAt(c.index); holder != kInvalidUID) {
            inlines.Place(holder, column, {area.left + c.x, area.top + top + inlines.OffsetOf(holder)});
            continue;
        }
        const UID anchored = inlines.AnchoredAt(c.index);
        if (anchored == kInvalidUID)
            continue;
        if (!around)
            around = SurroundingsOf(column, area);
        around->x = area.left + c.x;
        around->lineTop = area.top + top;
        around->baseline = area.top + baseline;
        inlines.Place(anchored, column,
                      AnchoredFrameTopLeft(inlines.SettingsOf(anchored), inlines.SizeOf(anchored), *around));
    }
}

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

std::vector<Composition::LineSpan> Composition::LinesOf(int32 n) const {
    std::vector<LineSpan> spans;
    if (n < 0 || static_cast<std::size_t>(n) >= fColumns.size())
        return spans;
    const Column& column = fColumns[static_cast<std::size_t>(n)];
    for (std::size_t k = 0; k < column.lines.size(); ++k) {
        const Line& line = column.lines[k];
        const int32 end = k + 1 < column.lines.size() ? column.lines[k + 1].start : column.end;
        // A table's rows share its index; each stands for the table character alone.
        spans.push_back({line.start, line.row >= 0 ? line.start + 1 : end, line.bottom - line.height,
                         line.ascent, line.bottom, line.row});
    }
    return spans;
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
    ParagraphReader paragraphs(model.get());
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
            // A paragraph's first line stands below the space after the paragraph before and its
            // own space before, unless it starts the column.
            const bool firstLine = StartsParagraph(model.get(), position);
            const PMReal spaceAfter = firstLine && position > 0 && !column.lines.empty()
                                          ? paragraphs.At(position - 1).spaceAfter
                                          : 0;
            const ParagraphFormat& format = paragraphs.At(position);
            const PMReal space = firstLine && !column.lines.empty() ? spaceAfter + format.spaceBefore : 0;
            const LineSetting setting = SetLine(format, area.Width(), firstLine);
            LineBreak line = BreakLine(text, metrics, inlines, setting, position, end);
            // What decided a line decided the lines after it in the column too, however far a
            // tab's text looked ahead.
            if (!column.lines.empty())
                line.decidedBy = std::max(line.decidedBy, column.lines.back().decidedBy);
            const LineExtent extent =
                MeasureLine(text, inlines, line, position, metrics.At(position).leading < 0);
            const PMReal lineTop = top + space;
            const PMReal bottom = lineTop + extent.height;
            // A line is placed when its descent fits; the leading below it need not.
            if (lineTop + extent.ascent + extent.descent > area.Height() + kSlack) {
                column.refusedDecidedBy = line.decidedBy;
                break;
            }
            column.lines.push_back({position,
                                    line.decidedBy,
                                    bottom,
                                    extent.height,
                                    extent.ascent,
                                    extent.descent,
                                    -1,
                                    {},
                                    kInvalidUID});
            if (line.hasAnchors)
                PlaceInlineFrames(text, metrics, inlines, setting, UIDRef(story.GetDataBase(), column.uid),
                                  area, position, line.end, lineTop + extent.lift, lineTop + extent.ascent);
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
    if (InterfacePtr<ITextModel> model(story, UseDefaultIID()); model) {
        DamageStory(model.get(), from);
        return;
    }
    if (InterfacePtr<IFrameList> frames(story, UseDefaultIID()); frames)
        frames->GetComposition().Damage(from);
}

void DamageStory(const ITextModel* model, int32 from) {
    // Text of a cell damages its table from the cell's row on.
    if (from >= model->GetPrimaryStoryThreadSpan()) {
        InterfacePtr<ITextContainer> container(model->QueryTextContainer(from, 0, 0));
        InterfacePtr<ICellTextData> cell(container.get(), UseDefaultIID());
        if (cell && cell->GetTableUID() != kInvalidUID)
            DamageTable(UIDRef(model->GetStoryRef().GetDataBase(), cell->GetTableUID()),
                        cell->GetAnchorRow());
        return;
    }
    if (InterfacePtr<IFrameList> frames(model, UseDefaultIID()); frames)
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

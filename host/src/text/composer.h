#pragma once
// The composer: lays a story's main thread out in the columns of its frame list with fixed metrics
// (host/src/text/README.md, "Stories and the composer"). Edits mark where the text first changed;
// composition starts again at the first line that change can move and stops at the end of the last
// column, so text past it is never laid out.

#include <limits>
#include <vector>

#include "host/composed_text.h"
#include "host/database.h"
#include "host/geometry.h"

class ITextModel;

namespace host {

// A line's ascent and descent are these parts of its largest point size (a run's, of its own).
constexpr PMReal kAscentFactor = 0.8;
constexpr PMReal kDescentFactor = 0.2;

// How a story's main thread lies in its columns as last composed, and where it has changed
// since. The story's frame list holds it; it is not stored with the document.
class Composition {
public:
    // The text from `from` on is to be laid out again (the earliest mark stands); for `from`
    // at a table's U+0016, from its row `row` on.
    void Damage(int32 from, int32 row = 0);
    // The text from where the frame list's n-th column started when last composed is to be
    // laid out again: the list or that column's bounds changed there.
    void DamageFromColumn(int32 n);
    bool IsDamaged() const { return fDamage != kUndamaged; }
    // Lays out what the damage calls for, up to the end of the frame list's entry
    // `throughColumn` (all of them by default); `story` is the story that holds this
    // composition. Stopped early, the text after that entry stays damaged.
    void Update(const UIDRef& story, int32 throughColumn = std::numeric_limits<int32>::max());
    // Text remains after the last column (as last composed).
    bool IsOverset() const { return fOverset; }
    // The text of the cell with that thread does not fit its fixed-height row (as last composed).
    bool IsCellTextOverset(int32 threadID) const;
    // The text start and span of the frame list's n-th column (as last composed).
    void GetColumnText(int32 n, int32* start, int32* span) const;
    // The frame-list index of the column where composition would start again; -1 when nothing
    // is damaged.
    int32 FirstDamagedColumn() const;
    // The frame-list index of the column showing the index (as last composed); -1 for none.
    int32 ColumnOfIndex(int32 index) const;
    // The line holding the index (as last composed), with `area` the inner bounds of that
    // line's column; false when no line holds it.
    bool FindLine(int32 index, const PMRect& area, ComposedLine* line) const;
    // Where the n-th column's lines lie: from the first one's top to the last one's baseline;
    // false for a column without lines.
    bool GetColumnLines(int32 n, PMReal* top, PMReal* baseline) const;
    // A line of the frame-list entry n as last composed, in its column: a line of text
    // (row -1) or a table row (the row of the table whose U+0016 is at `start`).
    struct LineSpan {
        int32 start = 0;
        int32 end = 0;
        PMReal top = 0;
        PMReal ascent = 0;
        PMReal bottom = 0;
        int32 row = -1;
    };
    std::vector<LineSpan> LinesOf(int32 n) const;

private:
    static constexpr int32 kUndamaged = std::numeric_limits<int32>::max();

    // A placed line: its start, its bottom in its column, and the last index whose character
    // or attributes decided where it ends (a break looks past the line's end).
    struct Line {
        int32 start = 0;
        int32 decidedBy = 0;
        PMReal bottom = 0;
        PMReal height = 0;
        PMReal ascent = 0;
        PMReal descent = 0;
        // For a table row (its table's U+0016 at `start`): the row; -1 for a line of text.
        int32 row = -1;
        // The threads of the row's cells whose text does not fit its fixed height.
        std::vector<int32> oversetThreads;
        UID frame = kInvalidUID;  // the table frame showing the row
    };
    // One entry of the frame list as composition passed it.
    struct Column {
        UID uid = kInvalidUID;
        int32 start = 0;
        int32 end = 0;
        std::vector<Line> lines;
        // The last index that decided the line tried after these that did not fit (for an
        // entry that is no column, the index it was passed at); -1 when the text ended first.
        int32 refusedDecidedBy = -1;
        // The largest index that decided anything in this column or an earlier one.
        int32 reach = -1;
        // When the column ended inside a table: the row to place next.
        int32 endRow = 0;
    };
    struct Restart;

    Restart FindRestart() const;
    Restart FindDamagedLine() const;
    // Takes the table frames off the rows of the entries' lines from `restart` on; answers the
    // frames left showing no row.
    std::vector<UID> UnshowRowsFrom(const UIDRef& story, const Restart& restart) const;

    // The entries of the frame list up to the one where the text ended or the last one.
    std::vector<Column> fColumns;
    // Where composition stopped: the main thread's length unless the story is overset.
    int32 fEnd = 0;
    bool fOverset = false;
    // The first index changed since the last composition; a new story is composed whole.
    int32 fDamage = 0;
    // With fDamage at a table's U+0016: the first of its rows to lay out again.
    int32 fDamageRow = 0;
    // With fEnd at a table's U+0016: the row composition stopped before.
    int32 fEndRow = 0;
    // The last update stopped after an entry with text left (fDamage is where it stopped).
    bool fContinues = false;
};

// Marks the story's text from `from` on to be composed again.
void DamageStory(const UIDRef& story, int32 from = 0);
// The same for the story whose text model is at hand (the model itself, its strands).
void DamageStory(const ITextModel* model, int32 from);
// Marks a table to be composed again from its row `row` on.
void DamageTable(const UIDRef& table, int32 row);
// Marks the text of a column's story from that column's text on (its bounds changed).
void DamageColumn(const UIDRef& column);
// The story's composition, composed first where needed; null for an object without frame list.
Composition* UpdatedComposition(const UIDRef& story);
// Composes the damaged text of the story's first damaged frame (its columns), not past it;
// false when nothing was damaged.
bool ComposeFirstDamagedFrame(const UIDRef& story);
// The text start and span of a column of the story, composing first where needed; 0 and 0
// for a column that is not in the story's frame list.
void GetComposedText(const UIDRef& story, UID column, int32* start, int32* span);

}  // namespace host

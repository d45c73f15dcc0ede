#pragma once
// Laying tables out for the composer: row heights from row attributes and cell text, rows placed
// down the columns in table frames (host/src/text/README.md, "Stories and the composer").

#include <limits>
#include <vector>

#include "host/layout.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "line_breaking.h"
#include "paragraph_format.h"

namespace host {

// The height of a cell's text composed at `width`, and whether it overflows `limit` (a
// line fits while its top plus its largest point size does, as in a column).
struct CellTextFit {
    PMReal height = 0;
    bool overset = false;
};

CellTextFit FitCellText(const ITextModel* model, MetricsReader& metrics, const InlineFrames& inlines,
                        int32 threadID, PMReal width, PMReal limit);

// Breaks the text of the cell with that thread into lines at `width`, set with their paragraphs'
// indents, alignment and tab stops, top down from the cell's top: `visit(text, line start, line,
// line top, setting)` for each. Row heights and drawing both take the cell's lines from here.
template <class Visit>
void BreakCellText(const ITextModel* model, MetricsReader& metrics, const InlineFrames& inlines,
                   int32 threadID, PMReal width, Visit&& visit) {
    int32 start = 0, length = 0;
    if (!model->GetThreadRangeByID(threadID, &start, &length))
        return;
    ParagraphReader paragraphs(model);
    TextReader text(model, start);
    PMReal top = 0;
    for (int32 at = start; at < start + length;) {
        const LineSetting setting = SetLine(paragraphs.At(at), width, StartsParagraph(model, at));
        const LineBreak line = BreakLine(text, metrics, inlines, setting, at, start + length);
        visit(text, at, line, top, setting);
        top += line.height;
        at = line.end;
    }
}

// Takes the table's frames off its rows from `fromRow` on: frames still showing earlier rows
// show those only; answers the frames left showing none (for the caller to reuse or delete).
std::vector<UID> UnshowTableRows(const UIDRef& table, int32 fromRow);

// The frame is listed on a row of its table.
bool ShowsARow(const ITableFrame* frame, UID uid);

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

}  // namespace host

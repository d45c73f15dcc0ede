// Tables: the grid and its cells, the frames showing each row, table frames, and the ranges
// of cell text in the anchoring story.

#include "host/tables.h"

#include <algorithm>
#include <vector>

#include "host/layout.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/uid_vector.h"
#include "text/composer.h"

namespace host {
namespace {

// Keeps a table inside a text story: cells on a grid, their text in threads of that story, and the
// frames that show the rows. The model holds cell records and a grid of indices into them, so a
// merged cell is one record named by several positions. NewTable inserts the table character, sets
// up the model and hands out threads; ShowTableRows makes a frame in a column and records it per
// row. Row edits move the cell areas first, rebuild the grid from them, then shift the recorded
// frames. Model and layout share one object.
struct Cell {
    GridArea area;
    // Stays the same while row edits move the area. kInvalidGridID marks a record whose cell was
    // merged away or deleted.
    GridID id = kInvalidGridID;
    // ID of the story thread holding the cell's text, -1 until one is given.
    int32 thread = -1;
    ClassID content = kTextCellContentBoss;
    // Belongs to the cell: the model deletes it when the cell goes away or its content is
    // replaced.
    UID contentObject = kInvalidUID;
};

// A new, empty content object of a cell content class; kInvalidUID for any other class.
UID NewCellContent(IDataBase* db, ClassID content) {
    // Graphic content is a layout node, created here without a parent.
    if (content == kGraphicCellContentBoss)
        return NewLayoutNode(db, kInvalidUID, content, {});
    return content == kTextCellContentBoss ? db->NewUID(content) : kInvalidUID;
}

// An object with a hierarchy has to go through DeleteLayoutNode; others are just taken out of the
// database. Invalid or already deleted UIDs are skipped, so records without content can be passed
// in.
void DeleteCellContent(IDataBase* db, UID content) {
    if (content == kInvalidUID || !db->IsValidUID(content))
        return;
    if (InterfacePtr<IHierarchy>(db, content, UseDefaultIID()))
        DeleteLayoutNode(db, content);
    else
        db->DeleteUID(content);
}

// A copy of a content object with what it holds.
UID CopyContentObject(IDataBase* db, UID content) {
    if (content == kInvalidUID || !db->IsValidUID(content))
        return kInvalidUID;
    // The text content class binds no interfaces in RegisterTableClasses, so for it a new object
    // of the same class is a full copy. A layout node has to be duplicated instead.
    if (InterfacePtr<IHierarchy>(db, content, UseDefaultIID()))
        return DuplicateDetachedNode(db, content);
    return db->NewUID(db->GetClass(content));
}

// The table's data. Areas are half open: a cell at row 2, column 1 that spans two rows has the
// area {2, 1, 4, 2}. fGrid maps positions, row by row, to records in fCells, so it has to be
// rebuilt whenever the number of rows changes.
class TableModel final : public CPMUnknown<ITableModel> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetRowCount() const override { return fRows; }
    int32 GetColumnCount() const override { return fCols; }
    int32 GetHeaderRowCount() const override { return fHeaderRows; }
    int32 GetFooterRowCount() const override { return fFooterRows; }
    // The story is kept as a UID and looked up in the table's own database, so table and story
    // have to share one.
    UIDRef GetTextModelRef() const override { return UIDRef(GetBoss()->GetDataBase(), fStory); }
    GridArea GetTotalArea() const override { return {0, 0, fRows, fCols}; }
    RowRange GetHeaderRows() const override { return {0, fHeaderRows}; }
    // Ranges are a start and a count. With 10 rows, 2 of them header and 1 footer, the header is
    // {0, 2}, the body {2, 7} and the footer {9, 1}.
    RowRange GetBodyRows() const override { return {fHeaderRows, fRows - fHeaderRows - fFooterRows}; }
    RowRange GetFooterRows() const override { return {fRows - fFooterRows, fFooterRows}; }
    RowRange GetTotalRows() const override { return {0, fRows}; }
    ColRange GetTotalCols() const override { return {0, fCols}; }

    UID GetFrameUID() const override {
        InterfacePtr<ITableLayout> layout(this, UseDefaultIID());
        // Leading rows may have no frame, so the search runs on to the first row that has one.
        for (int32 row = 0; layout && row < fRows; ++row) {
            if (UID frame = layout->GetFirstRowFrameUID(row); frame != kInvalidUID)
                return frame;
        }
        return kInvalidUID;
    }

    // Answers just for the cell's top-left position. A position further inside a merged cell, or
    // outside the table, gives a default area, so go through GetCellAnchor first when the position
    // may not be the anchor.
    GridArea GetCellArea(const GridAddress& anchor) const override {
        const Cell* cell = CellAt(anchor);
        return cell && cell->area.topRow == anchor.row && cell->area.leftCol == anchor.col ? cell->area
                                                                                           : GridArea{};
    }
    GridAddress GetCellAnchor(const GridAddress& at) const override {
        const Cell* cell = CellAt(at);
        return cell ? GridAddress{cell->area.topRow, cell->area.leftCol} : kBadGridAddress;
    }
    // Any position the cell covers will do, since the lookup goes through the grid.
    GridID GetGridID(const GridAddress& anchor) const override {
        const Cell* cell = CellAt(anchor);
        return cell ? cell->id : kInvalidGridID;
    }
    GridAddress GetCellAnchorByID(GridID id) const override {
        for (const Cell& cell : fCells) {
            // Records of removed cells carry kInvalidGridID too, so a search for that value must
            // not match them.
            if (cell.id == id && id != kInvalidGridID)
                return {cell.area.topRow, cell.area.leftCol};
        }
        return kBadGridAddress;
    }
    // Needs no test for removed cells: their records were reset to thread -1, which is also the
    // answer for an unknown ID.
    int32 GetCellThread(GridID id) const override {
        for (const Cell& cell : fCells) {
            if (cell.id == id)
                return cell.thread;
        }
        return -1;
    }

    // Climbs from the cell's row to the first frame showing it, to the item that frame hangs in,
    // and to that item's parent. ShowTableRows makes the table frame a child of the column, so the
    // result is whatever holds the column. For a row shown by several frames the first one
    // decides.
    UID GetCellTextFrameUID(GridID id) const override {
        const GridAddress anchor = GetCellAnchorByID(id);
        InterfacePtr<ITableLayout> layout(this, UseDefaultIID());
        if (anchor == kBadGridAddress || !layout)
            return kInvalidUID;
        IDataBase* db = GetBoss()->GetDataBase();
        InterfacePtr<ITableFrame> frame(db, layout->GetFirstRowFrameUID(anchor.row), UseDefaultIID());
        InterfacePtr<IHierarchy> column(db, frame ? frame->GetAnchoringItemUID() : kInvalidUID,
                                        UseDefaultIID());
        return column ? column->GetParentUID() : kInvalidUID;
    }

    ClassID GetCellContentClass(const GridAddress& anchor) const override {
        const Cell* cell = CellAt(anchor);
        return cell && cell->id != kInvalidGridID ? cell->content : ClassID{};
    }
    // Replaces the content with a new, empty object even when the class stays the same. A class
    // NewCellContent does not handle is still stored, but the cell then has no object.
    void SetCellContentClass(const GridAddress& anchor, ClassID content) override {
        if (!GetTotalArea().Contains(anchor))
            return;
        PreDirty();
        // The grid index is used unchecked, so an edit must leave no position at -1 when it
        // returns.
        Cell& cell = fCells[static_cast<std::size_t>(fGrid[Slot(anchor.row, anchor.col)])];
        DeleteCellContent(Db(), cell.contentObject);
        cell.content = content;
        cell.contentObject = NewCellContent(Db(), content);
    }
    UID GetCellContentUID(const GridAddress& anchor) const override {
        const Cell* cell = CellAt(anchor);
        return cell && cell->id != kInvalidGridID ? cell->contentObject : kInvalidUID;
    }
    // Gives the cell an object of its own instead of a reference to the source's, since a model
    // deletes the objects its cells name.
    void CopyCellContent(const GridAddress& anchor, const ITableModel* source,
                         const GridAddress& sourceAnchor) override {
        if (!GetTotalArea().Contains(anchor) || !source)
            return;
        const UIDRef from = source->GetTextModelRef();
        // A content object is copied within one database. From another one, just the content class
        // carries over and the cell gets a new, empty object.
        if (from.GetDataBase() != Db()) {
            SetCellContentClass(anchor, source->GetCellContentClass(sourceAnchor));
            return;
        }
        PreDirty();
        Cell& cell = fCells[static_cast<std::size_t>(fGrid[Slot(anchor.row, anchor.col)])];
        DeleteCellContent(Db(), cell.contentObject);
        cell.content = source->GetCellContentClass(sourceAnchor);
        cell.contentObject = CopyContentObject(Db(), source->GetCellContentUID(sourceAnchor));
    }
    // Gives the cells copies of the objects they name and leaves the old objects in the database.
    // That fits a model whose data was copied from another table and still names that table's
    // objects; on a model that owns its objects, the old ones would be left without a cell.
    void DuplicateCellContents() override {
        PreDirty();
        for (Cell& cell : fCells)
            cell.contentObject = CopyContentObject(Db(), cell.contentObject);
    }

    // Starts afresh with one cell per position and IDs in row order: 2 rows by 3 columns get IDs 1
    // to 6, and the next new cell gets 7. The cells have no thread afterwards; the caller hands
    // them out through SetCellThread, as NewTable does. Threads of earlier cells are not removed
    // from the story here.
    void Setup(UID story, int32 rows, int32 cols, int32 headerRows, int32 footerRows) override {
        PreDirty();
        fStory = story;
        fRows = rows;
        fCols = cols;
        fHeaderRows = headerRows;
        fFooterRows = footerRows;
        // Has to happen before the list is cleared, because the model then no longer knows the
        // objects' UIDs.
        for (const Cell& cell : fCells)
            DeleteCellContent(Db(), cell.contentObject);
        fCells.clear();
        fRowAttributes.assign(static_cast<std::size_t>(rows), {});
        fNextGridID = static_cast<GridID>(rows * cols + 1);
        fGrid.assign(static_cast<std::size_t>(rows * cols), -1);
        for (int32 r = 0; r < rows; ++r) {
            for (int32 c = 0; c < cols; ++c) {
                // Taken before the record is added, so it is the record's own index; its ID is one
                // higher.
                fGrid[static_cast<std::size_t>(r * cols + c)] = static_cast<int32>(fCells.size());
                fCells.push_back({{r, c, r + 1, c + 1},
                                  static_cast<GridID>(fCells.size() + 1),
                                  -1,
                                  kTextCellContentBoss,
                                  NewCellContent(Db(), kTextCellContentBoss)});
            }
        }
    }

    void SetTextModelUID(UID story) override {
        PreDirty();
        fStory = story;
    }

    void SetCellThread(GridID id, int32 thread) override {
        PreDirty();
        for (Cell& cell : fCells) {
            if (cell.id == id)
                cell.thread = thread;
        }
    }

    // Turns an area into one cell. The top-left cell keeps its ID, thread and content object. The
    // others lose theirs and their text is not carried over, so a caller that wants it has to move
    // it beforehand.
    bool16 MergeCells(const GridArea& area) override {
        if (area.IsEmpty() || area.Intersect(GetTotalArea()) != area)
            return kFalse;
        for (int32 r = area.topRow; r < area.bottomRow; ++r) {
            for (int32 c = area.leftCol; c < area.rightCol; ++c) {
                if (fCells[Slot(r, c)].area.Intersect(area) != fCells[Slot(r, c)].area)
                    return kFalse;
            }
        }
        PreDirty();
        InterfacePtr<ITextModel> model(GetTextModelRef(), UseDefaultIID());
        // Index of the surviving record, the one at the area's top-left position.
        const int32 kept = fGrid[Slot(area.topRow, area.leftCol)];
        for (int32 r = area.topRow; r < area.bottomRow; ++r) {
            for (int32 c = area.leftCol; c < area.rightCol; ++c) {
                Cell& cell = fCells[static_cast<std::size_t>(fGrid[Slot(r, c)])];
                // A cell spanning several positions is met several times. Its ID is cleared at the
                // first, so its thread and object are not removed again at the next.
                if (fGrid[Slot(r, c)] != kept && cell.id != kInvalidGridID) {
                    if (model && cell.thread >= 0)
                        model->RemoveThread(cell.thread);
                    DeleteCellContent(Db(), cell.contentObject);
                    // Reset instead of erased, because erasing would shift the records that later
                    // indices in fGrid point at.
                    cell = Cell{};
                }
                fGrid[Slot(r, c)] = kept;
            }
        }
        fCells[static_cast<std::size_t>(kept)].area = area;
        DamageTable(UIDRef(Db(), GetBoss()->GetUID()), area.topRow);
        return kTrue;
    }

    // Inserts rows before row `at`; a value equal to the row count appends. Existing cells are
    // moved or stretched, the grid is rebuilt, and positions left uncovered get new text cells.
    bool16 InsertRowsAt(int32 at, int32 count) override {
        if (at < 0 || at > fRows || count <= 0)
            return kFalse;
        PreDirty();
        for (Cell& cell : fCells) {
            if (cell.id == kInvalidGridID)
                continue;
            // Inserting 2 rows at row 2, with ends exclusive: a cell of rows 2 to 4 moves to 4 to
            // 6, one of rows 1 to 3 stretches to 1 to 5, and one of rows 0 to 2 stays as it is.
            if (cell.area.topRow >= at) {
                cell.area.topRow += count;
                cell.area.bottomRow += count;
            } else if (cell.area.bottomRow > at) {
                cell.area.bottomRow += count;
            }
        }
        // With 5 rows, 1 header and 1 footer, inserting at 0 grows the header and at 5 the footer,
        // while 1 and 4 add to the body. The footer test needs the old row count, so fRows is
        // raised afterwards.
        if (at < fHeaderRows)
            fHeaderRows += count;
        else if (fFooterRows > 0 && at > fRows - fFooterRows)
            fFooterRows += count;
        // New rows take the attributes of the row above, or of the first row when inserted at the
        // top. A table without rows has none to pass on.
        const RowAttributeList neighbour =
            fRowAttributes.empty() ? RowAttributeList{}
                                   : fRowAttributes[static_cast<std::size_t>(at > 0 ? at - 1 : 0)];
        fRowAttributes.insert(fRowAttributes.begin() + at, static_cast<std::size_t>(count), neighbour);
        fRows += count;
        // Needs both the new fRows, which sizes the grid, and the shifted areas, which fill it.
        RebuildGrid();
        InterfacePtr<ITextModel> model(GetTextModelRef(), UseDefaultIID());
        for (int32 r = at; r < at + count; ++r) {
            for (int32 c = 0; c < fCols; ++c) {
                // Already covered by a cell stretched across the insertion.
                if (fGrid[Slot(r, c)] >= 0)
                    continue;
                // The new record goes to the end of the list, so existing indices stay good. Its
                // ID comes from the running counter, so it does not repeat that of a deleted cell.
                fGrid[Slot(r, c)] = static_cast<int32>(fCells.size());
                fCells.push_back({{r, c, r + 1, c + 1},
                                  fNextGridID++,
                                  model ? model->AppendThread(u"") : -1,
                                  kTextCellContentBoss,
                                  NewCellContent(Db(), kTextCellContentBoss)});
            }
        }
        // Keeps the recorded frames beside their rows. The new rows have none until AddRowFrame is
        // called for them.
        if (InterfacePtr<ITableLayout> layout(this, UseDefaultIID()); layout)
            layout->ShiftRows(at, count);
        DamageTable(UIDRef(Db(), GetBoss()->GetUID()), at);
        return kTrue;
    }

    // Shrinks cells that reach into the range and removes those that lie wholly inside it, with
    // their threads and content objects. A range running past the table is refused whole, not
    // clipped.
    bool16 DeleteRowsAt(const RowRange& rows) override {
        const int32 start = rows.start, end = rows.start + rows.count;
        if (start < 0 || rows.count <= 0 || end > fRows)
            return kFalse;
        PreDirty();
        InterfacePtr<ITextModel> model(GetTextModelRef(), UseDefaultIID());
        for (Cell& cell : fCells) {
            if (cell.id == kInvalidGridID)
                continue;
            // Take start 2 and end 4. A cell of rows 1 to 3, end exclusive, overlaps by 1 and
            // keeps 1, becoming 1 to 2; one of rows 3 to 6 keeps 2 and becomes 2 to 4. For a cell
            // clear of the range the difference can be negative, which max turns into 0.
            const int32 overlap =
                std::max(0, std::min(cell.area.bottomRow, end) - std::max(cell.area.topRow, start));
            const int32 kept = cell.area.bottomRow - cell.area.topRow - overlap;
            if (kept == 0) {
                if (model && cell.thread >= 0)
                    model->RemoveThread(cell.thread);
                DeleteCellContent(Db(), cell.contentObject);
                cell = Cell{};
                continue;
            }
            // A cell starting above the range keeps its top, and one starting at or after the end
            // moves up by the count. One starting inside lands on start, the place its first
            // surviving row moves to.
            const int32 top = cell.area.topRow < start  ? cell.area.topRow
                              : cell.area.topRow >= end ? cell.area.topRow - rows.count
                                                        : start;
            cell.area.topRow = top;
            cell.area.bottomRow = top + kept;
        }
        const auto overlapWith = [&](int32 first, int32 last) {
            return std::max(0, std::min(last, end) - std::max(first, start));
        };
        // Has to use the old row and footer counts, so it comes before both are lowered. With 6
        // rows and 2 footers, deleting rows 3 and 4 takes footer row 4 and leaves 1 footer.
        const int32 footerLost = overlapWith(fRows - fFooterRows, fRows);
        fHeaderRows -= overlapWith(0, fHeaderRows);
        fFooterRows -= footerLost;
        // Keeps one list per row, which GetRowAttributeList relies on when it indexes by row.
        fRowAttributes.erase(fRowAttributes.begin() + start, fRowAttributes.begin() + end);
        fRows -= rows.count;
        RebuildGrid();
        // A negative count makes ShiftRows drop the deleted rows' frame lists.
        if (InterfacePtr<ITableLayout> layout(this, UseDefaultIID()); layout)
            layout->ShiftRows(start, -rows.count);
        DamageTable(UIDRef(Db(), GetBoss()->GetUID()), start);
        return kTrue;
    }

    // The reference points into the model and holds until rows are inserted or deleted. An unknown
    // row gets a shared empty list.
    const RowAttributeList& GetRowAttributeList(int32 row) const override {
        static const RowAttributeList kNone;
        return row >= 0 && row < fRows ? fRowAttributes[static_cast<std::size_t>(row)] : kNone;
    }
    void SetRowAttributeList(int32 row, const RowAttributeList& attributes) override {
        if (row < 0 || row >= fRows)
            return;
        PreDirty();
        fRowAttributes[static_cast<std::size_t>(row)] = attributes;
        DamageTable(UIDRef(Db(), GetBoss()->GetUID()), row);
    }

    // Serves both directions: the cells are packed into plain lists, the lists go through the
    // stream, and reading then unpacks and checks them. Later versions add their fields at the
    // end, so an older stream stops short of them.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // Version 2 adds the cells' content classes, the next grid ID and the rows' attributes;
        // version 3 the cells' content objects.
        const int16 version = XferVersion(stream, 3);
        if (version == 0)
            return;
        XferUID(stream, fStory);
        for (int32* count : {&fRows, &fCols, &fHeaderRows, &fFooterRows})
            XferInt32(stream, *count);
        std::vector<UID> cells;
        // Six values per cell in a fixed order that the reading loop repeats: the four sides of
        // the area, the ID and the thread. A thread of -1 comes back as -1 through the casts.
        for (const Cell& cell : fCells) {
            for (int32 value : {cell.area.topRow, cell.area.leftCol, cell.area.bottomRow, cell.area.rightCol,
                                static_cast<int32>(cell.id), cell.thread})
                cells.push_back(static_cast<UID>(value));
        }
        XferUIDs(stream, cells);
        std::vector<UID> grid(fGrid.begin(), fGrid.end());
        XferUIDs(stream, grid);
        std::vector<UID> contents;
        std::vector<UID> contentObjects;
        for (const Cell& cell : fCells) {
            contents.push_back(static_cast<UID>(cell.content));
            contentObjects.push_back(cell.contentObject);
        }
        if (version >= 2) {
            XferUIDs(stream, contents);
            XferUInt32(stream, fNextGridID);
            XferRowAttributes(stream);
        }
        if (version >= 3)
            XferUIDs(stream, contentObjects);
        // Writing is done at this point; what follows rebuilds the model from the lists read.
        if (stream->IsWriting())
            return;
        fCells.clear();
        // A step needs all six values, so a partial record at the end is ignored: 13 values give
        // two cells. Adding 5 to i, not taking it from the size, avoids an unsigned wrap on an
        // empty list.
        for (std::size_t i = 0; i + 5 < cells.size(); i += 6) {
            auto at = [&](std::size_t k) { return static_cast<int32>(cells[i + k]); };
            // A cell for which the stream gave no class counts as a text cell, and one without an
            // object gets kInvalidUID.
            const ClassID content =
                i / 6 < contents.size() ? static_cast<ClassID>(contents[i / 6]) : kTextCellContentBoss;
            const UID contentObject = i / 6 < contentObjects.size() ? contentObjects[i / 6] : kInvalidUID;
            fCells.push_back({{at(0), at(1), at(2), at(3)}, cells[i + 4], at(5), content, contentObject});
        }
        // New cells are numbered after every cell read.
        for (const Cell& cell : fCells)
            fNextGridID = std::max(fNextGridID, cell.id + 1);
        fGrid.assign(grid.begin(), grid.end());
        // A grid that does not match its table or points past its cells is damage; so are rows
        // without columns, and row attributes or contents that do not match the rows and cells.
        const bool sane = fRows >= 0 && fCols >= 0 && (fCols > 0 || fRows == 0) &&
                          (version < 2 || (fRowAttributes.size() == static_cast<std::size_t>(fRows) &&
                                           contents.size() == fCells.size())) &&
                          (version < 3 || contentObjects.size() == fCells.size()) &&
                          static_cast<int64>(fRows) * fCols == static_cast<int64>(fGrid.size()) &&
                          std::all_of(fGrid.begin(), fGrid.end(), [this](int32 cell) {
                              return cell >= 0 && cell < static_cast<int32>(fCells.size());
                          });
        // The size test multiplies in 64 bits, since 65536 rows by 65536 columns would wrap to 0
        // in 32 bits and match an empty grid. The model is emptied before the transfer fails, so
        // that later lookups find no position to index.
        if (!sane) {
            fRows = fCols = 0;
            fGrid.clear();
            fCells.clear();
            fRowAttributes.clear();
            FailTransfer(stream);
            return;
        }
        // Version 1 has no row attributes, yet there must be one list per row, so empty ones are
        // filled in.
        if (version < 2)
            fRowAttributes.assign(static_cast<std::size_t>(fRows), {});
    }

private:
    // The rows' attribute lists: a row count, then per row a count and (class, value) pairs.
    void XferRowAttributes(IPMStream* stream) {
        // Each row's list is at least its count.
        int32 rows = static_cast<int32>(fRowAttributes.size());
        XferCount(stream, rows, sizeof(int32));
        if (stream->IsWriting()) {
            for (RowAttributeList& list : fRowAttributes)
                XferRowAttributeList(stream, list);
            return;
        }
        fRowAttributes.clear();
        // Stops once the stream goes bad, so a damaged count does not keep the loop running. The
        // list can then be short, which is why ReadWrite compares its size with fRows.
        for (int32 i = 0; i < rows && stream->GetStreamState() == kStreamStateGood; ++i) {
            RowAttributeList list;
            XferRowAttributeList(stream, list);
            fRowAttributes.push_back(std::move(list));
        }
    }
    static void XferRowAttributeList(IPMStream* stream, RowAttributeList& list) {
        // Each attribute is its class and its value.
        int32 count = static_cast<int32>(list.size());
        XferCount(stream, count, sizeof(uint32) + sizeof(double));
        // Reading appends, so entries already there have to go first.
        if (stream->IsReading())
            list.clear();
        for (int32 i = 0; i < count && stream->GetStreamState() == kStreamStateGood; ++i) {
            // Writing takes the entry from the list; reading starts with an empty one and appends
            // it after both parts have come through.
            RowAttribute attribute = stream->IsWriting() ? list[static_cast<std::size_t>(i)] : RowAttribute{};
            uint32 cls = static_cast<uint32>(attribute.cls);
            XferUInt32(stream, cls);
            XferReal(stream, attribute.value);
            if (stream->IsReading())
                list.push_back({static_cast<ClassID>(cls), attribute.value});
        }
    }

    IDataBase* Db() const { return GetBoss()->GetDataBase(); }
    // With 3 columns, row 2, column 1 is slot 7. There is no range check, and a column past the
    // end would land in the next row.
    std::size_t Slot(int32 r, int32 c) const { return static_cast<std::size_t>(r * fCols + c); }
    // Each grid position points at the live cell covering it, -1 where none does.
    void RebuildGrid() {
        fGrid.assign(static_cast<std::size_t>(fRows * fCols), -1);
        for (std::size_t i = 0; i < fCells.size(); ++i) {
            const GridArea& area = fCells[i].area;
            // Records of removed cells stay in the list but must not claim positions.
            if (fCells[i].id == kInvalidGridID)
                continue;
            for (int32 r = area.topRow; r < area.bottomRow; ++r) {
                for (int32 c = area.leftCol; c < area.rightCol; ++c)
                    fGrid[Slot(r, c)] = static_cast<int32>(i);
            }
        }
    }
    // Null outside the table, so the lookups above need no range check of their own. The pointer
    // goes into fCells and does not outlast an edit that adds cells.
    const Cell* CellAt(const GridAddress& at) const {
        if (!GetTotalArea().Contains(at) || fGrid[Slot(at.row, at.col)] < 0)
            return nullptr;
        return &fCells[static_cast<std::size_t>(fGrid[Slot(at.row, at.col)])];
    }

    UID fStory = kInvalidUID;
    // Header and footer rows are included in fRows; the body is what remains between them.
    int32 fRows = 0, fCols = 0, fHeaderRows = 0, fFooterRows = 0;
    GridID fNextGridID = 1;
    // Can be longer than the number of cells, since removed cells leave their records behind.
    std::vector<Cell> fCells;
    // One list per row, so its size has to follow fRows.
    std::vector<RowAttributeList> fRowAttributes;
    // Per grid position, the index of its cell in fCells.
    std::vector<int32> fGrid;
};

// Records which frames show which row, in the order they were added. The outer list can be shorter
// than the table; rows past its end count as not shown. It is registered without read-write or
// copy functions, so the record is filled through AddRowFrame.
class TableLayout final : public CPMUnknown<ITableLayout> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetFirstRowFrameUID(int32 row) const override { return GetNthRowFrameUID(row, 0); }
    // A row that frames show is shown by the table itself as well, listed after them.
    int32 GetRowFrameCount(int32 row) const override {
        const int32 frames = FramesOf(row);
        return frames > 0 ? frames + 1 : 0;
    }
    // With two frames, 0 and 1 give the frames and 2 the table itself. A row without frames gives
    // kInvalidUID even for 0, which is how GetFrameUID tells that it is not shown.
    UID GetNthRowFrameUID(int32 row, int32 n) const override {
        const int32 frames = FramesOf(row);
        if (n >= 0 && n < frames)
            return fRowFrames[static_cast<std::size_t>(row)][static_cast<std::size_t>(n)];
        return n == frames && frames > 0 ? GetBoss()->GetUID() : kInvalidUID;
    }
    // Grows the list up to the row if needed. Duplicates are not looked for, so before rows are
    // shown anew their old entries have to be dropped with ClearRowFrames, or old and new pile up.
    void AddRowFrame(int32 row, UID frame) override {
        if (row < 0)
            return;
        if (row >= static_cast<int32>(fRowFrames.size()))
            fRowFrames.resize(static_cast<std::size_t>(row) + 1);
        fRowFrames[static_cast<std::size_t>(row)].push_back(frame);
    }
    // Forgets the frames of this row and those after it; the frame objects themselves are not
    // deleted.
    void ClearRowFrames(int32 from) override {
        if (from >= 0 && from < static_cast<int32>(fRowFrames.size()))
            fRowFrames.resize(static_cast<std::size_t>(from));
    }
    // Follows the model's row edits: a positive count inserts empty lists, a negative one removes
    // lists. With 4 lists, a shift at 2 by -3 would end at 5, is cut to 4 and removes lists 2 and
    // 3. Rows past the lists have nothing recorded to move.
    void ShiftRows(int32 at, int32 count) override {
        if (at >= static_cast<int32>(fRowFrames.size()))
            return;
        if (count > 0)
            fRowFrames.insert(fRowFrames.begin() + at, static_cast<std::size_t>(count), {});
        else
            fRowFrames.erase(
                fRowFrames.begin() + at,
                fRowFrames.begin() + std::min<int32>(at - count, static_cast<int32>(fRowFrames.size())));
    }

private:
    int32 FramesOf(int32 row) const {
        return row >= 0 && row < static_cast<int32>(fRowFrames.size())
                   ? static_cast<int32>(fRowFrames[static_cast<std::size_t>(row)].size())
                   : 0;
    }

    std::vector<std::vector<UID>> fRowFrames;
};

// A frame showing some or all rows of a table, filled in by ShowTableRows. It names the table by
// UID without owning it, so HasTable asks the database whether the table still exists.
class TableFrame final : public CPMUnknown<ITableFrame> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetTableModelUID() const override { return fTable; }
    UIDRef GetTableModelRef() const override { return UIDRef(GetBoss()->GetDataBase(), fTable); }
    bool16 HasTable() const override { return GetBoss()->GetDataBase()->IsValidUID(fTable); }
    // kTrue means the whole table and leaves *area untouched; kFalse means a part, which *area
    // then receives. Callers must not read the area after kTrue.
    bool16 GetShownArea(GridArea* area) const override {
        if (!fWhole && area)
            *area = fShown;
        return fWhole ? kTrue : kFalse;
    }
    // The parent in the hierarchy is the column ShowTableRows created the frame in.
    UID GetAnchoringItemUID() const override {
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
    void Set(UID table, const GridArea& shown, bool16 whole) override {
        fTable = table;
        fShown = shown;
        fWhole = whole != 0;
    }

private:
    UID fTable = kInvalidUID;
    GridArea fShown;
    bool fWhole = false;
};

// The table model as the table its U+0016 stands for: it shows the whole table.
class TableAnchorFrame final : public CPMUnknown<ITableFrame> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetTableModelUID() const override { return GetBoss()->GetUID(); }
    UIDRef GetTableModelRef() const override { return UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()); }
    bool16 GetShownArea(GridArea*) const override { return kTrue; }
    bool16 HasTable() const override { return kTrue; }
    // Passes the question on to the first frame of row 0. The comparison with this keeps the call
    // from recursing should the table be listed there as its own frame.
    UID GetAnchoringItemUID() const override {
        InterfacePtr<ITableLayout> layout(this, UseDefaultIID());
        InterfacePtr<ITableFrame> first(GetBoss()->GetDataBase(), layout->GetFirstRowFrameUID(0),
                                        UseDefaultIID());
        return first && first.get() != this ? first->GetAnchoringItemUID() : kInvalidUID;
    }
    // What is shown follows from the table itself, so there is nothing to store.
    void Set(UID, const GridArea&, bool16) override {}
};

// Sits on the story, so it finds the text model by query on its own object and the table in the
// story's database.
class CellTextRanges final : public CPMUnknown<ICellTextRanges> {
public:
    using CPMUnknown::CPMUnknown;
    // Goes from cell to thread to text range. The end is exclusive: a start of 40 and a length of
    // 5 give 40 to 45. *end is written on success alone.
    bool16 GetCellTextRange(UID table, GridID cell, int32* start, int32* end) const override {
        InterfacePtr<ITableModel> model(GetBoss()->GetDataBase(), table, UseDefaultIID());
        InterfacePtr<ITextModel> text(this, UseDefaultIID());
        int32 length = 0;
        if (!model || !text || !text->GetThreadRangeByID(model->GetCellThread(cell), start, &length))
            return kFalse;
        *end = *start + length;
        return kTrue;
    }
};

class TableText final : public CPMUnknown<ITableText> {
public:
    using CPMUnknown::CPMUnknown;
    // Wraps the cell's thread in a text container. An unknown ID, or a cell whose content is not
    // text, gives null, so callers have to check.
    ITextContainer* QueryCellText(GridID cell) const override {
        InterfacePtr<ITableModel> model(this, UseDefaultIID());
        const GridAddress anchor = model->GetCellAnchorByID(cell);
        if (anchor == kBadGridAddress || model->GetCellContentClass(anchor) != kTextCellContentBoss)
            return nullptr;
        return NewTextContainer(model->GetTextModelRef(), model->GetCellThread(cell), GetBoss()->GetUID(),
                                cell);
    }
};

class TableUtils final : public CPMUnknown<ITableUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Goes to the anchor first, so any position inside a merged cell gives that cell's content.
    UID GetCellContentUID(const ITableModel* table, const GridAddress& address) const override {
        return table ? table->GetCellContentUID(table->GetCellAnchor(address)) : kInvalidUID;
    }
};

}  // namespace

void RegisterTableClasses() {
    // The table model is the one entry with read-write and copy functions; the others register
    // just how they are made.
    static const ImplementationInfo kImplementations[] = {
        {kTableModelImpl, &MakeImplementation<TableModel>, &ReadWriteImplementation<TableModel>,
         &CopyImplementation<TableModel>},
        {kTableLayoutImpl, &MakeImplementation<TableLayout>},
        {kTableFrameImpl, &MakeImplementation<TableFrame>},
        {kTableAnchorFrameImpl, &MakeImplementation<TableAnchorFrame>},
        {kCellTextRangesImpl, &MakeImplementation<CellTextRanges>},
        {kTableTextImpl, &MakeImplementation<TableText>},
        {kTableUtilsImpl, &MakeImplementation<TableUtils>},
    };
    // The table's interfaces are bound to one class, which lets them query each other through
    // `this`. The text content class binds nothing while the graphic one builds on the layout
    // node, and the content helpers tell them apart by their hierarchy.
    static const ClassDescription kClasses[] = {
        {kTableModelBoss,
         ClassID{},
         {{PMIID{ITableModel::kDefaultIID}, kTableModelImpl},
          {PMIID{ITableLayout::kDefaultIID}, kTableLayoutImpl},
          {PMIID{ITableText::kDefaultIID}, kTableTextImpl},
          {PMIID{ITableFrame::kDefaultIID}, kTableAnchorFrameImpl}}},
        {kTableLayoutFrameBoss, kLayoutNodeBoss, {{PMIID{ITableFrame::kDefaultIID}, kTableFrameImpl}}},
        // Cells' content objects.
        {kTextCellContentBoss, ClassID{}, {}},
        {kGraphicCellContentBoss, kLayoutNodeBoss, {}},
    };
    // Cell text ranges are added to the story class and the table utility to the utilities class.
    static const AddIn kAddIns[] = {
        {kTextStoryBoss, {{PMIID{ICellTextRanges::kDefaultIID}, kCellTextRangesImpl}}},
        {kUtilsBoss, {{PMIID{ITableUtils::kDefaultIID}, kTableUtilsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

// Searches the tables whose characters stand in the story. The outputs are written on success
// alone. Pass the ID of a real thread: cells without one report -1, so -1 would match them.
bool FindCellOfThread(const UIDRef& story, int32 threadID, UID* table, GridID* cell) {
    InterfacePtr<ITextModel> text(story, UseDefaultIID());
    InterfacePtr<IOwnedItemStrand> owned(story, UseDefaultIID());
    if (!text || !owned)
        return false;
    const TextUnits units(text.get());
    for (int32 i = units.Find(kTextChar_Table, 0); i >= 0; i = units.Find(kTextChar_Table, i + 1)) {
        const UID uid = owned->GetOwnedUID(i);
        InterfacePtr<ITableModel> model(story.GetDataBase(), uid, UseDefaultIID());
        // An owned object that is no table has no model and is passed over. A merged cell is
        // tested once per position it covers, which does not change the result.
        for (int32 r = 0; model && r < model->GetRowCount(); ++r) {
            for (int32 c = 0; c < model->GetColumnCount(); ++c) {
                const GridID id = model->GetGridID(model->GetCellAnchor({r, c}));
                if (model->GetCellThread(id) == threadID) {
                    *table = uid;
                    *cell = id;
                    return true;
                }
            }
        }
    }
    return false;
}

// Creates a table at a text position, with an empty thread for each cell.
UID NewTable(IDataBase* db, UID story, int32 index, int32 rows, int32 cols, int32 headerRows,
             int32 footerRows) {
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    InterfacePtr<IOwnedItemStrand> owned(db, story, UseDefaultIID());
    // The character goes in first, because SetOwnedUID attaches the table at its index and because
    // a failed insertion then leaves no table object behind.
    if (!text || !owned || !text->Insert(index, std::u16string(1, kTextChar_Table)))
        return kInvalidUID;
    const UID table = db->NewUID(kTableModelBoss);
    owned->SetOwnedUID(index, table);
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    // Has to run before the loop, which asks for the grid IDs it assigns. For 2 rows by 2 columns
    // the threads are then appended in the order (0,0), (0,1), (1,0), (1,1).
    model->Setup(story, rows, cols, headerRows, footerRows);
    for (int32 r = 0; r < rows; ++r) {
        for (int32 c = 0; c < cols; ++c)
            model->SetCellThread(model->GetGridID({r, c}), text->AppendThread(u""));
    }
    return table;
}

// Shows the rows from firstRow up to, not including, lastRow in a new frame. A table of 10 rows
// split into 0 to 6 and 6 to 10 gets two frames, neither marked as whole.
UID ShowTableRows(IDataBase* db, UID table, UID column, int32 firstRow, int32 lastRow) {
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    InterfacePtr<ITableLayout> layout(db, table, UseDefaultIID());
    InterfacePtr<IGeometry> columnGeometry(db, column, UseDefaultIID());
    if (!model || !layout || !columnGeometry)
        return kInvalidUID;
    // Created as a child of the column and with its inner bounds; GetAnchoringItemUID and
    // GetCellTextFrameUID rely on that parent.
    const UID frame = NewLayoutNode(db, column, kTableLayoutFrameBoss, columnGeometry->GetInnerBounds());
    const bool whole = firstRow == 0 && lastRow == model->GetRowCount();
    InterfacePtr<ITableFrame>(db, frame, UseDefaultIID())
        ->Set(table, {firstRow, 0, lastRow, model->GetColumnCount()}, whole ? kTrue : kFalse);
    // Without this record the table would not know that the rows are shown, and GetFrameUID would
    // pass them over.
    for (int32 row = firstRow; row < lastRow; ++row)
        layout->AddRowFrame(row, frame);
    return frame;
}

}  // namespace host

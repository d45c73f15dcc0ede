#pragma once
// Tables: a grid of rows and columns (header, body and footer rows), cells that may span
// several grid positions, one text thread per cell in the anchoring story, and the frames that
// show each row.

#include <algorithm>
#include <vector>

#include "host/database.h"
#include "host/host_ids.h"

class ITextContainer;

using GridID = uint32;
constexpr GridID kInvalidGridID = 0;
constexpr int32 kBadCoord = -1;

struct GridAddress {
    int32 row = kBadCoord;
    int32 col = kBadCoord;
    friend bool operator==(const GridAddress&, const GridAddress&) = default;
};
constexpr GridAddress kBadGridAddress{kBadCoord, kBadCoord};

// Rows top..bottom and columns left..right, the last two exclusive.
struct GridArea {
    int32 topRow = 0;
    int32 leftCol = 0;
    int32 bottomRow = 0;
    int32 rightCol = 0;

    bool IsEmpty() const { return topRow >= bottomRow || leftCol >= rightCol; }
    bool Contains(const GridAddress& a) const {
        return a.row >= topRow && a.row < bottomRow && a.col >= leftCol && a.col < rightCol;
    }
    GridArea Intersect(const GridArea& o) const {
        return {std::max(topRow, o.topRow), std::max(leftCol, o.leftCol), std::min(bottomRow, o.bottomRow),
                std::min(rightCol, o.rightCol)};
    }
    friend bool operator==(const GridArea&, const GridArea&) = default;
};

// A range of rows or columns: the first and the number of them.
struct RowRange {
    int32 start = 0;
    int32 count = 0;
    friend bool operator==(const RowRange&, const RowRange&) = default;
};
using ColRange = RowRange;

// One attribute of a row: its class and its value. A row's list holds at most one per class,
// ordered by class.
struct RowAttribute {
    ClassID cls{};
    double value = 0;
    friend bool operator==(const RowAttribute&, const RowAttribute&) = default;
};
using RowAttributeList = std::vector<RowAttribute>;

// Puts `attribute` into the list in place of the one of its class, keeping the class order.
inline void ApplyRowAttribute(RowAttributeList& list, const RowAttribute& attribute) {
    auto at = std::lower_bound(list.begin(), list.end(), attribute,
                               [](const RowAttribute& a, const RowAttribute& b) { return a.cls < b.cls; });
    if (at != list.end() && at->cls == attribute.cls)
        *at = attribute;
    else
        list.insert(at, attribute);
}

inline bool HasRowAttribute(const RowAttributeList& list, ClassID cls) {
    return std::any_of(list.begin(), list.end(), [cls](const RowAttribute& a) { return a.cls == cls; });
}

class ITableModel : public IPMUnknown {
public:
    enum { kDefaultIID = 46598 };
    virtual int32 GetRowCount() const = 0;        // 3
    virtual int32 GetColumnCount() const = 0;     // 4
    virtual int32 GetHeaderRowCount() const = 0;  // 5
    virtual int32 GetFooterRowCount() const = 0;  // 6
    virtual UIDRef GetTextModelRef() const = 0;   // 7: the anchoring story
    virtual GridArea GetTotalArea() const = 0;    // 11
    // 12: a table frame showing the table (its first), kInvalidUID when it is shown nowhere.
    virtual UID GetFrameUID() const = 0;
    // 14: the area of the cell whose anchor (top-left address) is given.
    virtual GridArea GetCellArea(const GridAddress& anchor) const = 0;
    // 15: the anchor of the cell at an address (the cell's identity); kBadGridAddress outside.
    virtual GridAddress GetCellAnchor(const GridAddress& at) const = 0;
    // 20: the grid ID of the cell with that anchor; kInvalidGridID for none.
    virtual GridID GetGridID(const GridAddress& anchor) const = 0;
    // The anchor of the cell with a grid ID; kBadGridAddress for none.
    virtual GridAddress GetCellAnchorByID(GridID id) const = 0;
    // The text thread of a cell (by the thread's index in the story's text model); -1 for none.
    virtual int32 GetCellThread(GridID id) const = 0;
    // 40: the text frame (598) showing the cell: the frame whose column holds the first table
    // frame of the cell's anchor row; kInvalidUID when the row is shown nowhere or the cell is
    // unknown.
    virtual UID GetCellTextFrameUID(GridID id) const = 0;

    // 36 and 17 in one: the class of the content of the cell with that anchor (kTextCellContentBoss
    // for text, kGraphicCellContentBoss for a graphic), ClassID{} for no content or no cell.
    virtual ClassID GetCellContentClass(const GridAddress& anchor) const = 0;

    // The rows of each part of the table, all rows and all columns.
    virtual RowRange GetHeaderRows() const = 0;  // 3
    virtual RowRange GetBodyRows() const = 0;    // 5
    virtual RowRange GetFooterRows() const = 0;  // 7
    virtual RowRange GetTotalRows() const = 0;   // 9
    virtual ColRange GetTotalCols() const = 0;   // 10

    // Used by the host and the document builder.
    // New rows before row `at` (at the end for the row count), each cell a new one with an
    // empty text thread, unless a cell spanning the place grows over them. They join the body,
    // the header when `at` lies inside it, the footer when it lies inside or after it; they take the
    // attributes of the row before them (of the row after them at the top). False when `at`
    // is out of range or `count` is not positive.
    virtual bool16 InsertRowsAt(int32 at, int32 count) = 0;
    // Removes rows with the cells wholly inside them and their threads; cells reaching beyond
    // them shrink. False for a range outside the table.
    virtual bool16 DeleteRowsAt(const RowRange& rows) = 0;
    virtual const RowAttributeList& GetRowAttributeList(int32 row) const = 0;
    virtual void SetRowAttributeList(int32 row, const RowAttributeList& attributes) = 0;
    // Gives the cell a new, empty content object of the class (none for ClassID{}); the old one
    // is deleted with what it holds.
    virtual void SetCellContentClass(const GridAddress& anchor, ClassID content) = 0;
    // The content object of the cell with that anchor: a text cell's (46693) holds nothing, a
    // graphic cell's (66664) is a layout node holding the placed picture. kInvalidUID for none.
    virtual UID GetCellContentUID(const GridAddress& anchor) const = 0;
    // Gives the cell a copy of the content object of a cell of another table (with its class);
    // from another document, a new empty one of the class.
    virtual void CopyCellContent(const GridAddress& anchor, const ITableModel* source,
                                 const GridAddress& sourceAnchor) = 0;
    // Gives every cell a copy of its content object: after the table itself was copied, so that
    // the copy's cells own theirs.
    virtual void DuplicateCellContents() = 0;
    virtual void Setup(UID story, int32 rows, int32 cols, int32 headerRows, int32 footerRows) = 0;
    virtual void SetCellThread(GridID id, int32 thread) = 0;
    virtual void SetTextModelUID(UID story) = 0;
    // Merges the cells of `area` into the top-left one; answers false when the area cuts a cell.
    virtual bool16 MergeCells(const GridArea& area) = 0;
};

// Which table frames show each row, in layout order.
class ITableLayout : public IPMUnknown {
public:
    enum { kDefaultIID = 46687 };
    // 3: the first frame that shows `row`; kInvalidUID when the row is shown nowhere.
    virtual UID GetFirstRowFrameUID(int32 row) const = 0;
    virtual int32 GetRowFrameCount(int32 row) const = 0;
    virtual UID GetNthRowFrameUID(int32 row, int32 n) const = 0;
    virtual void AddRowFrame(int32 row, UID frame) = 0;
    // No frame shows the rows from `from` on any more.
    virtual void ClearRowFrames(int32 from) = 0;
    // Rows were inserted (count > 0) or removed (count < 0) at `at`: later rows move with them.
    virtual void ShiftRows(int32 at, int32 count) = 0;
};

// A table frame: the part of a table that one column shows. The table model itself answers it
// too, as the table its U+0016 stands for in the text: it shows the whole table, and the
// table's layout lists it after the frames showing each row that some frame shows.
class ITableFrame : public IPMUnknown {
public:
    enum { kDefaultIID = 46638 };
    virtual UID GetTableModelUID() const = 0;     // 3
    virtual UIDRef GetTableModelRef() const = 0;  // 4
    // 6: true when it shows the whole table; otherwise the area of the rows it shows.
    virtual bool16 GetShownArea(GridArea* area) const = 0;
    virtual bool16 HasTable() const = 0;  // 7: it names a table model that exists
    // 12: the column it stands in (for the table model, the column showing its first row).
    virtual UID GetAnchoringItemUID() const = 0;
    virtual void Set(UID table, const GridArea& shown, bool16 whole) = 0;
};

// What the text container of a cell's thread tells of its cell (cell text containers only).
class ICellTextData : public IPMUnknown {
public:
    enum { kDefaultIID = 46646 };
    virtual UID GetTableUID() const = 0;   // 4
    virtual GridID GetGridID() const = 0;  // 6
    // 8: the row of the cell's anchor, as the table layout (46687 method 3) takes it.
    virtual int32 GetAnchorRow() const = 0;
};

namespace host {
// The table and cell whose text is the thread with that ID in the story; false for a thread
// that is no cell's.
bool FindCellOfThread(const UIDRef& story, int32 threadID, UID* table, GridID* cell);
}  // namespace host

// The text of a table's cells (on the table model).
class ITableText : public IPMUnknown {
public:
    enum { kDefaultIID = 620 };
    // 3: the text container of the cell with that grid ID (a reference for the caller), or
    // null for an unknown cell or one that holds no text.
    virtual ITextContainer* QueryCellText(GridID cell) const = 0;
};

// The range of a cell's text in the story holding the table.
class ICellTextRanges : public IPMUnknown {
public:
    enum { kDefaultIID = 625 };
    // 3: start and end of the cell's thread, its closing CR included; false for an unknown
    // table or cell.
    virtual bool16 GetCellTextRange(UID table, GridID cell, int32* start, int32* end) const = 0;
};

namespace host {

constexpr ClassID kTextCellContentBoss{46693};
constexpr ClassID kGraphicCellContentBoss{66664};

// A table anchored by a U+0016 inserted at `index` of `story`, with one empty thread per cell
// (grid IDs from 1 in row order) and text content in every cell. Answers the table model's UID.
UID NewTable(IDataBase* db, UID story, int32 index, int32 rows, int32 cols, int32 headerRows = 0,
             int32 footerRows = 0);
// Shows rows first..last (exclusive) of `table` in a table frame inside `column`.
UID ShowTableRows(IDataBase* db, UID table, UID column, int32 firstRow, int32 lastRow);

}  // namespace host

// The table utility.
class ITableUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 46628 };
    // 30: the content object of the cell at an address of the table; kInvalidUID for none.
    virtual UID GetCellContentUID(const ITableModel* table, const GridAddress& address) const = 0;
};

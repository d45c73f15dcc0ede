#pragma once
// Changing the rows of a table: inserting, deleting and copying rows with their cells, and the
// attributes of rows.

#include "host/attributes.h"
#include "host/command.h"
#include "host/tables.h"

// The table's cell interface: its row edits, each through a host command.
class ITableCommands : public IPMUnknown {
public:
    enum { kDefaultIID = 46651 };
    enum Position { kBefore = 0, kAfter = 1 };
    // 3: `count` new rows before or after `row`; the host's error code.
    virtual ErrorCode InsertRows(int32 row, int32 count, Position where, int32 options) = 0;
    // 7
    virtual ErrorCode DeleteRows(const RowRange& rows) = 0;
    // 16: each attribute replaces the one of its class in every row of the range.
    virtual ErrorCode ApplyRowOverrides(const RowRange& rows, const RowAttributeList& attributes) = 0;
    // 22: each attribute replaces the one of its class in every cell of the area; refused
    // (kFailure) for an area outside the table.
    virtual ErrorCode ApplyCellOverrides(const GridArea& area, const AttributeBossList& attributes) = 0;
};

class IRowAttributes : public IPMUnknown {
public:
    enum { kDefaultIID = 46610 };
    // 10: the attributes of `row` into `attributes`; answers how many rows from `row` on share
    // them (0 for a row outside the table).
    virtual int32 GetRowAttributes(int32 row, RowAttributeList* attributes) const = 0;
    // 15: a new object (one reference, as `iid`) of the cell attribute of the class that every
    // cell of the area holds with one value; null when a cell holds none or they differ, or for
    // an area outside the table.
    virtual IPMUnknown* QueryCellAttribute(const GridArea& area, ClassID cls, PMIID iid) const = 0;
};

// The value of a row attribute object; a new object holds its class's default.
class IRowAttrValue : public IPMUnknown {
public:
    enum { kDefaultIID = 46619 };
    virtual double GetValue() const = 0;
};

// Data of the copy-rows command (46749): the source table and its rows, and where in the
// command's table (its item list) they go.
class ICopyRowsCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 46677 };
    virtual void Set(const UIDRef& source, const RowRange& rows, const GridAddress& target,
                     const UIDList& items, int32 options) = 0;  // 3
    virtual UIDRef GetSource() const = 0;
    virtual RowRange GetRows() const = 0;
    virtual GridAddress GetTarget() const = 0;
    virtual const UIDList& GetItems() const = 0;
    virtual int32 GetOptions() const = 0;
};

// With these options the copy-rows command copies the formatting of the whole source table
// onto the table `items` names (else its item list's): each row takes the attributes of the
// source's row of the same index, as far as both tables have rows; rows, target and text are
// not used.
constexpr int32 kCopyTableFormattingOptions = 31;

namespace host {
// Copies the cells of the source rows (their text, content class and merges within the rows)
// into existing rows of the command's table.
constexpr ClassID kCopyRowsCmdBoss{46749};
constexpr ClassID kInsertRowsCmdBoss = HostClass(501);
constexpr ClassID kDeleteRowsCmdBoss = HostClass(502);
constexpr ClassID kApplyRowAttributesCmdBoss = HostClass(503);
// Row attribute classes: the minimum height (default 3 pt) and a fixed height (default 0,
// no fixed height).
constexpr ClassID kRowMinHeightAttrBoss = HostClass(504);
constexpr ClassID kRowFixedHeightAttrBoss = HostClass(505);
}  // namespace host

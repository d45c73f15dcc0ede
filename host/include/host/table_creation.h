#pragma once
// Making a table in a story by command, where a table's anchor lies in its story, and the
// measures of its rows and columns.

#include "host/pm_unknown.h"
#include "host/uid_ref.h"

// Data of the new-table command (46606).
class INewTableCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 46611 };
    struct Settings {
        UIDRef story;
        int32 index = 0;
        int32 rows = 0;
        int32 columns = 0;
        int32 headerRows = 0;
        int32 footerRows = 0;
        double rowHeight = 0;
        double columnWidth = 0;
        ClassID contentType{};
    };
    // 4: the table of that shape at the index of the story's main thread; a row height above 0
    // becomes every row's minimum height.
    virtual void Set(IDataBase* db, UID story, int32 index, int32 rows, int32 columns, int32 headerRows,
                     int32 footerRows, double rowHeight, double columnWidth, ClassID contentType) = 0;
    virtual const Settings& Get() const = 0;
};

// Where a table stands in the text of its story (table models).
class ITableAnchor : public IPMUnknown {
public:
    enum { kDefaultIID = 46671 };
    // 10: the index of its U+0016; -1 when no character of its story owns it.
    virtual int32 GetAnchorIndex() const = 0;
    // 11: the characters it takes in its story's main thread: its U+0016 (cells have threads of
    // their own after the main thread).
    virtual int32 GetTextLength() const = 0;
};

// The measures of a table's rows and columns (table models).
class ITableGeometry : public IPMUnknown {
public:
    enum { kDefaultIID = 46622 };
    // 3: the width of `count` columns from `first`.
    virtual double GetColumnWidths(int32 first, int32 count) const = 0;
    // 5: the minimum heights of `count` rows from `first`, added up.
    virtual double GetRowHeights(int32 first, int32 count) const = 0;
};

namespace host {
// Makes a table of the data's shape; its item list then holds the new table.
constexpr ClassID kNewTableCmdBoss{46606};
}  // namespace host

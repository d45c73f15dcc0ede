#pragma once
// The layout's limits (utility 2098): the largest horizontal and vertical measure the layout
// accepts, 15552 pt on each axis unless a test sets others; and where items lie: the object
// holding an item and whether a spread is one of the document's.

#include "host/database.h"
#include "host/geometry.h"
#include "host/pm_unknown.h"

class ILayoutLimitsUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 2098 };
    // 4: the object holding the item: the page of its spread whose bounds contain the centre
    // of the item's bounds, else its spread; kInvalidUID for an item outside any spread.
    virtual UID GetItemHolderUID(const UIDRef& item, int32 options) const = 0;
    virtual PMReal GetMaxHorizontalCoordinate() const = 0;  // 18
    virtual PMReal GetMaxVerticalCoordinate() const = 0;    // 20
    // 25: whether the spread is one of the document's (not a master spread).
    virtual bool16 IsOnDocumentSpread(UID spread, IDataBase* db) const = 0;
};

namespace host {
// The answers of 2098 methods 4 and 25.
UID ItemHolderUID(const UIDRef& item);
bool16 IsDocumentSpread(UID spread, IDataBase* db);
}  // namespace host

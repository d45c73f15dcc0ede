#pragma once
// Hyperlink utilities, as far as the document model needs them so far.

#include "host/database.h"
#include "host/geometry.h"

class IHyperlinkUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 79155 };
    // 43: points the page destination `destination` at `page`, showing `bounds` (empty: the
    // whole page) with the view settings; 0 when done.
    virtual ErrorCode SetPageDestination(IDataBase* db, UID destination, UID page, const PMRect& bounds,
                                         int32 zoomKind = 0, PMReal zoom = 0) = 0;
};

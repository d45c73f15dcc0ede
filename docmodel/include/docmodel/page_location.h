#pragma once
// Where a page, or an item, lies in the document: spread, place in the spread, page index
// (document pages first, then the master spreads' pages) and page number.

#include "host/ids.h"

struct PageLocation {
    int32 spreadIndex = 0;    // document spreads first, then master spreads
    int32 position = -1;      // 0 alone or first, 1 last of its spread, else its index there
    int32 indexInSpread = 0;  // the page's index in its spread
    int32 pageIndex = -1;
    int32 pageNumber = 0;  // within its section; for a master page its index among master pages
};

#pragma once
// Sections: runs of the document's pages numbered from a start number (19458, on the document
// root beside the page list). A new document has one section from its first page, numbered
// from 1.

#include <vector>

#include "host/database.h"
#include "host/pm_unknown.h"

class ISectionList : public IPMUnknown {
public:
    enum { kDefaultIID = 19458 };
    virtual int32 GetSectionCount() const = 0;
    // 15: the page's number within its section; -1 for a page that is no document page.
    virtual int32 GetPageNumber(UID page) const = 0;
    // A section starting at the document page with this index (replacing one that starts
    // there), its pages numbered from startNumber.
    virtual void AddSection(int32 startPageIndex, int32 startNumber) = 0;
    // The document pages with these indices (ascending) are gone: a section that started at one
    // of them goes with it, and the later sections start as many pages earlier as went before.
    virtual void RemovePageIndices(const std::vector<int32>& indices) = 0;
};

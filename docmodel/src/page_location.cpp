// Page and spread indexes of the document, running on into the master spreads, and the
// location of a page.

#include "docmodel/page_location.h"
#include "docmodel/document.h"
#include "host/document.h"
#include "host/layout.h"
#include "host/sections.h"

namespace {

// Numbers pages and spreads in one run that goes on into the master spreads, and turns such an
// index back into a spread UID or a page location. With n ordinary pages, these take 0 to n - 1
// and master pages follow from n in the order of their spreads; spreads are numbered likewise. The
// lists hang off the database's root object and are read afresh on each call, so an index stops
// being reliable once pages or spreads are added, removed or reordered.
template <class List>
InterfacePtr<List> RootList(IDataBase* db) {
    return InterfacePtr<List>(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
}

}  // namespace

int32 ZqDocument::GetPageIndexOfPage(UID page) const {
    InterfacePtr<IPageList> pages = RootList<IPageList>(fDataBase);
    if (!pages)
        return -1;
    const int32 index = pages->GetPageIndex(page);
    if (index >= 0)
        return index;
    InterfacePtr<IMasterSpreadList> masters = RootList<IMasterSpreadList>(fDataBase);
    // With 10 pages and master spreads of 2 pages each, the second page of the second master gets
    // 10 + 2 + 1 = 13.
    int32 before = pages->GetPageCount();
    for (int32 i = 0; masters && i < masters->GetSpreadCount(); ++i) {
        InterfacePtr<ISpread> spread(fDataBase, masters->GetNthSpreadUID(i), UseDefaultIID());
        // A spread that cannot be opened adds no pages. FillPageLocation counts it as 0 too, which
        // keeps both directions in step.
        if (!spread)
            continue;
        if (const int32 j = spread->GetPageIndex(page); j >= 0)
            return before + j;
        before += spread->GetNumPages();
    }
    return index;
}

int32 ZqDocument::GetSpreadIndexOfSpread(UID spread) const {
    InterfacePtr<ISpreadList> spreads = RootList<ISpreadList>(fDataBase);
    if (!spreads)
        return -1;
    if (const int32 index = spreads->GetSpreadIndex(spread); index >= 0)
        return index;
    InterfacePtr<IMasterSpreadList> masters = RootList<IMasterSpreadList>(fDataBase);
    const int32 master = masters ? masters->GetSpreadIndex(spread) : -1;
    // A negative answer is passed on without the offset, which could otherwise turn it into a
    // valid-looking index.
    return master >= 0 ? master + spreads->GetSpreadCount() : master;
}

// The reverse of GetSpreadIndexOfSpread: with 5 ordinary spreads, index 6 is the master spread at
// 1.
UID ZqDocument::GetSpreadObject(int32 spreadIndex) const {
    InterfacePtr<ISpreadList> spreads = RootList<ISpreadList>(fDataBase);
    if (!spreads || spreadIndex < 0)
        return kInvalidUID;
    if (spreadIndex < spreads->GetSpreadCount())
        return spreads->GetNthSpreadUID(spreadIndex);
    InterfacePtr<IMasterSpreadList> masters = RootList<IMasterSpreadList>(fDataBase);
    return masters ? masters->GetNthSpreadUID(spreadIndex - spreads->GetSpreadCount()) : kInvalidUID;
}

// Starts from default values that keep the requested index. They remain when the index is
// negative, the page list is missing, or the index lies past the last master page.
void ZqDocument::FillPageLocation(int32 pageIndex, PageLocation* location) const {
    *location = PageLocation{0, -1, 0, pageIndex, 0};
    InterfacePtr<IPageList> pages = RootList<IPageList>(fDataBase);
    if (pageIndex < 0 || !pages)
        return;
    const int32 pageCount = pages->GetPageCount();
    if (pageIndex < pageCount) {
        const UID page = pages->GetNthPageUID(pageIndex);
        InterfacePtr<IHierarchy> hierarchy(fDataBase, page, UseDefaultIID());
        const UID spreadUID = hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
        InterfacePtr<ISpread> spread(fDataBase, spreadUID, UseDefaultIID());
        InterfacePtr<ISectionList> sections = RootList<ISectionList>(fDataBase);
        location->spreadIndex = GetSpreadIndexOfSpread(spreadUID);
        location->indexInSpread = spread ? spread->GetPageIndex(page) : -1;
        const int32 code = pages->GetPagePosition(page);
        // Codes 0 and 2 become positions 0 and 1; for another code the page's index in its spread
        // is used, so a third page gives 2.
        location->position = code == 0 ? 0 : code == 2 ? 1 : location->indexInSpread;
        location->pageNumber = sections ? sections->GetPageNumber(page) : 0;
        return;
    }
    // A master page: its place among the master spreads' pages.
    InterfacePtr<ISpreadList> spreads = RootList<ISpreadList>(fDataBase);
    InterfacePtr<IMasterSpreadList> masters = RootList<IMasterSpreadList>(fDataBase);
    int32 d = pageIndex - pageCount;
    for (int32 i = 0; masters && i < masters->GetSpreadCount(); ++i) {
        InterfacePtr<ISpread> spread(fDataBase, masters->GetNthSpreadUID(i), UseDefaultIID());
        const int32 count = spread ? spread->GetNumPages() : 0;
        // Here d counts the master pages still to pass. With 10 pages, masters of 2 pages each and
        // index 13, it goes from 3 to 1 and stops at the second master, at position 1.
        if (d < count) {
            location->spreadIndex = (spreads ? spreads->GetSpreadCount() : 0) + i;
            location->position = d;
            location->indexInSpread = d;
            // Master pages do not take a number from the sections; theirs counts from 0 across the
            // master spreads, so index 13 after 10 pages gives 3.
            location->pageNumber = pageIndex - pageCount;
            return;
        }
        d -= count;
    }
}

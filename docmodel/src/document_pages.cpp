// The document's pages, spreads and master pages, by one page index.

#include <set>

#include "docmodel/document.h"
#include "docmodel/page_item_iterators.h"
#include "foundation/pm_string_helpers.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/masters.h"

namespace {

// The item itself and its descendants, depth first, that are frames (graphic-frame data).
void AppendFrames(IDataBase* db, UID item, UIDList& list) {
    if (InterfacePtr<IGraphicFrameData> frame(db, item, UseDefaultIID()); frame)
        list.Append(item);
    InterfacePtr<IHierarchy> hierarchy(db, item, UseDefaultIID());
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
        AppendFrames(db, hierarchy->GetChildUID(i), list);
}

// The master items the page shows: each master spread in the chain (a master based on a master)
// lists the items on its master page, last first, less those the page overrides. A master spread
// seen before ends the walk, so a cyclic chain cannot loop.
void AppendMasterItems(IDataBase* db, UID page, UIDList& list) {
    // The overrides belong to the document page, and the same ones are checked for every master in
    // the chain.
    InterfacePtr<IMasterOverrides> overrides(db, page, UseDefaultIID());
    std::set<UID> visited;
    InterfacePtr<IAppliedMaster> applied(db, page, UseDefaultIID());
    while (applied && applied->HasMaster()) {
        const UID master = applied->GetMasterSpreadUID();
        InterfacePtr<ISpread> masterSpread(db, master, UseDefaultIID());
        // insert reports false for a spread already in the set; items gathered up to then stay in
        // the list.
        if (!masterSpread || !visited.insert(master).second)
            return;
        const int32 masterPage = applied->GetMasterPageIndex(0);
        UIDList items(db);
        masterSpread->GetItemsOnPage(masterPage, &items, kFalse, kFalse, kFalse);
        for (int32 i = items.Length() - 1; i >= 0; --i) {
            // A negative index means that the page has no override for this item. The test covers
            // only the item on the master page; its descendants follow it.
            if (!overrides || overrides->GetOverrideIndex(items[i]) < 0)
                AppendFrames(db, items[i], list);
        }
        // The next link in the chain hangs on the master's page, not its spread: the page just
        // listed may have a master applied in turn.
        applied = InterfacePtr<IAppliedMaster>(db, masterSpread->GetNthPageUID(masterPage), UseDefaultIID());
    }
}

}  // namespace

int32 ZqDocument::GetPageCount() const {
    InterfacePtr<IPageList> pages(fDataBase, fDataBase ? fDataBase->GetRootUID() : kInvalidUID,
                                  UseDefaultIID());
    return pages ? pages->GetPageCount() : 0;
}

int32 ZqDocument::GetMasterSpreadCount() const {
    InterfacePtr<IMasterSpreadList> masters(fDataBase, fDataBase ? fDataBase->GetRootUID() : kInvalidUID,
                                            UseDefaultIID());
    return masters ? masters->GetSpreadCount() : 0;
}

namespace {

InterfacePtr<IMasterSpreadList> QueryMasters(IDataBase* db) {
    return InterfacePtr<IMasterSpreadList>(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
}

// An index out of range or a missing list gives an empty pointer, so callers need only test the
// result.
InterfacePtr<IMasterSpread> QueryMaster(IDataBase* db, int32 index) {
    InterfacePtr<IMasterSpreadList> masters = QueryMasters(db);
    if (!masters || index < 0 || index >= masters->GetSpreadCount())
        return InterfacePtr<IMasterSpread>(nullptr);
    return InterfacePtr<IMasterSpread>(db, masters->GetNthSpreadUID(index), UseDefaultIID());
}

// The UID of the page with a page index: a document page, else a master spread's page.
UID PageUIDAt(IDataBase* db, int32 index) {
    if (!db || index < 0)
        return kInvalidUID;
    InterfacePtr<IPageList> pages(db, db->GetRootUID(), UseDefaultIID());
    const int32 documentPages = pages ? pages->GetPageCount() : 0;
    if (index < documentPages)
        return pages->GetNthPageUID(index);
    InterfacePtr<IMasterSpreadList> masters = QueryMasters(db);
    // Master pages are numbered on from the document pages. With 6 document pages and masters of 2
    // and 1 pages, index 8 leaves rest 2; the first master takes 2 of it, and rest 0 is the only
    // page of the second. A spread that cannot be opened counts as having no pages.
    int32 rest = index - documentPages;
    for (int32 m = 0; masters && m < masters->GetSpreadCount(); ++m) {
        InterfacePtr<ISpread> spread(db, masters->GetNthSpreadUID(m), UseDefaultIID());
        const int32 count = spread ? spread->GetNumPages() : 0;
        if (rest < count)
            return spread->GetNthPageUID(rest);
        rest -= count;
    }
    return kInvalidUID;
}

}  // namespace

// The name may be either the master's prefix or its name, compared without regard to case. The
// search runs from the end, so among several matches the last master wins; -1 means none.
int32 ZqDocument::FindMasterSpread(const UTF16TextChar* name, int32 count) const {
    const PMString wanted = MakePMStringFromUTF16(name, count);
    for (int32 i = GetMasterSpreadCount() - 1; i >= 0; --i) {
        InterfacePtr<IMasterSpread> master = QueryMaster(fDataBase, i);
        if (master && (master->GetPrefix().Compare(kFalse, wanted) == 0 ||
                       master->GetName().Compare(kFalse, wanted) == 0))
            return i;
    }
    return -1;
}

U16String ZqDocument::GetMasterSpreadName(int32 index) const {
    InterfacePtr<IMasterSpread> master = QueryMaster(fDataBase, index);
    return master ? U16FromPMString(master->GetName()) : U16String();
}

// Each step gets kInvalidUID when the one before it found nothing, so a missing spread, page or
// master all end in -1.
int32 ZqDocument::GetAppliedMasterIndex(int32 spreadIndex, int32 pageInSpread) const {
    if (!fDataBase)
        return -1;
    InterfacePtr<ISpreadList> spreads(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISpread> spread(fDataBase, spreads ? spreads->GetNthSpreadUID(spreadIndex) : kInvalidUID,
                                 UseDefaultIID());
    InterfacePtr<IAppliedMaster> applied(
        fDataBase, spread ? spread->GetNthPageUID(pageInSpread) : kInvalidUID, UseDefaultIID());
    InterfacePtr<IMasterSpreadList> masters = QueryMasters(fDataBase);
    const UID master = applied ? applied->GetMasterSpreadUID() : kInvalidUID;
    return masters && master != kInvalidUID ? masters->GetSpreadIndex(master) : -1;
}

// Returns 0 when the master was applied or nothing had to be done, -2 for an index out of range
// and -3 when the command could not be set up or failed.
int32 ZqDocument::ApplyMaster(int32 pageIndex, int32 masterIndex, bool pageOnly, bool skipRepeats,
                              LastMasterTarget* lastTarget) {
    // Both counts are 0 without a database, so this test also keeps the code below from using a
    // null one.
    if (pageIndex < 0 || pageIndex >= GetPageCount() || masterIndex < 0 ||
        masterIndex >= GetMasterSpreadCount())
        return -2;
    InterfacePtr<IPageList> pages(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
    const UID page = pages->GetNthPageUID(pageIndex);
    InterfacePtr<IHierarchy> hierarchy(fDataBase, page, UseDefaultIID());
    const UID spreadUID = hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
    // The old target is saved before it is overwritten; otherwise every call would look like a
    // repeat. The new target is recorded even if this call then skips or fails.
    const LastMasterTarget previous = lastTarget ? *lastTarget : LastMasterTarget{};
    if (lastTarget)
        *lastTarget = {page, spreadUID};

    int32 result = 0;
    // When whole spreads are handled, the call for one page covers its neighbours. For pages 2 and
    // 3 of one spread, the second call finds the same spread recorded and, with skipRepeats,
    // returns 0 without a command.
    const bool repeat = pageOnly ? previous.page == page : previous.spread == spreadUID;
    if (!(skipRepeats && lastTarget && repeat)) {
        const UID master = QueryMasters(fDataBase)->GetNthSpreadUID(masterIndex);
        UIDList targets(fDataBase);
        InterfacePtr<ISpread> spread(fDataBase, spreadUID, UseDefaultIID());
        // If the spread cannot be opened, the single page is used even when the whole spread was
        // asked for.
        if (pageOnly || !spread) {
            targets.Append(page);
        } else {
            for (int32 i = 0; i < spread->GetNumPages(); ++i)
                targets.Append(spread->GetNthPageUID(i));
        }
        // Pages that already have this master are dropped, and no command runs if none is left.
        // Going backwards matters: removing an entry shifts only those already checked.
        for (int32 i = targets.Length() - 1; i >= 0; --i) {
            InterfacePtr<IAppliedMaster> applied(fDataBase, targets[i], UseDefaultIID());
            if (applied && applied->HasMaster() && applied->GetMasterSpreadUID() == master)
                targets.Remove(i);
        }
        if (!targets.IsEmpty()) {
            InterfacePtr<ICommand> command(CmdUtils::CreateCommand(host::kApplyMasterCmdBoss));
            InterfacePtr<IApplyMasterCmdData> data(command.get(), UseDefaultIID());
            if (!data) {
                result = -3;
            } else {
                data->Set(fDataBase, master, 0);
                command->SetItemList(targets);
                result = CmdUtils::ProcessCommand(command.get()) == kSuccess ? 0 : -3;
            }
        }
    }
    // Failure is reported through the result alone, so the global error is cleared for the
    // commands that follow.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return result;
}

// Takes the same running index as PageUIDAt, so master pages can be reached too. The caller
// receives a reference and has to release it; null means that there is no such page.
IGeometry* ZqDocument::GetPage(int32 pageIndex) const {
    const UID page = PageUIDAt(fDataBase, pageIndex);
    if (page == kInvalidUID)
        return nullptr;
    return static_cast<IGeometry*>(fDataBase->Instantiate(page, PMIID{IGeometry::kDefaultIID}));
}

// The caller owns the iterator. A page that does not exist gives an iterator over an empty list,
// not null. The page's own frames come first, followed by those of its masters when asked for.
K2PageItemListIterator* ZqDocument::CreatePageItemIterator(int32 pageIndex, bool includeMasterItems) const {
    UIDList list(fDataBase);
    const UID page = PageUIDAt(fDataBase, pageIndex);
    // The page is found by UID, so its spread may be a document spread or a master spread; the
    // position within that spread is worked out below.
    InterfacePtr<IHierarchy> hierarchy(fDataBase, page, UseDefaultIID());
    InterfacePtr<ISpread> spread(fDataBase, hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID,
                                 UseDefaultIID());
    if (spread) {
        UIDList items(fDataBase);
        spread->GetItemsOnPage(spread->GetPageIndex(page), &items, kFalse, kFalse, kTrue);
        for (UID item : items.UIDs())
            AppendFrames(fDataBase, item, list);
        if (includeMasterItems)
            AppendMasterItems(fDataBase, page, list);
    }
    return new K2PageItemListIterator(list);
}

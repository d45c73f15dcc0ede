// The document root and its lists, spreads, the workspace's text-threads setting and its
// command, and the open documents.

#include "host/document.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/cmd_utils.h"
#include "host/doc_signals.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/object_model.h"
#include "host/selection.h"
#include "host/stream_xfer.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/persistent_data.h"
#include "model/uid_vector.h"
#include "text/hyperlinks_internal.h"

namespace host {
namespace {

// Spreads stand one below the other on the pasteboard, this far apart.
constexpr PMReal kSpreadGap = 72;

// The workspace is held as a UID in the document's own database and stays kInvalidUID until
// SetDocWorkSpace is called, which NewDocument does right after making the root.
class Document final : public CPMUnknown<IDocument> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) override {
        PreDirty();
        fName = name;
    }
    IDataBase* GetDocDataBase() const override { return GetBoss()->GetDataBase(); }
    UIDRef GetDocWorkSpace() const override { return UIDRef(GetBoss()->GetDataBase(), fWorkspace); }
    void SetDocWorkSpace(UID workspace) override {
        PreDirty();
        fWorkspace = workspace;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferPMString(stream, fName);
        XferUID(stream, fWorkspace);
    }

private:
    PMString fName;
    UID fWorkspace = kInvalidUID;
};

// Declared ahead because SpreadList calls it, while its body needs the complete PageList class for
// its cast.
void ForgetPages(IDataBase* db);

// One class serves both the document's spreads and its master spreads; registration instantiates
// it once for each interface. The base depends on I, so inherited members have to be reached
// through this->.
template <class I>
class SpreadList final : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;
    int32 GetSpreadCount() const override { return static_cast<int32>(fSpreads.size()); }
    UID GetNthSpreadUID(int32 index) const override { return UIDAt(fSpreads, index); }
    int32 GetSpreadIndex(UID spread) const override { return IndexIn(fSpreads, spread); }
    void InsertSpread(UID spread, int32 index) override {
        this->PreDirty();
        InsertAt(fSpreads, spread, index);
        // Done after the list has changed. A change to the master list clears the page cache too,
        // although PageList walks only ISpreadList; that costs one needless rebuild.
        ForgetPages(this->GetBoss()->GetDataBase());
    }
    void RemoveSpread(UID spread) override {
        this->PreDirty();
        // This takes the UID out of the list and nothing more: the spread's object and its pages
        // stay in the database.
        std::erase(fSpreads, spread);
        ForgetPages(this->GetBoss()->GetDataBase());
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferUIDListData(stream, fSpreads);
        ForgetPages(this->GetBoss()->GetDataBase());
    }

private:
    std::vector<UID> fSpreads;
};

// The document's pages, spread by spread. Read from the spreads when first asked for after they
// changed, and kept with an index by UID, so that walking the pages or finding a page's place
// costs the same for each page however many there are.
class PageList final : public CPMUnknown<IPageList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetPageCount() const override { return static_cast<int32>(Pages().size()); }
    UID GetNthPageUID(int32 index) const override { return UIDAt(Pages(), index); }
    int32 GetPageIndex(UID page) const override {
        // Called for its effect: it refills fIndices if the cache was dropped. Without it the
        // lookup could answer from an outdated or empty index.
        Pages();
        const auto found = fIndices.find(page);
        return found == fIndices.end() ? -1 : found->second;
    }
    // Gives the page's place within its spread: 0 for a lone page, 1 for the first, 2 for the
    // last, 3 for one in between. A spread of three pages answers 1, 3, 2 and a spread of two
    // answers 1, 2. A page outside the document's spreads, such as a master page, gets -1.
    int32 GetPagePosition(UID page) const override {
        if (GetPageIndex(page) < 0)
            return -1;
        IDataBase* db = GetBoss()->GetDataBase();
        InterfacePtr<IHierarchy> hierarchy(db, page, UseDefaultIID());
        // A page without a hierarchy is looked up under kInvalidUID, so that the single check
        // below covers both a missing hierarchy and a missing spread.
        InterfacePtr<ISpread> spread(db, hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID,
                                     UseDefaultIID());
        if (!spread)
            return -1;
        const int32 index = spread->GetPageIndex(page), count = spread->GetNumPages();
        if (count == 1)
            return 0;
        return index == 0 ? 1 : index == count - 1 ? 2 : 3;
    }

    // The spreads or their pages changed: read them again when next asked.
    void Forget() { fRead = false; }

private:
    // Refills the list and the index together when the cache has been dropped. The method is
    // const, so the cache members are mutable. The reference it returns is to the member itself,
    // whose contents change at the next rebuild.
    const std::vector<UID>& Pages() const {
        if (fRead)
            return fPages;
        fPages.clear();
        fIndices.clear();
        InterfacePtr<ISpreadList> spreads(this, UseDefaultIID());
        IDataBase* db = GetBoss()->GetDataBase();
        for (int32 i = 0; spreads && i < spreads->GetSpreadCount(); ++i) {
            InterfacePtr<ISpread> spread(db, spreads->GetNthSpreadUID(i), UseDefaultIID());
            for (int32 p = 0; spread && p < spread->GetNumPages(); ++p) {
                // The index is taken before the push, when the size equals the place the page is
                // about to get: spreads of one and two pages yield 0, then 1 and 2. Swapping the
                // two lines would put each index one too high. If a page were listed twice,
                // emplace would keep its first place.
                fIndices.emplace(spread->GetNthPageUID(p), static_cast<int32>(fPages.size()));
                fPages.push_back(spread->GetNthPageUID(p));
            }
        }
        // Set even when no pages were found, so an empty result is cached as well. From here on
        // only Forget causes another walk.
        fRead = true;
        return fPages;
    }

    mutable std::vector<UID> fPages;
    mutable std::unordered_map<UID, int32> fIndices;
    mutable bool fRead = false;
};

// Every change to the spread list or to a spread's pages comes through here, the changes an
// abort or a document's reading makes too (through the lists' ReadWrite).
void ForgetPages(IDataBase* db) {
    // The cache hangs on the root object, so without a database or a valid root there is nothing
    // to clear and the call does nothing.
    if (!db || !db->IsValidUID(db->GetRootUID()))
        return;
    // The root's page list is always this class's object.
    if (InterfacePtr<IPageList> pages(db, db->GetRootUID(), UseDefaultIID()); pages)
        static_cast<PageList*>(pages.get())->Forget();
}

class StoryList final : public CPMUnknown<IStoryList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetStoryCount() const override { return static_cast<int32>(fStories.size()); }
    UIDRef GetNthStoryRef(int32 index) const override {
        const UID story = UIDAt(fStories, index);
        // An index for which UIDAt gives kInvalidUID becomes kInvalidUIDRef, so callers do not get
        // a reference that pairs a real database with an invalid UID.
        return story == kInvalidUID ? kInvalidUIDRef : UIDRef(GetBoss()->GetDataBase(), story);
    }
    // Duplicates are not checked for: a story added twice is counted twice, and RemoveStory takes
    // out both entries. The page cache is left alone, since it does not depend on stories.
    void AddStory(UID story) override {
        PreDirty();
        fStories.push_back(story);
    }
    void RemoveStory(UID story) override {
        PreDirty();
        std::erase(fStories, story);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferUIDListData(stream, fStories); }

private:
    std::vector<UID> fStories;
};

// The height is that of the tallest page: pages of 612 and 792 give 792. Pages without geometry
// are skipped, and a missing spread or one without pages gives 0.
PMReal SpreadHeight(IDataBase* db, UID spread) {
    PMReal height = 0;
    InterfacePtr<ISpread> s(db, spread, UseDefaultIID());
    for (int32 p = 0; s && p < s->GetNumPages(); ++p) {
        if (InterfacePtr<IGeometry> page(db, s->GetNthPageUID(p), UseDefaultIID()); page)
            height = std::max(height, page->GetInnerBounds().Height());
    }
    return height;
}

// Keeps the order of the spread's pages as UIDs. This list is separate from the layout hierarchy:
// AddPage and RemovePage change only the list, and NewSpread and AppendPage make the page's node
// under the spread before they add it here.
class Spread final : public CPMUnknown<ISpread> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetNumPages() const override { return static_cast<int32>(fPages.size()); }
    UID GetNthPageUID(int32 index) const override { return UIDAt(fPages, index); }
    int32 GetPageIndex(UID page) const override { return IndexIn(fPages, page); }
    void AddPage(UID page) override {
        PreDirty();
        fPages.push_back(page);
        ForgetPages(GetBoss()->GetDataBase());
    }
    void RemovePage(UID page) override {
        PreDirty();
        // Only the entry goes; the page's own object is not deleted here.
        std::erase(fPages, page);
        ForgetPages(GetBoss()->GetDataBase());
    }
    void GetItemsOnPage(int32 pageIndex, UIDList* items, bool16, bool16, bool16) const override {
        *items = ItemsOnPage(GetBoss()->GetDataBase(), GetBoss()->GetUID(), pageIndex);
    }

    // The document's spreads, then its master spreads, stand one below the other.
    PMPoint GetOrigin() const override {
        IDataBase* db = GetBoss()->GetDataBase();
        const UID self = GetBoss()->GetUID();
        // Sums the heights and gaps of the spreads that come before this one. With spreads 792
        // high and the gap of 72, the origins are 0, 864 and 1728; in a new document, with one
        // spread, the master stands at 864. Nothing is stored, so a change in one spread's height
        // moves those below it at the next call.
        PMReal y = 0;
        InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
        InterfacePtr<IMasterSpreadList> masters(db, db->GetRootUID(), UseDefaultIID());
        // The casts give both pointers one type, which the braced list needs. The order matters:
        // masters come second, so adding a document spread pushes them down.
        for (const ISpreadList* list : {static_cast<const ISpreadList*>(spreads.get()),
                                        static_cast<const ISpreadList*>(masters.get())}) {
            for (int32 i = 0; list && i < list->GetSpreadCount(); ++i) {
                const UID spread = list->GetNthSpreadUID(i);
                if (spread == self)
                    return {0, y};
                y += SpreadHeight(db, spread) + kSpreadGap;
            }
        }
        // A spread that is in neither list, such as one not yet inserted, is placed below the
        // others.
        return {0, y};
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferUIDListData(stream, fPages);
        ForgetPages(GetBoss()->GetDataBase());
    }

private:
    std::vector<UID> fPages;
};

class TextThreadsDisplay final : public CPMUnknown<ITextThreadsDisplay> {
public:
    using CPMUnknown::CPMUnknown;
    void SetShowTextThreads(bool16 show) override {
        PreDirty();
        // Any nonzero value is stored as true, so the getter answers exactly kTrue or kFalse, and
        // XferBool has a plain bool to transfer.
        fShow = show != 0;
    }
    bool16 GetShowTextThreads() const override { return fShow ? kTrue : kFalse; }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferBool(stream, fShow);
    }

private:
    bool fShow = false;
};

// Holds the command's arguments for as long as the command lives; it is registered without a
// stream function, so it is not saved.
class ShowTextThreadsCmdData final : public CPMUnknown<IShowTextThreadsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& document, bool16 show) override {
        fDocument = document;
        fShow = show;
    }
    UIDRef GetDocument() const override { return fDocument; }
    bool16 GetShow() const override { return fShow; }

private:
    UIDRef fDocument;
    bool16 fShow = kFalse;
};

// Changes the setting by going from the document to its workspace and from there to the display
// interface. It relies on its boss to supply the data interface, as the class description of
// kSetShowTextThreadsCmdBoss does.
class SetShowTextThreadsCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IShowTextThreadsCmdData> data(this, UseDefaultIID());
        InterfacePtr<IDocument> document(data->GetDocument(), UseDefaultIID());
        // A missing document turns into kInvalidUIDRef, so the check on display covers a bad
        // document and a workspace without the setting alike.
        InterfacePtr<ITextThreadsDisplay> display(document ? document->GetDocWorkSpace() : kInvalidUIDRef,
                                                  UseDefaultIID());
        if (!display) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        display->SetShowTextThreads(data->GetShow());
        // The caller passes the document through the data interface; the item list is filled from
        // it only once the change is made, so a failed command leaves the list as it was.
        SetItemList(UIDList(data->GetDocument()));
    }
    std::string Describe() const override {
        InterfacePtr<IShowTextThreadsCmdData> data(this, UseDefaultIID());
        return data->GetShow() ? "show=1" : "show=0";
    }
};

// The vector owns the open databases in the order they were opened. Being static inside the
// function, it is built at first use, whichever caller comes first.
std::vector<std::unique_ptr<IDataBase>>& OpenDocuments() {
    static std::vector<std::unique_ptr<IDataBase>> documents;
    return documents;
}

}  // namespace

void RegisterDocumentClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kDocumentImpl, &MakeImplementation<Document>, &ReadWriteImplementation<Document>},
        {kSpreadListImpl, &MakeImplementation<SpreadList<ISpreadList>>,
         &ReadWriteImplementation<SpreadList<ISpreadList>>},
        {kMasterSpreadListImpl, &MakeImplementation<SpreadList<IMasterSpreadList>>,
         &ReadWriteImplementation<SpreadList<IMasterSpreadList>>},
        {kPageListImpl, &MakeImplementation<PageList>},
        {kStoryListImpl, &MakeImplementation<StoryList>, &ReadWriteImplementation<StoryList>},
        {kSpreadImpl, &MakeImplementation<Spread>, &ReadWriteImplementation<Spread>},
        {kTextThreadsDisplayImpl, &MakeImplementation<TextThreadsDisplay>,
         &ReadWriteImplementation<TextThreadsDisplay>},
        {kSetShowTextThreadsCmdImpl, &MakeImplementation<SetShowTextThreadsCmd>},
        {kShowTextThreadsCmdDataImpl, &MakeImplementation<ShowTextThreadsCmdData>},
    };
    // The second entry of a description is the parent class. A master spread adds no interfaces
    // and takes ISpread from kSpreadBoss, which is why NewSpread and GetOrigin can treat both
    // kinds alike. The page list has no stream function because it can be rebuilt from the
    // spreads.
    static const ClassDescription kClasses[] = {
        {kDocBoss,
         ClassID{},
         {{PMIID{IDocument::kDefaultIID}, kDocumentImpl},
          {PMIID{ISpreadList::kDefaultIID}, kSpreadListImpl},
          {PMIID{IMasterSpreadList::kDefaultIID}, kMasterSpreadListImpl},
          {PMIID{IPageList::kDefaultIID}, kPageListImpl},
          {PMIID{IStoryList::kDefaultIID}, kStoryListImpl}}},
        {kDocWorkspaceBoss, ClassID{}, {{PMIID{ITextThreadsDisplay::kDefaultIID}, kTextThreadsDisplayImpl}}},
        {kSpreadBoss, kLayoutNodeBoss, {{PMIID{ISpread::kDefaultIID}, kSpreadImpl}}},
        {kMasterSpreadBoss, kSpreadBoss, {}},
        {kPageBoss, kLayoutNodeBoss, {}},
        {kSetShowTextThreadsCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kSetShowTextThreadsCmdImpl},
          {PMIID{IShowTextThreadsCmdData::kDefaultIID}, kShowTextThreadsCmdDataImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

// Builds the spread's node, its layer and its pages, then enters it in the list that master
// selects. Node and layer span all the pages: two pages 612 wide give 1224, with the pages at 0
// and 612.
UID NewSpread(IDataBase* db, int32 index, int32 pages, PMReal width, PMReal height, bool master) {
    const UID spread = NewLayoutNode(db, kInvalidUID, master ? kMasterSpreadBoss : kSpreadBoss,
                                     {0, 0, pages * width, height});
    NewLayoutNode(db, spread, kSpreadLayerBoss, {0, 0, pages * width, height});
    InterfacePtr<ISpread> s(db, spread, UseDefaultIID());
    for (int32 p = 0; p < pages; ++p)
        s->AddPage(
            NewLayoutNode(db, spread, kPageBoss, {0, 0, width, height}, PMMatrix::Translation(p * width, 0)));
    // Both lists are used through ISpreadList; only the interface ID decides which of the two is
    // fetched from the root.
    InterfacePtr<ISpreadList> list(
        db, db->GetRootUID(),
        master ? PMIID{IMasterSpreadList::kDefaultIID} : PMIID{ISpreadList::kDefaultIID});
    // Inserted last, so the spread has its layer and pages by the time it can be found through the
    // list.
    list->InsertSpread(spread, index);
    return spread;
}

// Adds a page at the right-hand end and widens the spread and its layer to fit. The same width is
// assumed for the pages already there: with one page of 612, the bounds become 1224 wide and the
// new page starts at 612.
UID AppendPage(IDataBase* db, UID spread, PMReal width, PMReal height) {
    InterfacePtr<ISpread> pages(db, spread, UseDefaultIID());
    // Read before the page is added, so it is both the new page's index and the number of page
    // widths to its left.
    const int32 index = pages->GetNumPages();
    const PMRect wide{0, 0, (index + 1) * width, height};
    InterfacePtr<IGeometry>(db, spread, UseDefaultIID())->SetInnerBounds(wide);
    // The spread must have a layer, as those made by NewSpread do.
    InterfacePtr<IGeometry>(db, GetSpreadLayer(db, spread), UseDefaultIID())->SetInnerBounds(wide);
    const UID page =
        NewLayoutNode(db, spread, kPageBoss, {0, 0, width, height}, PMMatrix::Translation(index * width, 0));
    pages->AddPage(page);
    return page;
}

UID GetSpreadLayer(IDataBase* db, UID spread) {
    InterfacePtr<IHierarchy> hierarchy(db, spread, UseDefaultIID());
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
        const UID child = hierarchy->GetChildUID(i);
        // Pages are children of the spread too, so the class has to be compared. The first layer
        // found is the answer, and kInvalidUID means there is none.
        if (db->GetClass(child) == kSpreadLayerBoss)
            return child;
    }
    return kInvalidUID;
}

UID NewStory(IDataBase* db, std::u16string_view text) {
    const UID story = db->NewUID(kTextStoryBoss);
    // The text goes in before the story is listed, so a story reached through the list already has
    // its content.
    InterfacePtr<ITextModel>(db, story, UseDefaultIID())->Insert(0, text);
    InterfacePtr<IStoryList>(db, db->GetRootUID(), UseDefaultIID())->AddStory(story);
    return story;
}

IDataBase* NewDocument() {
    auto db = std::make_unique<IDataBase>(kDocBoss);
    const UID workspace = db->NewUID(kDocWorkspaceBoss);
    InterfacePtr<IDocument>(db.get(), db->GetRootUID(), UseDefaultIID())->SetDocWorkSpace(workspace);
    MakePersistentImplementations(db->FindBoss(workspace));
    const UID spread = NewSpread(db.get(), -1, 1, 612, 792);
    const UID master = NewSpread(db.get(), -1, 1, 612, 792, true);
    SetMasterNames(db.get(), master, u"A", u"Master");
    InterfacePtr<ISpread> pages(db.get(), spread, UseDefaultIID());
    // The master has been made and named by now, and the spread's page exists because NewSpread
    // was asked for one.
    SetAppliedMaster(db.get(), pages->GetNthPageUID(0), master);
    SetUpDocumentCatalogues(db.get());
    SetUpHyperlinkFormats(db.get());
    // The setup above changes the database, so the flag is cleared after it; otherwise an
    // untouched new document would count as modified.
    db->SetModified(kFalse);
    // Ownership passes to the open list and db is empty afterwards, so the code below uses the
    // returned pointer. Responders are signalled after this, when the document can be found among
    // the open ones. Their answer is not used, and the file they get is an empty IDFile.
    IDataBase* document = AdoptDocument(std::move(db));
    SignalDocumentResponders(kNewDocSignalResponderService, UIDRef(document, document->GetRootUID()),
                             IDFile());
    return document;
}

// Takes ownership and lists the document before its view is activated. Growth of the vector moves
// the owning pointers, not the databases, so raw pointers to other open documents stay valid.
IDataBase* AdoptDocument(std::unique_ptr<IDataBase> db) {
    OpenDocuments().push_back(std::move(db));
    ActivateDocumentView(OpenDocuments().back().get());
    return OpenDocuments().back().get();
}

void CloseDocument(IDataBase* db) {
    // The view goes first, while the database it is looked up by still exists. Erasing the entry
    // destroys the database, and with it the validity of every pointer and UIDRef to it.
    DropLayoutView(db);
    std::erase_if(OpenDocuments(), [db](const auto& open) { return open.get() == db; });
}

// Each turn closes the last entry, which CloseDocument removes from the vector, so the loop ends
// when the list is empty.
void CloseAllDocuments() {
    // Newest first.
    while (!OpenDocuments().empty())
        CloseDocument(OpenDocuments().back().get());
}

// The range is checked while n is still signed; a negative value cast to size_t would become huge.
// The pointer is not owned by the caller and lasts until the document is closed, and closing one
// shifts the numbers of those opened after it.
IDataBase* GetNthOpenDocument(int32 n) {
    return n >= 0 && n < GetOpenDocumentCount() ? OpenDocuments()[static_cast<std::size_t>(n)].get()
                                                : nullptr;
}

int32 GetOpenDocumentCount() { return static_cast<int32>(OpenDocuments().size()); }

}  // namespace host

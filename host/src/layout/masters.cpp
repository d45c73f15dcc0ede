// Master spreads' names, applied masters, overridden master items, the apply-master and
// override commands and the items on a page.

#include "host/masters.h"

#include <algorithm>
#include <set>
#include <vector>

#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/layout_limits.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Keeps the names of master spreads, the master each page shows and the master items a page has
// overridden, as interfaces attached to layout objects. One command sets the master of a list of
// pages; another copies a master item onto a document page and records the link on both the page
// and the copy. Each refuses bad input by setting the global error code. To decide whether a page
// shows an item, the code walks from the page to its master page, then to that page's own master,
// and so on. Registration ties the implementations to their bosses, and the free functions at the
// end reach the same data directly.
class MasterSpread final : public CPMUnknown<IMasterSpread> {
public:
    using CPMUnknown::CPMUnknown;
    // The hyphen goes in whatever the parts hold: prefix "A" and base name "Master" give
    // "A-Master", and an empty prefix gives "-Master".
    PMString GetName() const override {
        PMString name = fPrefix;
        name.AppendW(u'-');
        name.Append(fBaseName);
        return name;
    }
    PMString GetPrefix() const override { return fPrefix; }
    // PreDirty comes before the first field changes, an order that the setters of stored data in
    // both files keep. Setters of command data do without it, since that data is not stored.
    void SetNames(const PMString& prefix, const PMString& baseName) override {
        PreDirty();
        fPrefix = prefix;
        fBaseName = baseName;
    }

    // One method serves both reading and writing, so the order of the fields is the stored layout.
    // A version of 0 ends the transfer before any name is touched.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferPMString(stream, fPrefix);
        XferPMString(stream, fBaseName);
    }

private:
    PMString fPrefix;
    PMString fBaseName;
};

class AppliedMaster final : public CPMUnknown<IAppliedMaster> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMasterSpreadUID() const override { return fMaster; }
    // The argument plays no part: a page stores one master page index and gives it for any value
    // passed.
    int32 GetMasterPageIndex(int32) const override { return fMasterPage; }
    bool16 HasMaster() const override { return fMaster != kInvalidUID ? kTrue : kFalse; }
    // Passing kInvalidUID takes the master away and resets the index, so SetMaster(kInvalidUID, 3)
    // stores 0. Otherwise the index is stored as given; SetAppliedMaster gets it from
    // MasterPageFor, which keeps it within the master's pages.
    void SetMaster(UID masterSpread, int32 masterPageIndex) override {
        PreDirty();
        fMaster = masterSpread;
        fMasterPage = masterSpread == kInvalidUID ? 0 : masterPageIndex;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUID(stream, fMaster);
        XferInt32(stream, fMasterPage);
    }

private:
    // kInvalidUID stands for "no master", which is what HasMaster tests and what a new page starts
    // with.
    UID fMaster = kInvalidUID;
    int32 fMasterPage = 0;
};

class MasterOverrides final : public CPMUnknown<IMasterOverrides> {
public:
    using CPMUnknown::CPMUnknown;
    // Searches in the order the overrides were added. With items 40 and 52 stored, 52 gives 1 and
    // 60 gives -1.
    int32 GetOverrideIndex(UID masterItem) const override {
        const auto at = std::find(fItems.begin(), fItems.end(), masterItem);
        return at == fItems.end() ? -1 : static_cast<int32>(at - fItems.begin());
    }
    // An item already listed returns before PreDirty, so adding it twice neither marks the page as
    // changed nor lengthens the list.
    void AddOverride(UID masterItem) override {
        if (GetOverrideIndex(masterItem) >= 0)
            return;
        PreDirty();
        fItems.push_back(masterItem);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferUIDListData(stream, fItems); }

private:
    // Holds no duplicates when filled through AddOverride, which is what makes an index from
    // GetOverrideIndex unambiguous.
    std::vector<UID> fItems;
};

// Declared ahead because MasterItem calls it before its definition.
bool IsMasterSpread(IDataBase* db, UID uid);

// Serves both ends of an override: an item on a master spread reports itself as a master item, and
// a copy on a document page lists the items it replaces.
class MasterItem final : public CPMUnknown<IMasterItem> {
public:
    using CPMUnknown::CPMUnknown;
    // Worked out at each call from where the item now stands, not stored. An item whose spread is
    // in the master spread list gets its own UID; a copy on a document spread gets kInvalidUID,
    // and its source is found through GetOverriddenItems instead.
    UID GetMasterReference() const override {
        IDataBase* db = GetBoss()->GetDataBase();
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        const UID spread = hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
        return spread != kInvalidUID && IsMasterSpread(db, spread) ? GetBoss()->GetUID() : kInvalidUID;
    }
    const std::vector<UID>& GetOverriddenItems() const override { return fItems; }
    void SetOverriddenItems(const std::vector<UID>& items) override {
        PreDirty();
        fItems = items;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferUIDListData(stream, fItems); }

private:
    std::vector<UID> fItems;
};

// Carries the item as a UIDRef, with its database, so that OverrideMasterItemCmd can check that
// page and item belong to the same one.
class OverrideItemData final : public CPMUnknown<IOverrideItemData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& value) override { fValue = value; }
    const UIDRef& Get() const override { return fValue; }

private:
    UIDRef fValue;
};

class ApplyMasterCmdData final : public CPMUnknown<IApplyMasterCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // The database argument is not kept, as ApplyMasterCmd takes the database from its item list.
    void Set(IDataBase*, UID masterSpread, int32 option) override {
        fMaster = masterSpread;
        fOption = option;
    }
    UID GetMasterSpreadUID() const override { return fMaster; }
    int32 GetOption() const override { return fOption; }

private:
    UID fMaster = kInvalidUID;
    int32 fOption = 0;
};

// A page shows the master page at its own position in its spread, or the master spread's last
// page when the master spread has fewer pages.
int32 MasterPageFor(IDataBase* db, UID page, UID masterSpread) {
    InterfacePtr<ISpread> master(db, masterSpread, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(db, page, UseDefaultIID());
    InterfacePtr<ISpread> spread(db, hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID, UseDefaultIID());
    // An empty master has to leave here: the clamp below would otherwise give min(position, -1), a
    // negative page index.
    if (!master || master->GetNumPages() == 0)
        return 0;
    // A page that its spread does not find counts as position 0. A page at position 2 under a
    // two-page master gets min(2, 1) = 1, the master's last page.
    const int32 position = spread ? std::max(spread->GetPageIndex(page), 0) : 0;
    return std::min(position, master->GetNumPages() - 1);
}

// Membership in the root's master spread list decides, not the object's class. Without such a list
// nothing counts as a master.
bool IsMasterSpread(IDataBase* db, UID uid) {
    InterfacePtr<IMasterSpreadList> masters(db, db->GetRootUID(), UseDefaultIID());
    return masters && masters->GetSpreadIndex(uid) >= 0;
}

// The master page, among those the page shows through its chain of masters, on which the item
// stands (the page holding the item's centre); kInvalidUID when none is.
UID MasterPageShowing(IDataBase* db, UID page, UID item) {
    InterfacePtr<IHierarchy> itemHierarchy(db, item, UseDefaultIID());
    const UID itemSpread = itemHierarchy ? itemHierarchy->GetSpreadUID() : kInvalidUID;
    const UID holder = ItemHolderUID(UIDRef(db, item));
    // Masters may refer back to one another. If A's page shows B and B's page shows A, the second
    // insert of A fails, the loop ends and the result is kInvalidUID.
    std::set<UID> visited;
    InterfacePtr<IAppliedMaster> applied(db, page, UseDefaultIID());
    while (applied && applied->HasMaster() && visited.insert(applied->GetMasterSpreadUID()).second) {
        InterfacePtr<ISpread> master(db, applied->GetMasterSpreadUID(), UseDefaultIID());
        if (!master)
            return kInvalidUID;
        const UID masterPage = master->GetNthPageUID(applied->GetMasterPageIndex(0));
        // The spread alone is not enough: a page showing the first page of a two-page master does
        // not show an item standing on the second. The walk then goes on to the master applied to
        // this master page.
        if (applied->GetMasterSpreadUID() == itemSpread && masterPage == holder)
            return masterPage;
        applied = InterfacePtr<IAppliedMaster>(db, masterPage, UseDefaultIID());
    }
    return kInvalidUID;
}

// Puts a copy of a master item onto a document page where the item stands on its master page.
class OverrideMasterItemCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IUIDData> pageData(this, UseDefaultIID());
        InterfacePtr<IOverrideItemData> itemData(this, UseDefaultIID());
        IDataBase* db = pageData->Get().GetDataBase();
        const UID page = pageData->Get().GetUID();
        const UID item = itemData->Get().GetUID();
        InterfacePtr<IHierarchy> pageHierarchy(db, page, UseDefaultIID());
        InterfacePtr<IMasterOverrides> overrides(db, page, UseDefaultIID());
        const UID spread = pageHierarchy ? pageHierarchy->GetSpreadUID() : kInvalidUID;
        // The page must be of the page class, lie on a document spread, share the item's database
        // and not have overridden the item yet. Only then is the chain of masters searched; a
        // failed test gives kInvalidUID.
        const UID masterPage = db && itemData->Get().GetDataBase() == db && db->GetClass(page) == kPageBoss &&
                                       overrides && IsDocumentSpread(spread, db) &&
                                       overrides->GetOverrideIndex(item) < 0
                                   ? MasterPageShowing(db, page, item)
                                   : kInvalidUID;
        const UID layer = masterPage != kInvalidUID ? GetSpreadLayer(db, spread) : kInvalidUID;
        // Catches both a refused page or item and a spread that yields no layer. It stands before
        // the duplication, so a refusal leaves no copy and no override entry behind.
        if (layer == kInvalidUID) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const UID copy = DuplicateLayoutNode(db, item, layer);
        // The copy keeps its place relative to the page as the item had it on the master page.
        const PMRect pageBounds = InnerBoundsInSpread(UIDRef(db, page));
        const PMRect masterBounds = InnerBoundsInSpread(UIDRef(db, masterPage));
        // Moves the item's spread position by the distance between the two pages. If the document
        // page starts at 600 and the master page at 0, an item at 100 lands at 700; any rotation
        // or scale in the item's matrix is kept.
        const PMMatrix inSpread =
            PMMatrix::Translation(pageBounds.left - masterBounds.left, pageBounds.top - masterBounds.top)
                .After(InnerToSpreadMatrix(UIDRef(db, item)));
        // The copy's parent is the layer, so the wanted spread matrix is brought into the layer's
        // coordinates with the inverse of the layer's matrix.
        InterfacePtr<ITransform>(db, copy, UseDefaultIID())
            ->SetInnerToParentMatrix(InnerToSpreadMatrix(UIDRef(db, layer)).Inverse().After(inSpread));
        // From here on the GetOverrideIndex test above refuses a second override of this item on
        // this page.
        overrides->AddOverride(item);
        // Replaces whatever list the duplicate brought along, so the copy names just the item it
        // was made from.
        InterfacePtr<IMasterItem>(db, copy, UseDefaultIID())->SetOverriddenItems({item});
        SetItemList(UIDList(db, copy));
    }
    std::string Describe() const override {
        InterfacePtr<IUIDData> pageData(this, UseDefaultIID());
        InterfacePtr<IOverrideItemData> itemData(this, UseDefaultIID());
        return "page=" + std::to_string(pageData->Get().GetUID()) +
               " item=" + std::to_string(itemData->Get().GetUID());
    }
};

// Applies the data's master to every page of the item list; refused whole when an item is no
// page or the master spread is not one of the document's.
class ApplyMasterCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IApplyMasterCmdData> data(this, UseDefaultIID());
        IDataBase* db = GetItemList().GetDataBase();
        const UID master = data->GetMasterSpreadUID();
        // An empty item list passes this test and the command then succeeds without doing
        // anything; a null database fails it.
        const bool pagesOnly = db && std::all_of(GetItemList().UIDs().begin(), GetItemList().UIDs().end(),
                                                 [db](UID page) { return db->GetClass(page) == kPageBoss; });
        // kInvalidUID is accepted as the master and removes the one applied. Both tests come
        // before the loop, so no page changes when one is refused.
        if (!pagesOnly || (master != kInvalidUID && !IsMasterSpread(db, master))) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // The master page is worked out for each page in turn: under a two-page master, pages at
        // positions 0 and 1 of a spread get indexes 0 and 1.
        for (UID page : GetItemList().UIDs())
            SetAppliedMaster(db, page, master);
    }
    std::string Describe() const override {
        InterfacePtr<IApplyMasterCmdData> data(this, UseDefaultIID());
        return "master=" + std::to_string(data->GetMasterSpreadUID());
    }
};

}  // namespace

void RegisterMasterClasses() {
    // Stored classes come with a read-write function, while commands and their data have none.
    // MasterItem also has a copy function.
    static const ImplementationInfo kImplementations[] = {
        {kMasterSpreadImpl, &MakeImplementation<MasterSpread>, &ReadWriteImplementation<MasterSpread>},
        {kAppliedMasterImpl, &MakeImplementation<AppliedMaster>, &ReadWriteImplementation<AppliedMaster>},
        {kMasterOverridesImpl, &MakeImplementation<MasterOverrides>,
         &ReadWriteImplementation<MasterOverrides>},
        {kApplyMasterCmdImpl, &MakeImplementation<ApplyMasterCmd>},
        {kApplyMasterCmdDataImpl, &MakeImplementation<ApplyMasterCmdData>},
        {kMasterItemImpl, &MakeImplementation<MasterItem>, &ReadWriteImplementation<MasterItem>,
         &CopyImplementation<MasterItem>},
        {kOverrideMasterItemCmdImpl, &MakeImplementation<OverrideMasterItemCmd>},
        {kOverrideItemDataImpl, &MakeImplementation<OverrideItemData>},
    };
    static const ClassDescription kClasses[] = {
        {kApplyMasterCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kApplyMasterCmdImpl},
          {PMIID{IApplyMasterCmdData::kDefaultIID}, kApplyMasterCmdDataImpl}}},
        {kOverrideMasterItemCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kOverrideMasterItemCmdImpl},
          {PMIID{IUIDData::kDefaultIID}, kUIDDataImpl},
          {PMIID{IOverrideItemData::kDefaultIID}, kOverrideItemDataImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kMasterSpreadBoss, {{PMIID{IMasterSpread::kDefaultIID}, kMasterSpreadImpl}}},
        {kPageBoss,
         {{PMIID{IAppliedMaster::kDefaultIID}, kAppliedMasterImpl},
          {PMIID{IMasterOverrides::kDefaultIID}, kMasterOverridesImpl}}},
        {kLayoutNodeBoss, {{PMIID{IMasterItem::kDefaultIID}, kMasterItemImpl}}},
    };
    // Implementations are registered first, then the classes and add-ins that refer to them by ID.
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

// An object without IMasterSpread is left alone and no error is set. Lengths are passed along
// because a string_view need not end in a null character.
void SetMasterNames(IDataBase* db, UID masterSpread, std::u16string_view prefix,
                    std::u16string_view baseName) {
    InterfacePtr<IMasterSpread> master(db, masterSpread, UseDefaultIID());
    if (master)
        master->SetNames(PMString(prefix.data(), static_cast<int32>(prefix.size())),
                         PMString(baseName.data(), static_cast<int32>(baseName.size())));
}

// Does not check its arguments as ApplyMasterCmd does, and sets no error when the page has no
// IAppliedMaster. An index already stored is not updated if the page later moves within its
// spread; a new call is needed.
void SetAppliedMaster(IDataBase* db, UID page, UID masterSpread) {
    InterfacePtr<IAppliedMaster> applied(db, page, UseDefaultIID());
    if (applied)
        applied->SetMaster(masterSpread, MasterPageFor(db, page, masterSpread));
}

// Goes from spread to layers to their direct children, so the result is in layer order, and an
// item nested inside another is not listed on its own. An index that yields no page gives an empty
// list.
UIDList ItemsOnPage(IDataBase* db, UID spread, int32 pageIndex) {
    UIDList items(db);
    InterfacePtr<ISpread> s(db, spread, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(db, spread, UseDefaultIID());
    const UID page = s ? s->GetNthPageUID(pageIndex) : kInvalidUID;
    if (page == kInvalidUID || !hierarchy)
        return items;
    const PMRect pageBounds = InnerBoundsInSpread(UIDRef(db, page));
    for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) {
        const UID layer = hierarchy->GetChildUID(i);
        InterfacePtr<IHierarchy> layerHierarchy(db, layer, UseDefaultIID());
        // Children of the spread that are not layers are passed over.
        if (db->GetClass(layer) != kSpreadLayerBoss || !layerHierarchy)
            continue;
        for (int32 k = 0; k < layerHierarchy->GetChildCount(); ++k) {
            const UID item = layerHierarchy->GetChildUID(k);
            // The centre decides, not overlap: on a page from 0 to 100, an item from 90 to 130 has
            // its centre at 110 and is left out.
            if (pageBounds.Contains(InnerBoundsInSpread(UIDRef(db, item)).GetCenter()))
                items.Append(item);
        }
    }
    return items;
}

}  // namespace host

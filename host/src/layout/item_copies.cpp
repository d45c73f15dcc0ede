// Copies of page items kept apart from the layout, releasing a copy of an inline frame, and text
// on a path.

#include "host/item_copies.h"

#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/utils_boss.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// The arguments of CopyItemsApartCmd. The target is a plain pointer that this class does not own
// or release, so the database must outlive the command.
class ItemCopyCmdData final : public CPMUnknown<IItemCopyCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDList& items, IDataBase* target) override {
        fItems = items;
        fTarget = target;
    }
    const UIDList& GetItems() const override { return fItems; }
    IDataBase* GetTarget() const override { return fTarget; }

private:
    UIDList fItems;
    IDataBase* fTarget = nullptr;
};

// Makes detached copies, which are given no parent. The items to copy come from IItemCopyCmdData,
// and the command's own item list receives the copies.
class CopyItemsApartCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IItemCopyCmdData> data(this, UseDefaultIID());
        const UIDList& items = data->GetItems();
        IDataBase* db = items.GetDataBase();
        InterfacePtr<ILayoutUtils> layout = UtilsBoss::QueryUtils<ILayoutUtils>();
        // The target must be the items' own database, so this command does not copy between
        // documents. An empty list is refused too.
        bool copyable = db && db == data->GetTarget() && items.Length() > 0 && layout;
        // The loop stops at the first item that may not be copied. As no copy has been made by
        // then, a mixed list fails as a whole.
        for (int32 i = 0; copyable && i < items.Length(); ++i)
            copyable = layout->MayCopy(items.GetRef(i)) != kFalse;
        if (!copyable) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        UIDList copies(db);
        for (int32 i = 0; i < items.Length(); ++i)
            copies.Append(DuplicateDetachedNode(db, items.At(i)));
        // Replaces the item list with the copies in the order of the sources, so copy n belongs to
        // item n. Callers read the results from there.
        ItemList() = copies;
    }
};

// An item without flags counts as not inline.
bool16 IsMarkedInline(const UIDRef& item) {
    InterfacePtr<IItemFlags> flags(item, UseDefaultIID());
    return flags && flags->Has(IItemFlags::kInline);
}

class InlineItemUtils final : public CPMUnknown<IInlineItemUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // An item can be released if it is marked inline but no longer stands in an inline holder. A
    // frame from NewInlineFrame has a kInlineBoss parent and gives kFalse; a copy of it with no
    // parent, or with a parent of another class, gives kTrue.
    bool16 IsReleasable(const UIDRef& item) const override {
        InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
        if (!hierarchy || !IsMarkedInline(item))
            return kFalse;
        const UID parent = hierarchy->GetParentUID();
        // The invalid parent is tested first, so the class lookup is not made for a UID that names
        // nothing.
        return parent == kInvalidUID || item.GetDataBase()->GetClass(parent) != kInlineBoss;
    }
    // Releasing only clears the inline flag; the item is not moved or given a parent. A second
    // call on the same item returns kFailure, since the flag is already gone.
    ErrorCode ReleaseInline(const UIDRef& item) const override {
        if (!IsReleasable(item))
            return kFailure;
        InterfacePtr<IItemFlags>(item, UseDefaultIID())->Set(IItemFlags::kInline, kFalse);
        return kSuccess;
    }
};

// Text on a path: the item that holds the path's text (a text frame), saved with the item.
class TextOnPath final : public CPMUnknown<ITextOnPath> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetAssociatedItemUID() const override { return fAssociated; }
    // Goes through the associated item's frame data to its text frame. The result is null when
    // that item has no such data.
    IPMUnknown* QueryTextFrame() const override {
        IDataBase* db = GetBoss()->GetDataBase();
        InterfacePtr<IGraphicFrameData> frame(db, fAssociated, UseDefaultIID());
        return frame ? frame->QueryTextFrame() : nullptr;
    }
    // Not called through ITextOnPath; AttachTextOnPath reaches it by casting to this class.
    void Set(UID associated) {
        PreDirty();
        fAssociated = associated;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // With a version of 0 the association is left as it is, which is kInvalidUID for a new
        // object.
        if (XferVersion(stream, 1) != 0)
            XferUID(stream, fAssociated);
    }

private:
    UID fAssociated = kInvalidUID;
};

}  // namespace

// Gives one item text on a path. A null database or an item with no boss is ignored without an
// error.
void AttachTextOnPath(IDataBase* db, UID item, UID associated) {
    Boss* boss = db ? db->FindBoss(item) : nullptr;
    if (!boss)
        return;
    // The interface is put on this single boss, not on its class, so other items of the same class
    // do not gain it. It must be there before the query below can find it.
    boss->SetImplementation(PMIID{ITextOnPath::kDefaultIID}, kTextOnPathImpl);
    InterfacePtr<ITextOnPath> onPath(db, item, UseDefaultIID());
    // The cast is valid only while kTextOnPathImpl is registered as TextOnPath, as the table below
    // does. Registering another class under that id would break it.
    static_cast<TextOnPath*>(onPath.get())->Set(associated);
}

void RegisterItemCopyClasses() {
    // TextOnPath is the only one here with a ReadWrite function, because its association is saved
    // with the item. The command, its data and the utility hold nothing to store.
    static const ImplementationInfo kImplementations[] = {
        {kItemCopyCmdDataImpl, &MakeImplementation<ItemCopyCmdData>},
        {kCopyItemsApartCmdImpl, &MakeImplementation<CopyItemsApartCmd>},
        {kInlineItemUtilsImpl, &MakeImplementation<InlineItemUtils>},
        {kTextOnPathImpl, &MakeImplementation<TextOnPath>, &ReadWriteImplementation<TextOnPath>},
    };
    static const ClassDescription kClasses[] = {
        {kCopyItemsApartCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kCopyItemsApartCmdImpl},
          {PMIID{IItemCopyCmdData::kDefaultIID}, kItemCopyCmdDataImpl}}},
    };
    // The utility joins kUtilsBoss. TextOnPath has no row here or in the class table, since
    // AttachTextOnPath adds it item by item.
    static const AddIn kAddIns[] = {
        {kUtilsBoss, {{PMIID{IInlineItemUtils::kDefaultIID}, kInlineItemUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

// Deleting and copying page items: the commands, their data, the interface that gives them
// and where copies go.

#include <string>
#include <vector>

#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/testing/faults.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// A switch for tests, shared by the whole process. While it is true, CopyCmd ignores a request to
// leave pictures out. It stays set until CopyLeftOutPictures(false) is called.
bool gCopyLeftOutPictures = false;

bool IsSpread(IDataBase* db, UID uid) {
    return db->GetClass(uid) == kSpreadBoss || db->GetClass(uid) == kMasterSpreadBoss;
}

// Where copies into `target` go: a spread's layer, a page's spread's layer, else the target.
UID CopyParent(IDataBase* db, UID target) {
    // A page is first replaced by its parent, and the spread test below then turns that spread
    // into its layer. A page without a hierarchy or parent ends as kInvalidUID, which CopyCmd
    // refuses.
    if (db->GetClass(target) == kPageBoss) {
        InterfacePtr<IHierarchy> page(db, target, UseDefaultIID());
        target = page ? page->GetParentUID() : kInvalidUID;
    }
    return IsSpread(db, target) ? GetSpreadLayer(db, target) : target;
}

// Walks up the parents from uid. An item counts as inside itself, so copying an item into itself
// is refused as well as copying it into a descendant.
bool IsInside(IDataBase* db, UID uid, UID ancestor) {
    // The limit of 256 steps ends the walk even if the parent links form a loop. An ancestor
    // further up than that is reported as not found.
    for (int depth = 0; uid != kInvalidUID && depth < 256; ++depth) {
        if (uid == ancestor)
            return true;
        InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
        uid = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
    return false;
}

// Carries the arguments of a copy in and the list of left-out pictures back out. CopyCmd adds to
// that list while it runs, so it is meaningful only after the command has been processed.
class CopyCmdData final : public CPMUnknown<ICopyCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDList& sources, const UIDList& target, int32 placement) override {
        fSources = sources;
        fTarget = target;
        fPlacement = placement;
    }
    const UIDList& GetSources() const override { return fSources; }
    const UIDList& GetTarget() const override { return fTarget; }
    int32 GetPlacement() const override { return fPlacement; }
    // Turns a bool16 other than kFalse into a plain true, so the getter gives back exactly kTrue
    // or kFalse.
    void SetLeavePicturesOut(bool16 leaveOut) override { fLeavePicturesOut = leaveOut != kFalse; }
    bool16 GetLeavePicturesOut() const override { return fLeavePicturesOut ? kTrue : kFalse; }
    void AddLeftOutPicture(const LeftOutPicture& leftOut) override { fLeftOut.push_back(leftOut); }
    const std::vector<LeftOutPicture>& GetLeftOutPictures() const override { return fLeftOut; }

private:
    UIDList fSources;
    UIDList fTarget;
    // A negative placement is one that CopyCmd does not count up from source to source.
    int32 fPlacement = -1;
    bool fLeavePicturesOut = false;
    std::vector<LeftOutPicture> fLeftOut;
};

// Copies its sources into its target; the copies become its item list, the first copy first.
class CopyCmd final : public Command {
public:
    using Command::Command;

protected:
    // Works in two passes: each source is checked against its destination, then the copies are
    // made. A refused source therefore leaves no partial set of copies behind.
    void Do() override {
        InterfacePtr<ICopyCmdData> data(this, UseDefaultIID());
        IDataBase* db = data->GetSources().GetDataBase();
        // Sources and target must be in the same database, and there must be exactly one target. A
        // null source database also fails here, before it is used.
        const bool oneTarget = db && data->GetTarget().GetDataBase() == db && data->GetTarget().Length() == 1;
        // A target of UID 0 puts each copy beside its source, in the source's parent.
        const bool beside = oneTarget && data->GetTarget()[0] == kInvalidUID;
        // Beside a source that stands in no hierarchy (a copy kept apart) is apart as well.
        const auto detached = [&](UID source) {
            InterfacePtr<IHierarchy> hierarchy(db, source, UseDefaultIID());
            return beside && hierarchy && hierarchy->GetParentUID() == kInvalidUID;
        };
        const auto parentOf = [&](UID source) {
            if (!oneTarget)
                return kInvalidUID;
            // With a named target the parent is the same for each source. Beside the source, it is
            // looked up for each one, so sources in different parents get copies in different
            // parents.
            if (!beside)
                return CopyParent(db, data->GetTarget()[0]);
            InterfacePtr<IHierarchy> hierarchy(db, source, UseDefaultIID());
            return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        };
        // An empty source list counts as a failure, not as a copy that does nothing.
        bool sound = oneTarget && !data->GetSources().IsEmpty();
        for (int32 i = 0; sound && i < data->GetSources().Length(); ++i) {
            const UID source = data->GetSources()[i];
            const UID parent = parentOf(source);
            // A detached source skips the parent tests, since it has no parent to test. For the
            // others, source and parent must both have a hierarchy, and the parent must not lie
            // within the source, or the copy would be placed inside the very item being copied.
            sound = detached(source) ||
                    (parent != kInvalidUID && InterfacePtr<IHierarchy>(db, parent, UseDefaultIID()) &&
                     InterfacePtr<IHierarchy>(db, source, UseDefaultIID()) && !IsInside(db, parent, source));
        }
        if (!sound) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        UIDList copies(db);
        int32 index = data->GetPlacement();
        for (int32 i = 0; i < data->GetSources().Length(); ++i) {
            const UID source = data->GetSources()[i];
            LeftOutPicture leftOut;
            // A null pointer tells the duplicating call that nothing is to be left out. The record
            // is declared inside the loop, so one source's result cannot show up under the next.
            LeftOutPicture* const leaving =
                data->GetLeavePicturesOut() && !gCopyLeftOutPictures ? &leftOut : nullptr;
            copies.Append(detached(source)
                              ? DuplicateDetachedNode(db, source, leaving)
                              : DuplicateLayoutNode(db, source, parentOf(source), index, leaving));
            // The reserved UID doubles as the sign that a picture was left out. If it is still
            // invalid, there is nothing to report for this source.
            if (leftOut.reserved != kInvalidUID)
                data->AddLeftOutPicture(leftOut);
            // Keeps the copies in source order: a placement of 3 with three sources uses 3, 4 and
            // 5. A placement of -1 stays -1 for each of them.
            if (index >= 0)
                ++index;
        }
        // The item list is the command's result. It is set only on success, so after a refusal it
        // does not hold copies.
        SetItemList(copies);
    }
    std::string Describe() const override {
        InterfacePtr<ICopyCmdData> data(this, UseDefaultIID());
        return "target=" + std::to_string(data->GetTarget().IsEmpty() ? 0 : data->GetTarget()[0]) +
               " placement=" + std::to_string(data->GetPlacement());
    }
};

class PlacementUtils final : public CPMUnknown<IPlacementUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Both arguments are ignored and the answer is -1, which CopyCmd passes on unchanged for each
    // source.
    int32 GetPlacement(const IPMUnknown*, const UIDRef*) const override { return -1; }
};

class DeleteItemCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // The UIDs are all checked before the first deletion, so one invalid UID fails the command
        // with nothing deleted. An empty list passes and does nothing, even without a database.
        for (int32 i = 0; i < items.Length(); ++i) {
            if (!db || !db->IsValidUID(items[i])) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
        }
        for (int32 i = 0; i < items.Length(); ++i)
            DeleteLayoutNode(db, items[i]);
    }
};

// Added to the page item classes below, so an item can supply the commands that act on it. The
// commands are created and filled here but not processed; that is left to the caller.
class ItemCommands final : public CPMUnknown<IItemCommands> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* GetDeleteCmd(bool16) const override {
        ICommand* cmd = CmdUtils::CreateCommand(kDeleteItemCmdBoss);
        if (cmd)
            cmd->SetItemList(UIDList(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
        return cmd;
    }
    // Copies this one item. A target of kInvalidUID asks for a copy beside it. The first and last
    // arguments are unused, and leaving pictures out stays off unless the caller sets it on the
    // command's ICopyCmdData.
    ICommand* GetDuplicateCmd(int32, IDataBase* db, UID target, int32 placement, bool16) const override {
        ICommand* cmd = CmdUtils::CreateCommand(kCopyCmdBoss);
        InterfacePtr<ICopyCmdData> data(cmd, UseDefaultIID());
        if (data)
            data->Set(UIDList(GetBoss()->GetDataBase(), GetBoss()->GetUID()), UIDList(db, target), placement);
        return cmd;
    }
};

}  // namespace

namespace testing {
void CopyLeftOutPictures(bool copy) { gCopyLeftOutPictures = copy; }
}  // namespace testing

// Registers the copy command, its data and the placement utility as well as deletion.
void RegisterDeleteCommandClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kDeleteItemCmdImpl, &MakeImplementation<DeleteItemCmd>},
        {kItemCommandsImpl, &MakeImplementation<ItemCommands>},
        {kCopyCmdImpl, &MakeImplementation<CopyCmd>},
        {kCopyCmdDataImpl, &MakeImplementation<CopyCmdData>},
        {kPlacementUtilsImpl, &MakeImplementation<PlacementUtils>},
    };
    static const ClassDescription kClasses[] = {
        {kDeleteItemCmdBoss, ClassID{}, {{PMIID{ICommand::kDefaultIID}, kDeleteItemCmdImpl}}},
        {kCopyCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kCopyCmdImpl},
          {PMIID{ICopyCmdData::kDefaultIID}, kCopyCmdDataImpl}}},
    };
    const PMIID source{IItemCommands::kDefaultIID};
    // Items get IItemCommands only through the four item classes listed here. A new kind of page
    // item needs its own row before it can offer delete and duplicate commands.
    static const AddIn kAddIns[] = {
        {kSplineItemBoss, {{source, kItemCommandsImpl}}},
        {kGroupItemBoss, {{source, kItemCommandsImpl}}},
        {kImageItemBoss, {{source, kItemCommandsImpl}}},
        {kMultiColumnItemBoss, {{source, kItemCommandsImpl}}},
        {kUtilsBoss, {{PMIID{IPlacementUtils::kDefaultIID}, kPlacementUtilsImpl}}},
    };
    // Implementations go first, then classes, then add-ins, so the ids named by the later tables
    // have been registered by then.
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

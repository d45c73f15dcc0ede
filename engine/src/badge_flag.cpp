// Whether prototype badges are shown: a flag on the session workspace and on each document
// workspace, and the command that sets it.

#include "corvel_classes.h"
#include "engine/corvel_utils.h"
#include "engine_impl_ids.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/stream_xfer.h"
#include "host/subject.h"

namespace {

constexpr PMIID kBadgeRedrawProtocol{580};

// The stored flag. It starts as shown, so a workspace into which nothing has been read shows its
// badges.
class CorvelPersistPBShowingData final : public CPMUnknown<IBoolData> {
public:
    using CPMUnknown::CPMUnknown;

    // Every set marks the data changed, whether the value changes or not.
    void Set(const bool16& show) override {
        // Called while fShow still holds the old value; keep it ahead of the write.
        GetBoss()->PreDirty(kCorvelPersistPBShowingDataImpl);
        // An input such as 2 is stored as kTrue, not as itself.
        fShow = show ? kTrue : kFalse;
    }
    const bool16& Get() const override { return fShow; }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferBool16(stream, fShow); }

private:
    bool16 fShow = kTrue;
};

// Copies the command's own boolean data to the flag of the first workspace in its item list, then
// tells that workspace's observers.
class ShowPrototypeBadgeCmd final : public Command {
public:
    explicit ShowPrototypeBadgeCmd(Boss* boss) : Command(boss) { SetUndoability(kRegularUndo); }

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        const UIDRef item = items.Length() > 0 ? items.GetRef(0) : UIDRef();
        InterfacePtr<IBoolData> flag(item, IID_ICORVELBADGESHOWING);
        // An empty item list, or an item that carries no badge flag, fails the command before
        // anything is set.
        if (!item.GetDataBase() || !flag) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        InterfacePtr<IBoolData> show(this, UseDefaultIID());
        flag->Set(show ? show->Get() : kTrue);
        // Kept for DoNotify, and only once the flag is written, so that the notice goes out from
        // the workspace that changed.
        fItem = item;
    }

    void DoNotify() override {
        InterfacePtr<ISubject> subject(fItem, UseDefaultIID());
        if (!subject)
            return;
        // Two notices for one change: the first under the flag's own interface ID, the second
        // under the redraw protocol, for observers that listen to only one of them.
        subject->Change(kShowPrototypeBadgeCmdBoss, IID_ICORVELBADGESHOWING, this);
        subject->Change(kShowPrototypeBadgeCmdBoss, kBadgeRedrawProtocol, this);
    }

    PMString* CreateName() override {
        InterfacePtr<IBoolData> show(this, UseDefaultIID());
        // Missing data counts as showing, as it does in Do, so the name matches what the command
        // does.
        return new PMString(!show || show->Get() ? "A671cSPB" : "A671cHPB");
    }

private:
    UIDRef fItem;
};

}  // namespace

std::span<const ImplementationInfo> BadgeFlagImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelPersistPBShowingDataImpl, &host::MakeImplementation<CorvelPersistPBShowingData>,
         &host::ReadWriteImplementation<CorvelPersistPBShowingData>},
        {kShowPrototypeBadgeCmdImpl, &host::MakeImplementation<ShowPrototypeBadgeCmd>},
    };
    return kImplementations;
}

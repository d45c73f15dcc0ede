// Deleting page items: the command and the interface that gives it.

#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/object_model.h"
#include "host_lifecycle.h"

namespace host {
namespace {

// These IDs tie the implementation table to the class and add-in tables below, so the two must
// stay distinct.
constexpr ImplementationID kDeleteItemCmdImpl = HostImpl(60);
constexpr ImplementationID kDeleteCommandSourceImpl = HostImpl(61);

class DeleteItemCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // Checks the whole list before deleting anything, so one invalid UID sets the global error
        // code and leaves every item in place. An empty list passes, even without a database, and
        // the command does nothing.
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

class DeleteCommandSource final : public CPMUnknown<IDeleteCommandSource> {
public:
    using CPMUnknown::CPMUnknown;
    // Only builds the command, with the object this interface sits on as its single item; nothing
    // is deleted until the command's Do runs. The flag is ignored, and a failed creation is
    // returned as null.
    ICommand* GetDeleteCmd(bool16) const override {
        ICommand* cmd = CmdUtils::CreateCommand(kDeleteItemCmdBoss);
        if (cmd)
            cmd->SetItemList(UIDList(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
        return cmd;
    }
    // Uses only the target UID; the object to duplicate is the one this interface sits on, and the
    // other arguments have no effect.
    ICommand* GetDuplicateCmd(int32, IDataBase*, UID target, int32, bool16) const override {
        return NewDuplicateCmd(UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()), target);
    }
};

}  // namespace

void RegisterDeleteCommandClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kDeleteItemCmdImpl, &MakeImplementation<DeleteItemCmd>},
        {kDeleteCommandSourceImpl, &MakeImplementation<DeleteCommandSource>},
    };
    static const ClassDescription kClasses[] = {
        {kDeleteItemCmdBoss, ClassID{}, {{PMIID{ICommand::kDefaultIID}, kDeleteItemCmdImpl}}},
    };
    const PMIID source{IDeleteCommandSource::kDefaultIID};
    // One implementation serves splines, groups and images, because it finds its item through
    // GetBoss() and holds nothing specific to a kind.
    static const AddIn kAddIns[] = {
        {kSplineItemBoss, {{source, kDeleteCommandSourceImpl}}},
        {kGroupItemBoss, {{source, kDeleteCommandSourceImpl}}},
        {kImageItemBoss, {{source, kDeleteCommandSourceImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

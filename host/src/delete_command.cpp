// Deleting page items: the command and the interface that gives it.

#include "delete_command_source.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host_lifecycle.h"

namespace host {
namespace {

constexpr ImplementationID kDeleteItemCmdImpl = HostImpl(60);
constexpr ImplementationID kDeleteCommandSourceImpl = HostImpl(61);

class DeleteItemCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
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

using DeleteCommandSource = DeleteCommandSourceOf<static_cast<uint32>(kDeleteItemCmdBoss)>;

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

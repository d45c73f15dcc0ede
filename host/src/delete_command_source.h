#pragma once
// The 11274 of an object: a new command of class kCommand whose item list is the object.

#include "host/cmd_utils.h"
#include "host/layout.h"

namespace host {

template <uint32 kCommand>
class DeleteCommandSourceOf final : public CPMUnknown<IDeleteCommandSource> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* GetDeleteCmd(bool16) const override {
        ICommand* cmd = CmdUtils::CreateCommand(ClassID{kCommand});
        if (cmd)
            cmd->SetItemList(UIDList(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
        return cmd;
    }
};

}  // namespace host

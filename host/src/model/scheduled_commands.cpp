// Commands queued to run later, when the host processes scheduled commands.

#include <deque>
#include <vector>

#include "host/cmd_utils.h"
#include "host_lifecycle.h"

namespace host {
namespace {

struct Scheduled {
    InterfacePtr<ICommand> cmd;
    int32 priority = 0;
};

std::deque<Scheduled>& Queue() {
    static std::deque<Scheduled> queue;
    return queue;
}

}  // namespace

void ClearScheduledCommands() { Queue().clear(); }

}  // namespace host

namespace CmdUtils {

void ScheduleCommand(ICommand* cmd, int32 priority) {
    if (!cmd)
        return;
    cmd->AddRef();
    host::Queue().push_back({InterfacePtr<ICommand>(cmd), priority});
}

void ProcessScheduledCmds(int32 priority) {
    // The commands due now; those they queue wait for the next call, so a command that
    // schedules itself again cannot keep this one from returning.
    auto& queue = host::Queue();
    std::vector<InterfacePtr<ICommand>> due;
    for (auto at = queue.begin(); at != queue.end();) {
        if (at->priority > priority) {
            ++at;
            continue;
        }
        due.emplace_back(at->cmd.forget());
        at = queue.erase(at);
    }
    for (const InterfacePtr<ICommand>& cmd : due)
        ProcessCommand(cmd.get());
}

}  // namespace CmdUtils

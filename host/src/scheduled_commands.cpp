// Commands queued to run later, when the host processes scheduled commands.

#include <deque>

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

// The queue keeps its own reference to the command, so the caller may release its one after
// scheduling. A null command is ignored.
void ScheduleCommand(ICommand* cmd, int32 priority) {
    if (!cmd)
        return;
    cmd->AddRef();
    host::Queue().push_back({InterfacePtr<ICommand>(cmd), priority});
}

void ProcessScheduledCmds(int32 priority) {
    auto& queue = host::Queue();
    for (auto at = queue.begin(); at != queue.end();) {
        if (at->priority > priority) {
            ++at;
            continue;
        }
        // The entry is emptied and erased before the command runs, because the command may itself
        // schedule or clear others and so invalidate the iterator. The scan then restarts at the
        // front.
        InterfacePtr<ICommand> cmd(at->cmd.forget());
        queue.erase(at);
        ProcessCommand(cmd.get());
        at = queue.begin();
    }
}

}  // namespace CmdUtils

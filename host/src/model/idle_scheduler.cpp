/*
 * Runs installed idle tasks when they fall due on the host's clock. CIdleTask's calls and the
 * static methods all work on one State, which has no lock; Install and RunTurn check for the main
 * thread. A turn lets the session's idle-task manager work first, then runs the due tasks, sets
 * each one's next time or removes it by its answer, and last processes scheduled commands. RunFor
 * repeats turns and sleeps between them until the next task is due or its time is over.
 */
#include "host/idle_scheduler.h"

#include <algorithm>
#include <limits>

#include "host/clock.h"
#include "host/cmd_utils.h"
#include "host/session.h"
#include "host/threading.h"

namespace {

constexpr int64 kTicksPerMillisecond = 10'000;
// How long the idle-task manager may work in one turn.
constexpr uint32 kManagerMilliseconds = 50;

struct Entry {
    IIdleTask* task;  // one reference, held while installed
    int64 due;
    uint64 order;  // installation order, which breaks ties of due time
};

struct State {
    std::vector<Entry> entries;
    // Gains an entry for each run of the manager or a task and is emptied only by Reset.
    std::vector<host::IdleRun> runs;
    uint64 nextOrder = 0;
};

State& Scheduler() {
    static State state;
    return state;
}

int64 Now() { return host::GetClock().CurrentTicks(); }

// Gives end() for a task that is not installed. An install or uninstall can invalidate the
// iterator, so look the task up again after calling out to a task.
std::vector<Entry>::iterator Find(const IIdleTask* task) {
    auto& entries = Scheduler().entries;
    return std::find_if(entries.begin(), entries.end(),
                        [&](const Entry& entry) { return entry.task == task; });
}

// Milliseconds left of a period measured on the clock.
class PeriodTimer final : public IdleTimer {
public:
    explicit PeriodTimer(uint32 ms) : fMilliseconds(ms) { Reset(); }
    uint32 operator()() const override {
        const int64 left = fEnd - Now();
        // Rounds up, so 0 means the period is really over: 10,001 ticks left give 2 ms, and a
        // single tick gives 1.
        return left > 0 ? static_cast<uint32>((left + kTicksPerMillisecond - 1) / kTicksPerMillisecond) : 0;
    }
    void Reset() override { fEnd = Now() + fMilliseconds * kTicksPerMillisecond; }

private:
    int64 fMilliseconds;
    int64 fEnd = 0;
};

}  // namespace

void CIdleTask::InstallTask(uint32 firstDelay) { host::IdleScheduler::Install(this, firstDelay); }

void CIdleTask::UninstallTask() { host::IdleScheduler::Uninstall(this); }

namespace host {

void IdleScheduler::Install(IIdleTask* task, uint32 firstDelay) {
    CheckMainThread("IdleScheduler::Install");
    if (!task)
        return;
    // Widened before the multiplication: 500,000 ms are 5,000,000,000 ticks, more than 32 bits
    // hold.
    const int64 due = Now() + static_cast<int64>(firstDelay) * kTicksPerMillisecond;
    // Installing a task again only moves its due time; it keeps its place in the order and its one
    // reference.
    if (const auto entry = Find(task); entry != Scheduler().entries.end()) {
        entry->due = due;
        return;
    }
    task->AddRef();
    Scheduler().entries.push_back({task, due, Scheduler().nextOrder++});
}

void IdleScheduler::Uninstall(IIdleTask* task) {
    const auto entry = Find(task);
    if (entry == Scheduler().entries.end())
        return;
    // Taken off the list before the reference goes, so the list never points to a task that this
    // Release destroys.
    Scheduler().entries.erase(entry);
    task->Release();
}

bool IdleScheduler::IsInstalled(const IIdleTask* task) { return Find(task) != Scheduler().entries.end(); }

int32 IdleScheduler::InstalledCount() { return static_cast<int32>(Scheduler().entries.size()); }

int64 IdleScheduler::NextDueTicks() {
    // Stays -1 when nothing is installed, which RunFor takes as its sign to stop.
    int64 next = -1;
    for (const Entry& entry : Scheduler().entries) {
        if (next < 0 || entry.due < next)
            next = entry.due;
    }
    return next;
}

void IdleScheduler::RunTurn() {
    CheckMainThread("IdleScheduler::RunTurn");
    State& state = Scheduler();
    if (InterfacePtr<IIdleTaskMgr> manager(GetExecutionContextSession(), UseDefaultIID()); manager) {
        PeriodTimer timer(kManagerMilliseconds);
        // Braced values are worked out from left to right, so the time noted is the one before the
        // manager works; for a task below it is the time after its run.
        state.runs.push_back({"idle-task manager", Now(), manager->RunTasks(0, &timer)});
    }
    // Read after the manager's work, so tasks that fell due meanwhile run in this turn.
    const int64 now = Now();
    // A copy, because a running task may install or uninstall tasks and so change the list. A task
    // first installed during the loop waits for a later turn.
    std::vector<Entry> due;
    for (const Entry& entry : state.entries) {
        if (entry.due <= now)
            due.push_back(entry);
    }
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const Entry& entry : due) {
        // A task that an earlier one uninstalled, or that was installed anew, waits.
        const auto installed = Find(entry.task);
        if (installed == state.entries.end() || installed->order != entry.order)
            continue;
        InterfacePtr<IIdleTask> task(entry.task, UseDefaultIID());  // alive while it runs
        const int32 answer = static_cast<int32>(task->RunTask(0, nullptr));
        state.runs.push_back({task->TaskName() ? task->TaskName() : "", Now(), answer});
        const auto after = Find(entry.task);
        if (after == state.entries.end() || after->order != entry.order || after->due != entry.due)
            continue;  // the task uninstalled or installed itself again while it ran
        // More work makes the task due at once, but for a later turn, so it cannot hold up the
        // others. A negative answer removes it, and any other is a delay in milliseconds: 250 puts
        // it 2,500,000 ticks ahead.
        if (answer == kIdleMoreWork)
            after->due = Now();
        else if (answer < 0)
            Uninstall(entry.task);
        else
            after->due = Now() + static_cast<int64>(answer) * kTicksPerMillisecond;
    }
    // Comes after the tasks, so commands they have just scheduled can be processed in the same
    // turn.
    CmdUtils::ProcessScheduledCmds(std::numeric_limits<int32>::max());
}

// Runs at least one turn, even for 0 ms, and returns early once no task is installed. If time
// passes only in Sleep, RunFor(100) with a task due at 30 ms that answers 50 makes turns at 0, 30,
// 80 and 100 ms.
void IdleScheduler::RunFor(int64 ms) {
    const int64 end = Now() + ms * kTicksPerMillisecond;
    for (;;) {
        RunTurn();
        const int64 next = NextDueTicks();
        const int64 now = Now();
        if (next < 0 || now >= end)
            return;
        const int64 wake = std::min(next, end);
        if (wake > now)
            GetClock().Sleep(wake - now);
    }
}

const std::vector<IdleRun>& IdleScheduler::Runs() { return Scheduler().runs; }

void IdleScheduler::Reset() {
    State& state = Scheduler();
    // Each task uninstalls itself, so that it lets go of what it holds as when it ends.
    while (!state.entries.empty()) {
        IIdleTask* task = state.entries.back().task;
        // Keeps the task alive through both uninstalls, either of which gives up the list's
        // reference.
        task->AddRef();
        task->UninstallTask();
        Uninstall(task);  // one that did not uninstall itself
        task->Release();
    }
    state.runs.clear();
    state.nextOrder = 0;
}

}  // namespace host

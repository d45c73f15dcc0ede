#pragma once
// Idle tasks of plug-ins (IIdleTask, on their own objects, with CIdleTask as their base) and
// the scheduler that runs them on the process's clock between events. An idle turn runs the
// session's idle-task manager, the tasks that are due, then the scheduled commands.

#include <string>
#include <vector>

#include "host/host_ids.h"
#include "host/idle_tasks.h"
#include "host/pm_unknown.h"

class IIdleTask : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2700) };
    // Runs the task first `firstDelay` ms from now; a task already installed is moved there.
    virtual void InstallTask(uint32 firstDelay) = 0;
    virtual void UninstallTask() = 0;
    // One step of the task's work: the delay in ms until it wants to run again, kIdleMoreWork
    // (-3) for the next turn, any other negative value to end.
    virtual uint32 RunTask(uint32 appFlags, IdleTimer* timeCheck) = 0;
    virtual const char* TaskName() = 0;
};

// The base of idle tasks: installing and uninstalling go to the scheduler, which keeps a
// reference to the task while it is installed.
class CIdleTask : public CPMUnknown<IIdleTask> {
public:
    explicit CIdleTask(Boss* boss) : CPMUnknown(boss) {}
    void InstallTask(uint32 firstDelay) override;
    void UninstallTask() override;
};

namespace host {

// One run of a task, or of the idle-task manager (name "idle-task manager").
struct IdleRun {
    std::string name;
    int64 ticks;   // the clock's wall time when it ran
    int32 answer;  // as the task answered it
};

class IdleScheduler {
public:
    static void Install(IIdleTask* task, uint32 firstDelay);
    static void Uninstall(IIdleTask* task);
    static bool IsInstalled(const IIdleTask* task);
    static int32 InstalledCount();
    // The wall time at which the earliest task is due; -1 when none is installed.
    static int64 NextDueTicks();
    // One turn: the idle-task manager, the tasks due now (earliest due first, then in the order
    // they were installed), then the scheduled commands until none is left.
    static void RunTurn();
    // Turns until `ms` have passed on the clock or no task is left, sleeping through the
    // clock until the next task is due (the virtual clock of tests moves on at once).
    static void RunFor(int64 ms);
    // The runs so far, oldest first.
    static const std::vector<IdleRun>& Runs();
    // Has every task uninstall itself (its own UninstallTask) and forgets the runs: between
    // tests, and before the plug-ins unload.
    static void Reset();
};

}  // namespace host

#pragma once
// Idle tasks: the work the host does in the background between events, run through the
// session's idle-task manager. The host's one idle task composes stories.

#include "host/database.h"
#include "host/host_ids.h"

// How long an idle task may still take, asked by the task as it works.
class IdleTimer {
public:
    // 0: milliseconds left.
    virtual uint32 operator()() const = 0;
    // 1: starts the period again.
    virtual void Reset() = 0;

protected:
    ~IdleTimer() = default;
};

// Answers of an idle task run: a positive delay in milliseconds before it wants to run again,
// or kIdleMoreWork while it has work left.
constexpr int32 kIdleMoreWork = -3;

namespace host {
// Adds a page for the story of its item list when it is overset (page adding, see
// host::ComposerSettings); the background composer schedules it.
constexpr ClassID kAddPageForStoryCmdBoss = HostClass(801);
}  // namespace host

class IIdleTaskMgr : public IPMUnknown {
public:
    enum { kDefaultIID = 51746 };
    // 3: runs the idle tasks once (`flags` are not used): each takes one step of its work while
    // the timer has time left. kIdleMoreWork while work remains, else the delay until the next
    // run.
    virtual int32 RunTasks(uint32 flags, IdleTimer* timer) = 0;
};

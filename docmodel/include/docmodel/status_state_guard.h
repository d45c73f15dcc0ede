#pragma once
// Small guards the placing code wraps around host calls: the application's status state held
// at 1 for the duration, and the application's context stamp taken for a command's data.

#include "host/ids.h"
#include "host/pm_unknown.h"

class IStatusText;

// Begin saves the status state of the application's status-text service (when it has one)
// and sets it to 1; End puts the saved value back. Ending twice, or without one, does nothing.
struct StatusStateGuard {
    StatusStateGuard() = default;
    StatusStateGuard(const StatusStateGuard&) = delete;
    StatusStateGuard& operator=(const StatusStateGuard&) = delete;
    ~StatusStateGuard() { End(); }

    void Begin();
    void End();

    int16 savedState = 0;
    IStatusText* state = nullptr;  // the application's, while begun
};

// An object paired with the application's context stamp at the time it was taken.
struct ContextStamp {
    IPMUnknown* object = nullptr;
    uint32 stamp = 0;
};
void SetContextStamp(ContextStamp& record, IPMUnknown* object);

#pragma once
// The event pump as tests drive it: events scheduled on the clock, and the record of every wait.

#include <vector>

#include "host/event_pump.h"

namespace host::testing {

// The event falls due `afterNanoseconds` from now on the monotonic clock.
void ScheduleEvent(int64 afterNanoseconds, NSEventType type);

// One wait of the pump.
struct PumpRecord {
    int32 milliseconds;
    bool stopOnMouseDown;
    uint32 sessionFlags;  // the session's flag word during the wait
    std::vector<NSEventType> delivered;
    bool stoppedByMouseDown;
};
std::vector<PumpRecord> PumpRecords();
// No events scheduled, no waits recorded, no modal window, the session's flag word 0.
void ResetEventPump();

}  // namespace host::testing

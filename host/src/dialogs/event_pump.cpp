#include "host/event_pump.h"

#include <algorithm>
#include <deque>

#include "host/boss.h"
#include "host/clock.h"
#include "host/ns_window.h"
#include "host/scripted_user.h"
#include "host/session.h"
#include "host/testing/event_pump.h"
#include "model/host_lifecycle.h"

namespace {

struct ScheduledEvent {
    int64 due;  // monotonic nanoseconds
    NSEventType type;
};

struct PumpState {
    // In due order; events of one time in the order they were scheduled.
    std::deque<ScheduledEvent> events;
    std::vector<host::testing::PumpRecord> records;
    uint32 sessionFlags = 0;
};

PumpState& State() {
    static PumpState state;
    return state;
}

class SessionFlags final : public CPMUnknown<ISessionFlags> {
public:
    using CPMUnknown::CPMUnknown;
    uint32 GetFlags() const override { return State().sessionFlags; }
    void SetFlags(uint32 flags) override { State().sessionFlags = flags; }
};

// Moves a clock that tests installed on to `time`; the system clock moves by itself.
void MoveClockTo(int64 time) {
    const host::Clock& clock = host::GetClock();
    const int64 now = clock.MonotonicNanoseconds();
    if (time > now)
        clock.Sleep((time - now + 99) / 100);
}

}  // namespace

NSApplication* NSApplication::sharedApplication() {
    static NSApplication application;
    return &application;
}

NSWindow* NSApplication::mainWindow() const { return host::GetMainWindow(); }

namespace host {

IPMUnknown* MakeSessionFlags(Boss* boss) { return new SessionFlags(boss); }

bool EventPump::Run(int32 milliseconds, bool stopOnMouseDown) {
    // The person at the screen acts in the modeless dialogs that wait for this poll.
    if (IScriptedUser* user = GetScriptedUser())
        user->OnPoll();
    PumpState& state = State();
    const int64 start = GetClock().MonotonicNanoseconds();
    const int64 deadline = start + static_cast<int64>(std::max(milliseconds, 0)) * 1000000;
    testing::PumpRecord record{milliseconds, stopOnMouseDown, state.sessionFlags, {}, false};
    while (!state.events.empty() && state.events.front().due <= deadline) {
        const ScheduledEvent event = state.events.front();
        state.events.pop_front();
        MoveClockTo(event.due);
        if (stopOnMouseDown && event.type == NSEventTypeLeftMouseDown) {
            record.stoppedByMouseDown = true;
            break;
        }
        record.delivered.push_back(event.type);
        if (milliseconds <= 0)
            break;
    }
    // No events are scheduled on the system clock: a wait there ends at once rather than hold
    // the host program for nothing.
    if (!record.stoppedByMouseDown && milliseconds > 0 && !UsesSystemClock())
        MoveClockTo(deadline);
    state.records.push_back(std::move(record));
    return state.records.back().stoppedByMouseDown;
}

}  // namespace host

namespace host::testing {

void ScheduleEvent(int64 afterNanoseconds, NSEventType type) {
    const int64 due = GetClock().MonotonicNanoseconds() + std::max<int64>(afterNanoseconds, 0);
    auto& events = State().events;
    const auto place =
        std::upper_bound(events.begin(), events.end(), due,
                         [](int64 time, const ScheduledEvent& event) { return time < event.due; });
    events.insert(place, {due, type});
}

std::vector<PumpRecord> PumpRecords() { return State().records; }

void ResetEventPump() {
    State() = PumpState{};
    NSApplication::sharedApplication()->SetModalWindow(nullptr);
}

}  // namespace host::testing

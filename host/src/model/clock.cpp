/*
 * Supplies wall time, monotonic time and sleeping through one atomic pointer to the clock in use.
 * Times are ticks of 100 nanoseconds counted from 1601. The virtual clock moves only when it is
 * set, advanced or slept on, so waiting on it takes no real time. The functions that start it
 * change its time first and switch the pointer afterwards, so a caller that finds it newly chosen
 * also finds the new time.
 */
#include "host/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "host/stand_in.h"
#include "host/testing/clock.h"

namespace {

// Ticks from 1601-01-01 to the Unix epoch.
constexpr int64 kUnixEpochTicks = 116444736000000000;
constexpr int64 kTicksPerSecond = 10000000;

class SystemClock final : public host::Clock {
public:
    int64 CurrentTicks() const override {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        return kUnixEpochTicks +
               std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    }
    int64 MonotonicNanoseconds() const override {
        const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count();
    }
};

// 2026-01-05 09:00:00 UTC, a Monday.
constexpr int64 kVirtualStartTicks = kUnixEpochTicks + 1767603600 * kTicksPerSecond;

class VirtualClock final : public host::Clock {
public:
    int64 CurrentTicks() const override { return fTicks.load(); }
    // Moves with the wall time: nanoseconds since the virtual start.
    int64 MonotonicNanoseconds() const override { return (fTicks.load() - kVirtualStartTicks) * 100; }
    // Sleeping moves the time forward at once and returns. Zero or negative ticks are ignored, so
    // a sleep can't turn the clock back.
    void Sleep(int64 ticks) const override {
        if (ticks > 0)
            fTicks.fetch_add(ticks);
    }
    // Mutable because Sleep is const in the interface yet has to advance the time here.
    mutable std::atomic<int64> fTicks{kVirtualStartTicks};
};

const SystemClock gSystemClock;
VirtualClock gVirtualClock;
std::atomic<const host::Clock*> gClock{&gSystemClock};

}  // namespace

namespace host {

void Clock::Sleep(int64 ticks) const {
    if (ticks > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(ticks * 100));
}

const Clock& GetClock() { return *gClock.load(); }

// Null goes back to the system clock. Only the pointer is kept, so a clock passed in must outlive
// its use.
void SetClock(const Clock* clock) { gClock.store(clock ? clock : &gSystemClock); }

bool UsesSystemClock() { return gClock.load() == &gSystemClock; }

void StartVirtualClock(int64 ticks) {
    gVirtualClock.fTicks.store(ticks);
    SetClock(&gVirtualClock);
}

}  // namespace host

void Delay(uint32 numTicks, uint32* finalTicks) {
    const host::Clock& clock = host::GetClock();
    // The argument counts sixtieths of a second: 30 becomes 5000000 clock ticks, half a second.
    clock.Sleep(static_cast<int64>(numTicks) * kTicksPerSecond / 60);
    if (finalTicks) {
        // Whole seconds and the rest are converted apart, which keeps the products small: 15000000
        // ticks give 60 + 30 = 90. The cast then keeps the low 32 bits, so the result wraps and
        // suits differences rather than absolute times.
        const int64 now = clock.CurrentTicks();
        *finalTicks =
            static_cast<uint32>(now / kTicksPerSecond * 60 + now % kTicksPerSecond * 60 / kTicksPerSecond);
    }
}

void IDTime::CurrentTime() { fTicks = host::GetClock().CurrentTicks(); }

namespace host::testing {

void UseVirtualClock() {
    gVirtualClock.fTicks.store(kVirtualStartTicks);
    SetClock(&gVirtualClock);
}

void SetVirtualTime(int64 ticks) { StartVirtualClock(ticks); }

// Counts on from the time the virtual clock already holds, even when the system clock was in use
// until now.
void AdvanceVirtualTime(int64 ticks) {
    gVirtualClock.fTicks.fetch_add(ticks);
    SetClock(&gVirtualClock);
}

}  // namespace host::testing

#pragma once
// Time as the host gives it: IDTime, 100-nanosecond ticks since 1601-01-01 00:00:00 UTC, and
// the raw monotonic clock. All time comes through one clock, which tests replace with one that
// moves only when told.

#include "host/ids.h"

namespace host {

class Clock {
public:
    virtual ~Clock() = default;
    // Wall time in 100-ns ticks since 1601-01-01 00:00:00 UTC.
    virtual int64 CurrentTicks() const = 0;
    // A monotonic count of nanoseconds from an arbitrary start, for measuring intervals.
    virtual int64 MonotonicNanoseconds() const = 0;
    // Waits for `ticks` 100-ns ticks. The system clock sleeps; the virtual clock of tests moves
    // on by that much at once.
    virtual void Sleep(int64 ticks) const;
};

// The process's clock: the system clock unless a test installed another.
const Clock& GetClock();
// Installs a clock (null: the system clock again). The caller keeps it alive while installed.
void SetClock(const Clock* clock);
// Whether the process's clock is the system clock.
bool UsesSystemClock();

}  // namespace host

// Waits `numTicks` sixtieths of a second through the process's clock; `finalTicks` (when not
// null) receives the time after the wait in sixtieths of a second, cut to 32 bits.
void Delay(uint32 numTicks, uint32* finalTicks);

class IDTime {
public:
    IDTime() = default;
    explicit IDTime(int64 ticks) : fTicks(ticks) {}

    // Sets the time to now.
    void CurrentTime();
    int64 GetTime() const { return fTicks; }
    void SetTime(int64 ticks) { fTicks = ticks; }
    // The date and time of day in UTC (any pointer may be null); false, nothing set, for a time
    // before 1601.
    bool16 GetTime(int32* year, int32* month, int32* day, int32* hour, int32* minute, int32* second) const;
    // Sets the time to a date and time of day in UTC; false, the time unchanged, for a date
    // that does not exist or lies before 1601, or a time of day out of range.
    bool16 SetTime(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second);

private:
    int64 fTicks = 0;
};

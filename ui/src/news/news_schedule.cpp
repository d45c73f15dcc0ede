// When the news notifier checks the feed again.

#include "host/clock.h"
#include "news/corvel_release.h"
#include "ui/json_store.h"
#include "ui/web_portal.h"

namespace {

constexpr uint64 kTicksPerDay = 864'000'000'000;

}  // namespace

uint64 NextNewsCheckTicks(const ZqNewsStore& store) {
    const uint64 lastTime = store.GetLastTime();
    if (!store.IsLoaded() || !store.FileExists() || lastTime == ~uint64{0} ||
        store.GetLastVersion() != kCorvelReleaseVersion)
        return 0;
    // Day 0, 1601-01-01, was a Monday: the next check falls on the first later day whose
    // number is a multiple of 7, at 06:01:00.
    const uint64 day = lastTime / kTicksPerDay;
    uint64 next = lastTime + (7 - day % 7) * kTicksPerDay;
    IDTime time(static_cast<int64>(next));
    int32 year = 0, month = 0, dayOfMonth = 0;
    if (time.GetTime(&year, &month, &dayOfMonth, nullptr, nullptr, nullptr) &&
        time.SetTime(year, month, dayOfMonth, 6, 1, 0))
        next = static_cast<uint64>(time.GetTime());
    return next;
}

bool IsNewsCheckDue(uint64 now) {
    ZqNewsStore store;
    store.Open();
    const uint64 next = NextNewsCheckTicks(store);
    store.Close();
    return now >= next;
}

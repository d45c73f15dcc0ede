/*
 * Splits a 64-bit tick count into calendar and clock fields, and renders its date part as text.
 * DateToString takes year, month and day from GetDateAndTime and passes null for the clock fields,
 * which are then skipped. Neither function applies a time zone, so results stay in the zone the
 * count was taken in.
 */
#include "host/dates.h"

#include <chrono>
#include <cstdio>

namespace host {

bool16 GetDateAndTime(const IDTime& time, int32* year, int32* month, int32* day, int32* hour, int32* minute,
                      int32* second) {
    const int64 ticks = time.GetTime();
    // A negative count is refused before any output is written, so the caller's variables keep
    // their old values.
    if (ticks < 0)
        return kFalse;
    // Days and seconds from 1601-01-01, which lies 134,774 days before 1970-01-01.
    constexpr int64 kTicksPerSecond = 10'000'000;
    constexpr int64 kSecondsPerDay = 86'400;
    constexpr int64 kDaysBefore1970 = 134'774;
    const int64 seconds = ticks / kTicksPerSecond;
    const std::chrono::sys_days date{std::chrono::days{seconds / kSecondsPerDay - kDaysBefore1970}};
    const std::chrono::year_month_day ymd{date};
    // Seconds since midnight: 45,296 splits into 12:34:56, since 45296 / 3600 is 12, 45296 / 60 %
    // 60 is 34 and 45296 % 60 is 56.
    const int64 ofDay = seconds % kSecondsPerDay;
    if (year)
        *year = static_cast<int32>(ymd.year());
    if (month)
        *month = static_cast<int32>(static_cast<unsigned>(ymd.month()));
    if (day)
        *day = static_cast<int32>(static_cast<unsigned>(ymd.day()));
    if (hour)
        *hour = static_cast<int32>(ofDay / 3600);
    if (minute)
        *minute = static_cast<int32>(ofDay / 60 % 60);
    if (second)
        *second = static_cast<int32>(ofDay % 60);
    return kTrue;
}

void DateToString(const IDTime& time, PMString& text, bool16 longForm) {
    static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    int32 year = 0, month = 0, day = 0;
    text.clear();
    // On failure the text stays empty, as cleared above.
    if (!GetDateAndTime(time, &year, &month, &day, nullptr, nullptr, nullptr))
        return;
    char buffer[40];
    // Months count from 1 but the table from 0, hence the - 1: month 3 picks "March".
    if (longForm)
        std::snprintf(buffer, sizeof buffer, "%d %s %04d", day, kMonths[month - 1], year);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    text = PMString(buffer);
    text.SetTranslatable(kFalse);
}

}  // namespace host

/*
 * Converts between IDTime's ticks, 100 nanoseconds each and counted from the start of 1601, and
 * calendar fields, and writes dates as text. The fields are taken as they are, without any time
 * zone. SetTime checks its fields and leaves the old time in place when it refuses them.
 */
#include "host/dates.h"

#include <chrono>
#include <cstdio>

namespace {

// Days and seconds from 1601-01-01, which lies 134,774 days before 1970-01-01.
constexpr int64 kTicksPerSecond = 10'000'000;
constexpr int64 kSecondsPerDay = 86'400;
constexpr int64 kDaysBefore1970 = 134'774;

}  // namespace

bool16 IDTime::GetTime(int32* year, int32* month, int32* day, int32* hour, int32* minute,
                       int32* second) const {
    return host::GetDateAndTime(*this, year, month, day, hour, minute, second);
}

bool16 IDTime::SetTime(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second) {
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // The plain ranges are needed beside date.ok(), because chrono's narrow fields may not hold an
    // out-of-range month such as 257 as given. date.ok() in turn catches 30 February. The year
    // limit keeps the ticks within int64.
    if (year < 1601 || year > 30000 || month < 1 || month > 12 || day < 1 || day > 31 || !date.ok() ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return kFalse;
    const int64 days = std::chrono::sys_days(date).time_since_epoch().count() + kDaysBefore1970;
    // For 1601-01-02 00:01:05, days is 1: 24 hours, 1441 minutes, 86,460 seconds, and with the 5
    // seconds 864,650,000,000 ticks.
    fTicks = ((days * 24 + hour) * 60 + minute) * 60 * kTicksPerSecond + int64{second} * kTicksPerSecond;
    return kTrue;
}

namespace host {

bool16 GetDateAndTime(const IDTime& time, int32* year, int32* month, int32* day, int32* hour, int32* minute,
                      int32* second) {
    const int64 ticks = time.GetTime();
    // A time before 1601 is refused and the outputs are left unwritten.
    if (ticks < 0)
        return kFalse;
    const int64 seconds = ticks / kTicksPerSecond;
    const std::chrono::sys_days date{std::chrono::days{seconds / kSecondsPerDay - kDaysBefore1970}};
    const std::chrono::year_month_day ymd{date};
    const int64 ofDay = seconds % kSecondsPerDay;
    // Each output is optional; DateToString passes null for the time of day.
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
    // Cleared first, so a time without a valid date gives an empty text.
    text.clear();
    if (!GetDateAndTime(time, &year, &month, &day, nullptr, nullptr, nullptr))
        return;
    char buffer[40];
    // 5 March 2024 reads "5 March 2024" in the long form and "2024-03-05" in the short one. The
    // month comes from a day count and so is 1 to 12, which keeps the index within kMonths.
    if (longForm)
        std::snprintf(buffer, sizeof buffer, "%d %s %04d", day, kMonths[month - 1], year);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    text = PMString(buffer);
    text.SetTranslatable(kFalse);
}

}  // namespace host

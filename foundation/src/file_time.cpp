/*
 * Converts between Unix seconds, ISO 8601 text and a count of 100-nanosecond ticks that starts at
 * 1601-01-01. Parsing and formatting share the calendar helpers: one adds up whole days and the
 * time of day, the other divides them out again. Conversions that would overflow return a special
 * value and do not wrap.
 */
#include "foundation/file_time.h"

#include <cstdio>
#include <cstdlib>

#include "host/clock.h"

namespace {

constexpr int64 kTicksPerSecond = 10000000;
constexpr int64 kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64 kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64 kTicksPerDay = 24 * kTicksPerHour;
// 1601 to 1970 is 134774 days, or 11644473600 seconds, in ticks.
constexpr int64 kUnixEpochTicks = 116444736000000000;

constexpr int32 kFirstYear = 1601;
// The last year in which some instant fits in int64 ticks.
constexpr unsigned long kLastYear = 30828;
// 400 years of 365 days plus 97 leap days.
constexpr int64 kDaysPer400Years = 146097;

constexpr int32 kMonthLengths[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

bool IsLeapYear(int64 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32 DaysInYear(int64 year) { return IsLeapYear(year) ? 366 : 365; }

// The leap test picks the table row. The month must be 1 to 12, so callers check it first.
int32 DaysInMonth(int64 year, int32 month) { return kMonthLengths[IsLeapYear(year)][month - 1]; }

// Days from 1601-01-01 (day 0) to the first day of the year; 1601 starts a 400-year cycle.
int64 DaysBeforeYear(int64 year) {
    const int64 years = year - kFirstYear;
    // For 1970, 369 years give 134685 days plus 92 - 3 + 0 leap days, 134774 in all.
    return 365 * years + years / 4 - years / 100 + years / 400;
}

int64 DaysBeforeMonth(int64 year, int32 month) {
    int64 days = 0;
    for (int32 m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return days;
}

// Up to seven fraction digits as ticks; later digits are ignored.
int64 ReadFractionTicks(const char* digits) {
    int64 ticks = 0;
    int64 scale = kTicksPerSecond;
    // Each digit is worth a tenth of the one before: "25" gives 2000000 + 500000 ticks. The scale
    // reaches 1 after the seventh digit and ends the loop.
    for (; *digits >= '0' && *digits <= '9' && scale > 1; ++digits) {
        scale /= 10;
        ticks += (*digits - '0') * scale;
    }
    return ticks;
}

struct TimeOfDay {
    unsigned long hours = 0;
    unsigned long minutes = 0;
    unsigned long seconds = 0;
    int64 fractionTicks = 0;
};

// Hours, then ':' minutes, ':' seconds and '.' fraction, each part optional from the right.
TimeOfDay ReadTimeOfDay(const char* text) {
    TimeOfDay time;
    char* end = nullptr;
    time.hours = std::strtoul(text, &end, 10);
    if (*end != ':')
        return time;
    time.minutes = std::strtoul(end + 1, &end, 10);
    if (*end != ':')
        return time;
    time.seconds = std::strtoul(end + 1, &end, 10);
    if (*end == '.')
        time.fractionTicks = ReadFractionTicks(end + 1);
    return time;
}

}  // namespace

int64 GetCurrentFileTime() {
    IDTime now;
    now.CurrentTime();
    return now.GetTime();
}

int64 UnixTimeToFileTime(int64 seconds) {
    int64 ticks = 0;
    if (__builtin_mul_overflow(seconds, kTicksPerSecond, &ticks) ||
        __builtin_add_overflow(ticks, kUnixEpochTicks, &ticks))
        return kZqNoTime;
    return ticks;
}

int64 FileTimeToUnixTime(int64 ticks) {
    if (ticks == kZqNoTime)
        return kZqNoTime;
    // Whole seconds first, so that no tick count overflows.
    int64 seconds = ticks / kTicksPerSecond;
    // Division rounds toward zero, so a negative remainder needs one second less: -5000000 ticks
    // belong to second -1, not 0.
    if (ticks % kTicksPerSecond < 0)
        --seconds;
    return seconds - kUnixEpochTicks / kTicksPerSecond;
}

// Null text means the current time. A year up to 1600, or no number at all, gives kZqNoTime; other
// values out of range give 0. Month and day default to 1 and the time to midnight, and text after
// the last field read is ignored.
int64 ParseISO8601Time(const char* text) {
    if (!text)
        return GetCurrentFileTime();
    char* end = nullptr;
    const unsigned long year = std::strtoul(text, &end, 10);
    if (year <= 1600)
        return kZqNoTime;
    unsigned long month = 1;
    unsigned long day = 1;
    if (*end == '-') {
        month = std::strtoul(end + 1, &end, 10);
        if (*end == '-')
            day = std::strtoul(end + 1, &end, 10);
    }
    // The order matters: the month is checked before DaysInMonth uses it as a table index.
    if (year > kLastYear || month < 1 || month > 12 || day < 1 ||
        day > static_cast<unsigned long>(DaysInMonth(static_cast<int64>(year), static_cast<int32>(month))))
        return 0;
    TimeOfDay time;
    if (*end == 'T')
        time = ReadTimeOfDay(end + 1);
    // Hour 24 and second 60 are accepted and carry over, so T24:00:00 is midnight of the next day.
    if (time.hours > 24 || time.minutes > 59 || time.seconds > 60)
        return 0;

    const int64 days = DaysBeforeYear(static_cast<int64>(year)) +
                       DaysBeforeMonth(static_cast<int64>(year), static_cast<int32>(month)) +
                       static_cast<int64>(day) - 1;
    const int64 timeTicks = static_cast<int64>(time.hours) * kTicksPerHour +
                            static_cast<int64>(time.minutes) * kTicksPerMinute +
                            static_cast<int64>(time.seconds) * kTicksPerSecond + time.fractionTicks;
    int64 ticks = 0;
    // Part of the year 30828 lies beyond int64, so the year check alone is not enough.
    if (__builtin_mul_overflow(days, kTicksPerDay, &ticks) ||
        __builtin_add_overflow(ticks, timeTicks, &ticks))
        return 0;
    return ticks;
}

// Negative ticks give an empty string, and a small buffer gets cut text that is still terminated.
char* FormatISO8601Time(char* buffer, std::size_t size, int64 ticks) {
    if (!buffer || size == 0)
        return buffer;
    if (ticks < 0) {
        buffer[0] = '\0';
        return buffer;
    }
    int64 days = ticks / kTicksPerDay;
    int64 timeTicks = ticks % kTicksPerDay;
    int64 year = kFirstYear + 400 * (days / kDaysPer400Years);
    // With whole cycles removed, the year loop runs at most 399 times.
    days %= kDaysPer400Years;
    for (; days >= DaysInYear(year); ++year)
        days -= DaysInYear(year);
    int32 month = 1;
    // The days left over count from 0 within the month, hence the + 1 for the printed day.
    for (; days >= DaysInMonth(year, month); ++month)
        days -= DaysInMonth(year, month);

    const int hours = static_cast<int>(timeTicks / kTicksPerHour);
    timeTicks %= kTicksPerHour;
    const int minutes = static_cast<int>(timeTicks / kTicksPerMinute);
    timeTicks %= kTicksPerMinute;
    const int seconds = static_cast<int>(timeTicks / kTicksPerSecond);
    const int64 subSecondTicks = timeTicks % kTicksPerSecond;
    constexpr int64 kTicksPerMillisecond = 10000;
    const int y = static_cast<int>(year);
    const int d = static_cast<int>(days + 1);
    // Less than a millisecond prints no fraction. Otherwise it is cut, not rounded: 2509999 ticks
    // print as .250.
    if (subSecondTicks < kTicksPerMillisecond) {
        std::snprintf(buffer, size, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, month, d, hours, minutes, seconds);
    } else {
        std::snprintf(buffer, size, "%04d-%02d-%02dT%02d:%02d:%02d.%.3dZ", y, month, d, hours, minutes,
                      seconds, static_cast<int>(subSecondTicks / kTicksPerMillisecond));
    }
    return buffer;
}

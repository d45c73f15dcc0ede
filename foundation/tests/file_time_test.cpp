/*
 * Pins the conversions between 64-bit tick counts from 1601, Unix seconds and ISO 8601 text. The
 * constants and Format serve the cases, which are tables of inputs with exact results. Parsing has
 * two failure results, kZqNoTime and 0, and 0 is also the valid instant 1601-01-01. The last test
 * joins formatting and parsing, so it holds only for ticks that the text can carry in full.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/file_time.h"
#include "host/testing/clock.h"

namespace {

// One tick is 100 ns, so a millisecond is 10000 ticks.
constexpr int64 kTicksPerSecond = 10000000;
constexpr int64 kTicksPerDay = 86400 * kTicksPerSecond;

// The string is built from the returned pointer while buffer is still alive. The longest text
// here, 30828-09-14T02:48:05.477Z, takes 25 characters and fits.
std::string Format(int64 ticks) {
    char buffer[40];
    return FormatISO8601Time(buffer, sizeof buffer, ticks);
}

TEST(FileTime, ConvertsToAndFromUnixTime) {
    EXPECT_EQ(UnixTimeToFileTime(0), 116444736000000000);
    EXPECT_EQ(UnixTimeToFileTime(-11644473600), 0);  // 1601-01-01
    EXPECT_EQ(FileTimeToUnixTime(116444736000000000 + 15 * kTicksPerSecond + 9), 15);
    EXPECT_EQ(FileTimeToUnixTime(0), -11644473600);
    EXPECT_EQ(FileTimeToUnixTime(116444736000000000 - 1), -1);  // just before 1970: rounded down
    EXPECT_EQ(FileTimeToUnixTime(kZqNoTime), kZqNoTime);
    // Division truncates toward zero and INT64_MIN is no multiple of 10000000, so the extra -1
    // rounds down.
    EXPECT_EQ(FileTimeToUnixTime(INT64_MIN), INT64_MIN / kTicksPerSecond - 1 - 11644473600);
    // The seconds alone fit as ticks, but adding the 11644473600 seconds from 1601 to 1970
    // overflows.
    EXPECT_EQ(UnixTimeToFileTime(INT64_MAX / kTicksPerSecond), kZqNoTime);
}

TEST(FileTime, CurrentTimeComesFromTheHostClock) {
    host::testing::SetVirtualTime(123456789);
    EXPECT_EQ(GetCurrentFileTime(), 123456789);
    // A null text means now, unlike an empty one, which gives kZqNoTime.
    EXPECT_EQ(ParseISO8601Time(nullptr), 123456789);
}

TEST(ParseISO8601Time, ReadsDatesAndTimes) {
    struct Case {
        const char* text;
        int64 expected;
    };
    const int64 leapDay2024 = UnixTimeToFileTime(1709164800);  // 2024-02-29T00:00:00Z
    // 12:30:15 is 45015 seconds into the day. The fraction counts in ticks, so .5 adds 5000000,
    // and digits after the seventh are dropped.
    const Case cases[] = {
        {"2024-02-29T12:30:15.5Z", leapDay2024 + (45015 * kTicksPerSecond) + 5000000},
        {"2024-02-29T12:30:15.1234567", leapDay2024 + 45015 * kTicksPerSecond + 1234567},
        {"2024-02-29T12:30:15.123456789", leapDay2024 + 45015 * kTicksPerSecond + 1234567},
        {"2024-02-29T12:30+02:00", leapDay2024 + 45000 * kTicksPerSecond},  // the zone is ignored
        {"2024-02-29T12", leapDay2024 + 43200 * kTicksPerSecond},
        {"2024-02-29 12:30", leapDay2024},  // no 'T': midnight
        {"2024", UnixTimeToFileTime(1704067200)},
        {"2024-03", UnixTimeToFileTime(1709251200)},
        {"1970-01-01T00:00:00Z", UnixTimeToFileTime(0)},
        {"1601-01-01", 0},
        {"2000-02-29", UnixTimeToFileTime(951782400)},
        {"2024-02-29T24:00", leapDay2024 + kTicksPerDay},
        {"30828-09-14T02:48:05.4775807", INT64_MAX},
        // Not a time at all, or before 1601.
        {"1600-01-01", kZqNoTime},
        {"", kZqNoTime},
        {"abc", kZqNoTime},
        // Dates that do not exist, and instants that ticks cannot hold.
        {"2023-02-29", 0},
        {"1900-02-29", 0},
        {"2024-13-01", 0},
        {"2024-00-10", 0},
        {"2024-04-31", 0},
        {"2024-", 0},
        {"-2024", 0},
        {"2024-02-29T25:00", 0},
        {"2024-02-29T12:60", 0},
        {"2024-02-29T12:30:61", 0},
        {"30828-09-14T02:48:05.4775808", 0},
        {"30829-01-01", 0},
        {"99999999999999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseISO8601Time(c.text), c.expected) << c.text;
}

TEST(FormatISO8601Time, WritesMillisecondsOnlyWhenThereAreAny) {
    struct Case {
        int64 ticks;
        const char* expected;
    };
    // Fractions are cut, not rounded: 9999 ticks show no milliseconds and 9999999 show .999.
    const Case cases[] = {
        {UnixTimeToFileTime(0), "1970-01-01T00:00:00Z"},
        {UnixTimeToFileTime(0) + 9999, "1970-01-01T00:00:00Z"},
        {UnixTimeToFileTime(0) + 10000, "1970-01-01T00:00:00.001Z"},
        {UnixTimeToFileTime(0) + 9999999, "1970-01-01T00:00:00.999Z"},
        {0, "1601-01-01T00:00:00Z"},
        {UnixTimeToFileTime(1709209815) + 5000000, "2024-02-29T12:30:15.500Z"},
        {UnixTimeToFileTime(951868799), "2000-02-29T23:59:59Z"},
        {UnixTimeToFileTime(4107542400), "2100-03-01T00:00:00Z"},
        {INT64_MAX, "30828-09-14T02:48:05.477Z"},
        {kZqNoTime, ""},
        {-5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.ticks), c.expected) << c.ticks;
}

TEST(FormatISO8601Time, StaysWithinTheBuffer) {
    char buffer[8] = "xxxxxxx";
    // Size 5 leaves room for four characters and the terminator, so index 5 must keep its x.
    EXPECT_STREQ(FormatISO8601Time(buffer, 5, 0), "1601");
    EXPECT_EQ(buffer[5], 'x');
    EXPECT_EQ(FormatISO8601Time(nullptr, 10, 0), nullptr);
    EXPECT_EQ(FormatISO8601Time(buffer, 0, 0), buffer);
}

TEST(ISO8601Time, RoundTripsThroughText) {
    // Each sample is a multiple of 10000 ticks, since the text keeps no more than milliseconds.
    // The second is day 59, 1601-03-01, just after a February of 28 days.
    const int64 samples[] = {
        0,
        864000000000 * 59,
        UnixTimeToFileTime(951782400) + 1230000,  // leap day with ms
        UnixTimeToFileTime(1767603600),
        UnixTimeToFileTime(32503680000),      // 3000-01-01
        864000000000LL * 146097 * 3 - 10000,  // end of a 400-year cycle
    };
    for (const int64 ticks : samples) {
        const std::string text = Format(ticks);
        EXPECT_EQ(ParseISO8601Time(text.c_str()), ticks) << text;
    }
}

}  // namespace

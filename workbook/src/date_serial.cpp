/*
 * Converts between date serials and calendar dates in the 1900 and 1904 calendars, and reads ISO
 * text into serials. Both directions go through a count of days from 1970-01-01, shifted by the
 * day zero of the calendar in use. The 1900 calendar's extra day 60 is taken out on the way to a
 * date and put back on the way to a serial, so the two adjustments must stay in step.
 */
#include "date_serial.h"

#include <charconv>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64 DaysFromCivil(int64 year, int64 month, int64 day) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    year -= month <= 2;
    const int64 era = (year >= 0 ? year : year - 399) / 400;
    const int64 yearOfEra = year - era * 400;
    // Months from March follow a 153-day pattern over five months: 1 April has month index 1, and
    // (153 + 2) / 5 gives day 31 of the year.
    const int64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // A 400-year era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(int64 days) {
    days += 719468;
    const int64 era = (days >= 0 ? days : days - 146096) / 146097;
    const int64 dayOfEra = days - era * 146097;
    // Leap days are taken out before the division, so the last day of a leap year stays in its
    // year: day 1460 becomes 1459 and gives year 3, not 4.
    const int64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64 monthIndex = (5 * dayOfYear + 2) / 153;
    const int64 day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64 month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64 year = yearOfEra + era * 400 + (month <= 2);
    return {static_cast<int32>(year), static_cast<int32>(month), static_cast<int32>(day)};
}

// The day before 1900-01-01, so that serial 1 falls on that date.
const int64 k1900DayZero = DaysFromCivil(1899, 12, 31);
const int64 k1904DayZero = DaysFromCivil(1904, 1, 1);
constexpr int64 kFictitiousLeapDay = 60;

// Reads exactly `count` digits.
bool ReadDigits(std::string_view& text, std::size_t count, int32& value) {
    // The text moves on only when all the digits are read.
    if (text.size() < count)
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(count);
    return true;
}

// Consumes the separator only on a match, so it also serves to test for an optional one.
bool ReadSeparator(std::string_view& text, char separator) {
    if (text.empty() || text.front() != separator)
        return false;
    text.remove_prefix(1);
    return true;
}

// "hh:mm[:ss[.fff]]" and an optional zone, as a fraction of a day.
std::optional<double> ReadTime(std::string_view text) {
    int32 hour = 0;
    int32 minute = 0;
    int32 second = 0;
    if (!ReadDigits(text, 2, hour) || !ReadSeparator(text, ':') || !ReadDigits(text, 2, minute))
        return std::nullopt;
    double fraction = 0;
    if (ReadSeparator(text, ':')) {
        if (!ReadDigits(text, 2, second))
            return std::nullopt;
        if (!text.empty() && (text.front() == '.' || text.front() == ',')) {
            std::size_t end = 1;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
            std::string digits = "0." + std::string(text.substr(1, end - 1));
            std::from_chars(digits.data(), digits.data() + digits.size(), fraction);
            text.remove_prefix(end);
        }
    }
    if (!text.empty() && text != "Z") {
        int32 zoneHour = 0;
        int32 zoneMinute = 0;
        if ((text.front() != '+' && text.front() != '-') ||
            (text.remove_prefix(1), !ReadDigits(text, 2, zoneHour)))
            return std::nullopt;
        // The colon in a zone is optional, but its minutes are not: "+0100" and "+01:00" are read,
        // "+01" is refused.
        ReadSeparator(text, ':');
        if (!ReadDigits(text, 2, zoneMinute) || !text.empty())
            return std::nullopt;
    }
    // Hour 24 and second 60 are let through; "24:00" gives 1, which added to a date is the start
    // of the next day.
    if (hour > 24 || minute > 59 || second > 60)
        return std::nullopt;
    return ((hour * 60.0 + minute) * 60.0 + second + fraction) / 86400.0;
}

}  // namespace

CivilDate DateOfSerialDay(int64 day, ZqDateBase base) {
    if (base == ZqDateBase::k1904)
        return CivilFromDays(k1904DayZero + day);
    // Days 0 and 60 are spelled out because no real date corresponds to them.
    if (day == 0)
        return {1900, 1, 0};
    if (day == kFictitiousLeapDay)
        return {1900, 2, 29};
    // Past the extra day the count is one ahead: 61 becomes 60 days after 1899-12-31, which is
    // 1900-03-01.
    return CivilFromDays(k1900DayZero + day - (day > kFictitiousLeapDay ? 1 : 0));
}

int32 WeekdayOfSerialDay(int64 day, ZqDateBase base) {
    // 1900-01-00 shows as a Saturday and 1904-01-01 was a Friday.
    return static_cast<int32>((day + (base == ZqDateBase::k1904 ? 5 : 6)) % 7);
}

int64 LastSerialDay(ZqDateBase base) {
    const int64 last = DaysFromCivil(9999, 12, 31);
    // The added 1 is the extra day 60, which the 1900 calendar counts.
    return base == ZqDateBase::k1904 ? last - k1904DayZero : last - k1900DayZero + 1;
}

std::optional<double> SerialFromIsoText(std::string_view text, ZqDateBase base) {
    int32 year = 0;
    int32 month = 0;
    int32 day = 0;
    std::string_view rest = text;
    // A colon in third place marks a time alone, whose serial is just the fraction of a day.
    if (rest.size() >= 3 && rest[2] == ':')
        return ReadTime(rest);
    if (!ReadDigits(rest, 4, year) || !ReadSeparator(rest, '-') || !ReadDigits(rest, 2, month) ||
        !ReadSeparator(rest, '-') || !ReadDigits(rest, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // A day past the end of its month rolls into the next one: 2023-02-30 comes back as 2 March,
    // so the month differs. 1900-02-29 is refused the same way.
    const CivilDate check = CivilFromDays(DaysFromCivil(year, month, day));
    if (check.month != month)
        return std::nullopt;
    int64 serial =
        DaysFromCivil(year, month, day) - (base == ZqDateBase::k1904 ? k1904DayZero : k1900DayZero);
    // 1900-03-01 counts as 60 here and becomes 61, so no date text yields serial 60.
    if (base == ZqDateBase::k1900 && serial >= kFictitiousLeapDay)
        ++serial;
    double time = 0;
    if (!rest.empty()) {
        if (rest.front() != 'T' && rest.front() != ' ')
            return std::nullopt;
        const std::optional<double> fraction = ReadTime(rest.substr(1));
        if (!fraction)
            return std::nullopt;
        time = *fraction;
    }
    // Dates before the calendar's day zero give negative serials.
    return static_cast<double>(serial) + time;
}

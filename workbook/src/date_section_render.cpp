/*
 * Writes a date serial as text by following the tokens of one format section. The serial is
 * range-checked, rounded and split into day and time once, and then the tokens append their pieces
 * to the output in order. The elapsed counts are built from the same split, so they agree with the
 * clock fields. A serial outside the calendar returns false before anything is appended.
 */
#include <charconv>
#include <cmath>

#include "date_serial.h"
#include "section_render.h"

namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
// The order matches WeekdayOfSerialDay, where 0 is Sunday.
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The moment a serial stands for, rounded to the finest unit the section shows (whole seconds,
// or hundredths with ".00") before it is split, so 23:59:59.7 shown to the second is the next
// day's 00:00:00.
struct Moment {
    int64 day = 0;
    int64 hour = 0;
    int64 minute = 0;
    int64 second = 0;
    int64 subSecond = 0;  // in units of the section's finest fraction of a second
};

// Also hands back how many units make a second: 1 without subsecond digits, 100 with two.
Moment SplitSerial(double serial, uint32 subSecondDigits, int64& unitsPerSecond) {
    unitsPerSecond = 1;
    for (uint32 i = 0; i < subSecondDigits; ++i)
        unitsPerSecond *= 10;
    const int64 unitsPerDay = 86400 * unitsPerSecond;
    const double whole = std::floor(serial);
    // The day and its time are rounded apart, which keeps the units of one day exact.
    const auto units =
        static_cast<int64>(std::floor((serial - whole) * static_cast<double>(unitsPerDay) + 0.5));
    Moment moment;
    // Rounding can fill the whole day: a fraction of 0.999999 is 86399.91 seconds, rounds to
    // 86400, and so adds one day and leaves a time of zero.
    moment.day = static_cast<int64>(whole) + units / unitsPerDay;
    int64 rest = units % unitsPerDay;
    moment.subSecond = rest % unitsPerSecond;
    rest /= unitsPerSecond;
    moment.second = rest % 60;
    moment.minute = rest / 60 % 60;
    moment.hour = rest / 3600;
    return moment;
}

// Pads with zeros to the width but never cuts: at width 2, 7 gives "07" and 123 stays "123".
void AppendNumber(int64 value, uint32 width, std::string& out) {
    char digits[24];
    const std::size_t size =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (size < width)
        out.append(width - size, '0');
    out.append(digits, size);
}

}  // namespace

bool RenderDateSection(const FormatSection& section, double value, ZqDateBase base, std::string& out) {
    // The negated test also turns away NaN, and the upper bound keeps the later conversion to
    // int64 in range.
    if (!(value >= 0) || value >= static_cast<double>(LastSerialDay(base) + 1))
        return false;
    int64 unitsPerSecond = 1;
    const Moment moment = SplitSerial(value, section.subSecondDigits, unitsPerSecond);
    // Checked again because rounding may have carried the last moments of the last day into a day
    // past the calendar.
    if (moment.day > LastSerialDay(base))
        return false;
    const CivilDate date = DateOfSerialDay(moment.day, base);
    // Elapsed counts run from day 0 and include the whole days: serial 1.5 is 36 hours.
    const int64 elapsedHours = moment.day * 24 + moment.hour;
    const int64 elapsedMinutes = elapsedHours * 60 + moment.minute;
    for (const FormatToken& token : section.tokens) {
        switch (token.kind) {
        case TokenKind::kYear:
            // One or two letters give the last two digits, so 2005 shows as "05"; longer runs give
            // four.
            if (token.count <= 2)
                AppendNumber(date.year % 100, 2, out);
            else
                AppendNumber(date.year, 4, out);
            break;
        case TokenKind::kMonth:
            // March shows as "3", "03", "Mar" or "March" for counts of one to four, and as its
            // first letter "M" beyond that.
            if (token.count <= 2)
                AppendNumber(date.month, token.count, out);
            else if (token.count == 3)
                out.append(kMonthNames[date.month - 1], 3);
            else if (token.count == 4)
                out += kMonthNames[date.month - 1];
            else
                out += kMonthNames[date.month - 1][0];
            break;
        case TokenKind::kDay:
            if (token.count <= 2)
                AppendNumber(date.day, token.count, out);
            else if (token.count == 3)
                out.append(kDayNames[WeekdayOfSerialDay(moment.day, base)], 3);
            else
                out += kDayNames[WeekdayOfSerialDay(moment.day, base)];
            break;
        case TokenKind::kHour: {
            int64 hour = moment.hour;
            // Hours 0 and 12 both show as 12 on the twelve-hour clock, and 13 shows as 1.
            if (section.hasAmPm)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            AppendNumber(hour, std::min<uint32>(token.count, 2), out);
            break;
        }
        case TokenKind::kMinute:
            AppendNumber(moment.minute, std::min<uint32>(token.count, 2), out);
            break;
        case TokenKind::kSecond:
            AppendNumber(moment.second, std::min<uint32>(token.count, 2), out);
            break;
        case TokenKind::kSubSecond: {
            // The section's finest fraction, cut to this element's places.
            std::string digits = std::to_string(moment.subSecond);
            // Puts back the leading zeros that the number lost: 5 hundredths must read "05", or it
            // would show as five tenths.
            digits.insert(
                0, section.subSecondDigits - std::min<std::size_t>(digits.size(), section.subSecondDigits),
                '0');
            out += '.';
            out.append(digits, 0, std::min<std::size_t>(token.count, digits.size()));
            // An element asking for more places than the section's finest fraction is filled with
            // zeros.
            if (token.count > digits.size())
                out.append(token.count - digits.size(), '0');
            break;
        }
        case TokenKind::kElapsedHours:
            AppendNumber(elapsedHours, std::min<uint32>(token.count, 2), out);
            break;
        case TokenKind::kElapsedMinutes:
            AppendNumber(elapsedMinutes, std::min<uint32>(token.count, 2), out);
            break;
        case TokenKind::kElapsedSeconds:
            AppendNumber(elapsedMinutes * 60 + moment.second, std::min<uint32>(token.count, 2), out);
            break;
        case TokenKind::kAmPm: {
            const std::size_t slash = token.text.find('/');
            // The part before the slash serves hours 0 to 11 and the part after it the rest.
            // Without a slash, npos + 1 wraps to 0, so both halves are the whole text.
            out += moment.hour < 12 ? token.text.substr(0, slash) : token.text.substr(slash + 1);
            break;
        }
        case TokenKind::kLiteral:
            out += token.text;
            break;
        // Other token kinds add nothing to a date.
        default:
            break;
        }
    }
    return true;
}

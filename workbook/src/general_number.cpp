/*
 * Appends a number as plain digits, a decimal fraction or an exponent form, whichever its size
 * calls for. Whole numbers below 10^15 go out directly; the rest are first reduced to 15 digits by
 * DecimalDigits, and the point position found there decides the form, so the choice is made on the
 * rounded number.
 */
#include "general_number.h"

#include <charconv>
#include <cmath>

#include "decimal_digits.h"

namespace {

// Place counts of the integer part beyond which the exponent form is used.
constexpr int32 kMostIntegerPlaces = 15;    // below 10^15
constexpr int32 kFewestPointPosition = -8;  // 10^-9 and above

}  // namespace

void AppendGeneralNumber(double value, std::string& out) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    // A whole number below 10^15, as most are, shows all its digits as they stand.
    if (value < 1e15 && value == std::floor(value)) {
        char buffer[24];
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64>(value)).ptr);
        return;
    }
    const DecimalDigits decimal = DecimalDigits::FromDouble(value);
    if (decimal.IsZero()) {
        out += '0';
        return;
    }
    const std::string& digits = decimal.digits;
    if (decimal.pointPosition > kMostIntegerPlaces || decimal.pointPosition < kFewestPointPosition) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        // The digits stand for 0.digits and one of them moves before the point, so the power drops
        // by one: 1.5E+15 is held as "15" with position 16.
        const int32 exponent = decimal.pointPosition - 1;
        out += exponent < 0 ? "E-" : "E+";
        const std::string power = std::to_string(std::abs(exponent));
        if (power.size() < 2)
            out += '0';
        out += power;
        return;
    }
    if (decimal.pointPosition <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-decimal.pointPosition), '0');
        out += digits;
        return;
    }
    const std::size_t integerPlaces = static_cast<std::size_t>(decimal.pointPosition);
    // Reached when rounding leaves a whole number: 99999999999999.99 becomes "1" with position 15,
    // and 14 zeros fill it up.
    if (digits.size() <= integerPlaces) {
        out += digits;
        out.append(integerPlaces - digits.size(), '0');
        return;
    }
    out.append(digits, 0, integerPlaces);
    out += '.';
    out.append(digits, integerPlaces);
}

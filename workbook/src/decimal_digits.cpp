#include "decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

void TrimTrailingZeros(std::string& digits) { digits.resize(digits.find_last_not_of('0') + 1); }

// The digits of a whole number without its trailing zeros, which the caller counts back in.
void AssignWithoutTrailingZeros(std::string& digits, const char* start, const char* end) {
    while (end > start && end[-1] == '0')
        --end;
    digits.assign(start, static_cast<std::size_t>(end - start));
}

// Powers of ten, exact as doubles up to 10^22.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits of a value from 10^-8 to 10^15 found by scaling it to 15 integer digits: the
// power of ten is exact and the product, below 2^50, is off by at most 1/16, so its nearest
// integer is the value rounded to 15 digits unless its fraction lies that close to a half.
// False where the scaling cannot tell; the caller then rounds exactly.
bool ScaleToFifteenDigits(double value, DecimalDigits& result) {
    if (value < 1e-8 || value >= 1e15)
        return false;
    // The guess of the value's decade comes from its integer part or its leading zeros; a wrong
    // guess puts the product outside 15 digits.
    int32 decade = 0;
    if (value >= 1) {
        while (decade < 14 && value >= kPowersOfTen[decade + 1])
            ++decade;
    } else {
        while (decade > -8 && value * kPowersOfTen[-decade] < 1)
            --decade;
    }
    const double scaled = value * kPowersOfTen[kShownSignificantDigits - 1 - decade];
    if (scaled <= 1e14 || scaled >= 1e15)
        return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction > 0.375 && fraction < 0.625)
        return false;
    const int64 digits = static_cast<int64>(whole) + (fraction >= 0.5 ? 1 : 0);
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, digits).ptr;
    // Rounding up may carry into a sixteenth digit: 10^15.
    result.pointPosition = decade + 1 + static_cast<int32>(end - buffer) - kShownSignificantDigits;
    AssignWithoutTrailingZeros(result.digits, buffer, end);
    return true;
}

}  // namespace

DecimalDigits DecimalDigits::FromDouble(double value) {
    DecimalDigits result;
    if (value == 0)
        return result;
    char buffer[40];
    // Whole numbers below 10^15 are exact: their digits are read without the slower path.
    if (value < 1e15 && value == std::floor(value)) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64>(value)).ptr;
        result.pointPosition = static_cast<int32>(end - buffer);
        AssignWithoutTrailingZeros(result.digits, buffer, end);
        return result;
    }
    if (ScaleToFifteenDigits(value, result))
        return result;
    // "d.dddde+xx": the shortest digits that read back as the double. A double of full precision
    // lies within half its spacing of them: under 0.12 of a unit of their fifteenth digit. So at
    // most 15 of them are also the double rounded to 15 digits, and 16 or 17 round to the same
    // digits as the double unless what lies past the fifteenth is that close to half a unit.
    // Only then, and for the tiny doubles of less precision, is the double rounded exactly, the
    // slower way.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    const char* exponent = std::find(buffer, end, 'e');
    result.digits.assign(buffer, 1);
    if (exponent - buffer > 2)
        result.digits.append(buffer + 2, static_cast<std::size_t>(exponent - buffer - 2));
    const bool subnormal = value < std::numeric_limits<double>::min();
    if (subnormal || result.digits.size() > kShownSignificantDigits) {
        // The digits past the fifteenth in hundredths of its unit.
        const std::string& digits = result.digits;
        const int32 past =
            digits.size() <= kShownSignificantDigits
                ? 0
                : (digits[kShownSignificantDigits] - '0') * 10 +
                      (digits.size() > kShownSignificantDigits + 1 ? digits[kShownSignificantDigits + 1] - '0'
                                                                   : 0);
        if (subnormal || (past > 37 && past < 63)) {
            end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                kShownSignificantDigits - 1)
                      .ptr;
            exponent = std::find(buffer, end, 'e');
            result.digits.assign(buffer, 1);
            result.digits.append(buffer + 2, static_cast<std::size_t>(exponent - buffer - 2));
        }
    }
    int32 power = 0;
    std::from_chars(exponent + (exponent[1] == '+' ? 2 : 1), end, power);
    result.pointPosition = power + 1;
    result.RoundToSignificant(kShownSignificantDigits);
    TrimTrailingZeros(result.digits);
    return result;
}

void DecimalDigits::RoundToSignificant(int32 count) {
    if (count < 0 || static_cast<std::size_t>(count) >= digits.size())
        return;
    const bool up = digits[static_cast<std::size_t>(count)] >= '5';
    digits.resize(static_cast<std::size_t>(count));
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++pointPosition;
        } else {
            ++digits[i - 1];
        }
    }
    TrimTrailingZeros(digits);
}

void DecimalDigits::RoundToFraction(int32 count) {
    const int64 keep = int64{pointPosition} + count;
    if (keep < 0) {
        digits.clear();
        pointPosition = 0;
        return;
    }
    if (keep == 0) {
        // Only the first digit decides, and it lies right of the kept places.
        const bool up = !digits.empty() && digits.front() >= '5';
        digits.clear();
        if (up) {
            digits = "1";
            ++pointPosition;
        } else {
            pointPosition = 0;
        }
        return;
    }
    RoundToSignificant(static_cast<int32>(keep));
    if (digits.empty())
        pointPosition = 0;
}

std::string DecimalDigits::IntegerDigits() const {
    if (pointPosition <= 0 || digits.empty())
        return {};
    const std::size_t count = static_cast<std::size_t>(pointPosition);
    if (count <= digits.size())
        return digits.substr(0, count);
    return digits + std::string(count - digits.size(), '0');
}

char DecimalDigits::FractionDigit(int32 place) const {
    const int64 index = int64{pointPosition} + place;
    if (index < 0 || index >= static_cast<int64>(digits.size()))
        return '0';
    return digits[static_cast<std::size_t>(index)];
}

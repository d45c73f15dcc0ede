#include "decimal_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

void TrimTrailingZeros(std::string& digits) {
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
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
        result.digits.assign(buffer, end);
        result.pointPosition = static_cast<int32>(result.digits.size());
        TrimTrailingZeros(result.digits);
        return result;
    }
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

#include "decimal_digits.h"

#include <charconv>
#include <cmath>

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
    // "d.dddddddddddddde+xx": the double rounded to 15 significant digits.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                   kShownSignificantDigits - 1)
                         .ptr;
    const char* exponent = buffer;
    while (exponent < end && *exponent != 'e')
        ++exponent;
    for (const char* c = buffer; c < exponent; ++c) {
        if (*c != '.')
            result.digits += *c;
    }
    int32 power = 0;
    std::from_chars(exponent + (exponent[1] == '+' ? 2 : 1), end, power);
    result.pointPosition = power + 1;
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

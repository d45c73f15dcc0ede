#pragma once
// A positive number as at most 15 significant decimal digits, the precision spreadsheets show,
// and rounding on those digits with halves away from zero: 2.675 shown with two decimals is
// 2.68, as its 15 digits say, though the double just below it is what the file holds.

#include <string>

#include "host/ids.h"

inline constexpr int32 kShownSignificantDigits = 15;

struct DecimalDigits {
    std::string digits;       // significant digits without leading or trailing zeros; empty for 0
    int32 pointPosition = 0;  // the value is 0.digits times 10 to this power

    // The value's 15 significant digits; `value` is 0 or more and finite.
    static DecimalDigits FromDouble(double value);

    bool IsZero() const { return digits.empty(); }
    // Rounds to `count` digits after the decimal point.
    void RoundToFraction(int32 count);
    // Rounds to `count` significant digits.
    void RoundToSignificant(int32 count);
    // The digits before the decimal point, without leading zeros; empty below 1.
    std::string IntegerDigits() const;
    // The digit at a place after the decimal point: 0 is the tenths.
    char FractionDigit(int32 place) const;
};

/*
 * Evaluates a typed measurement such as 1p6 + 3mm and gives the result in a target unit.
 * ParseMeasurement checks its arguments and runs one MeasurementParser, whose methods share
 * fPosition as a cursor over the text. Parse alternates between terms and operators: ReadTerm
 * reads a number with an optional unit and converts it, and Apply folds it into the sum. Operators
 * work strictly from left to right with no precedence, so 2+3*4 gives 20. Failure travels up as
 * nullopt.
 */
#include "foundation/measurement.h"

#include <cmath>
#include <iterator>
#include <optional>

#include "foundation/ascii.h"
#include "foundation/char_class.h"

namespace {

// Indexed by ZqMeasureUnit, so the entries must keep the order of that enum. Convert goes through
// points: 1 inch in picas is 1 * 72 / 12 = 6.
constexpr double kPointsPerUnit[] = {
    1,                   // default
    5.142857142857143,   // agates
    12.903874015748032,  // ciceros
    2.834645669291339,   // millimetres
    28.346456692913385,  // centimetres
    72,                  // inches
    1,                   // points
    12,                  // picas
    1,                   // percent
};
constexpr int32 kUnitCount = static_cast<int32>(std::size(kPointsPerUnit));

// Only the first four fraction digits count.
constexpr int32 kFractionDigits = 4;

bool IsOperator(UTF16TextChar unit) { return unit == u'+' || unit == u'-' || unit == u'*' || unit == u'/'; }

class MeasurementParser {
public:
    MeasurementParser(const UTF16TextChar* text, int32 length, ZqMeasureUnit target)
        : fText(text), fLength(length), fTarget(target) {}

    std::optional<double> Parse() {
        UTF16TextChar op = u'+';
        // A leading sign acts as the first operator on a sum of 0: -5+3 computes 0 - 5 + 3 = -2.
        if (fPosition < fLength && (fText[fPosition] == u'+' || fText[fPosition] == u'-'))
            op = fText[fPosition++];
        double sum = 0;
        for (;;) {
            const std::optional<double> term = ReadTerm();
            if (!term || !Apply(sum, op, *term))
                return std::nullopt;
            SkipWhiteSpace();
            if (fPosition == fLength)
                break;
            if (!IsOperator(fText[fPosition]))
                return std::nullopt;
            op = fText[fPosition++];
        }
        // Percent comes out as a fraction: 50% gives 0.5, and so does a bare 50.
        if (fTarget == kZqMeasurePercent)
            sum /= 100;
        return sum;
    }

private:
    // Reads past the end give 0, which is no digit, sign or unit, so looking one character ahead
    // needs no check.
    UTF16TextChar At(int32 position) const { return position < fLength ? fText[position] : 0; }

    void SkipWhiteSpace() {
        while (fPosition < fLength && IsWhiteSpaceChar(fText[fPosition]))
            ++fPosition;
    }

    // White space, an optional sign (when allowed), digits, and a fraction after a '.' that
    // a digit follows. Nothing is consumed when no digit is found.
    std::optional<double> ReadNumber(bool signAllowed) {
        const int32 start = fPosition;
        SkipWhiteSpace();
        double sign = 1;
        if (signAllowed && (At(fPosition) == u'+' || At(fPosition) == u'-'))
            sign = fText[fPosition++] == u'-' ? -1 : 1;
        bool hasDigits = false;
        double value = 0;
        for (; IsAsciiDigit(At(fPosition)); ++fPosition, hasDigits = true)
            value = value * 10 + (fText[fPosition] - u'0');
        // For 5. the point stays unread and Parse then rejects it; .5 is accepted.
        if (At(fPosition) == u'.' && IsAsciiDigit(At(fPosition + 1))) {
            ++fPosition;
            hasDigits = true;
            double scale = 1;
            // Digits after the fourth are still consumed, or Parse would stop at them: 1.23456
            // reads as 1.2345.
            for (int32 digits = 0; IsAsciiDigit(At(fPosition)); ++fPosition, ++digits) {
                if (digits < kFractionDigits) {
                    scale /= 10;
                    value += (fText[fPosition] - u'0') * scale;
                }
            }
        }
        if (!hasDigits) {
            fPosition = start;
            return std::nullopt;
        }
        return sign * value;
    }

    // The unit that starts at the position, consuming its suffix; nullopt when none does.
    std::optional<ZqMeasureUnit> ReadUnit() {
        // Two characters decide the unit, in either ASCII case. A lone p or c is a pica or cicero,
        // while a lone m or a matches nothing and consumes nothing.
        const UTF16TextChar first = ToAsciiLower(At(fPosition));
        const UTF16TextChar second = ToAsciiLower(At(fPosition + 1));
        ZqMeasureUnit unit;
        int32 suffixLength = 2;
        if (first == u'"' || first == u'\u201C' || first == u'\u201D') {
            unit = kZqMeasureInches;
            suffixLength = 1;
        } else if (first == u'a' && second == u'g') {
            unit = kZqMeasureAgates;
        } else if (first == u'c') {
            unit = second == u'm' ? kZqMeasureCentimetres : kZqMeasureCiceros;
            suffixLength = second == u'm' ? 2 : 1;
        } else if (first == u'm' && second == u'm') {
            unit = kZqMeasureMillimetres;
        } else if (first == u'p') {
            unit = second == u't' ? kZqMeasurePoints : kZqMeasurePicas;
            suffixLength = second == u't' ? 2 : 1;
        } else if (first == u'%') {
            unit = kZqMeasurePercent;
            suffixLength = 1;
        } else {
            return std::nullopt;
        }
        fPosition += suffixLength;
        return unit;
    }

    double Convert(double value, ZqMeasureUnit unit) const {
        // Equal units skip the arithmetic, which could otherwise change the last bits.
        return unit == fTarget ? value : value * kPointsPerUnit[unit] / kPointsPerUnit[fTarget];
    }

    std::optional<double> ReadTerm() {
        const std::optional<double> number = ReadNumber(true);
        const int32 afterNumber = fPosition;
        SkipWhiteSpace();
        const std::optional<ZqMeasureUnit> unit = ReadUnit();
        // A bare number counts as already in the target unit. With no number either, the term
        // fails.
        if (!unit) {
            fPosition = afterNumber;
            return number;
        }
        if (*unit == kZqMeasurePercent) {
            if (fTarget != kZqMeasurePercent)
                return std::nullopt;
            return number;
        }
        if (*unit == kZqMeasurePicas || *unit == kZqMeasureCiceros) {
            // A second number counts twelfths of the unit (points of a pica, didots of a
            // cicero). Its sign would be the next operator, so it has none.
            const std::optional<double> twelfths = ReadNumber(false);
            // 1p6 gives (1 * 12 + 6) / 12 = 1.5 picas, or 18 points; p6 has no first number and
            // gives half a pica.
            if (twelfths)
                return Convert((number.value_or(0) * 12 + *twelfths) / 12, *unit);
        }
        if (!number)
            return std::nullopt;
        return Convert(*number, *unit);
    }

    static bool Apply(double& sum, UTF16TextChar op, double term) {
        // Digits too many for a double have become infinity by now and are refused here; the test
        // at the end refuses a result that overflowed.
        if (!std::isfinite(term) || (op == u'/' && term == 0))
            return false;
        switch (op) {
        case u'+':
            sum += term;
            break;
        case u'-':
            sum -= term;
            break;
        case u'*':
            sum *= term;
            break;
        default:
            sum /= term;
            break;
        }
        return std::isfinite(sum);
    }

    const UTF16TextChar* fText;
    int32 fLength;
    ZqMeasureUnit fTarget;
    int32 fPosition = 0;
};

}  // namespace

bool ParseMeasurement(double& out, const UTF16TextChar* text, int32 length, ZqMeasureUnit target) {
    // The range check keeps the target a valid table index. Null text passes only with length 0,
    // and then fails for want of a term; out is written only on success.
    if (target < 0 || target >= kUnitCount || length < 0 || (!text && length > 0))
        return false;
    const std::optional<double> value = MeasurementParser(text, length, target).Parse();
    if (!value)
        return false;
    out = *value;
    return true;
}

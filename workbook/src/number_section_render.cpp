/*
 * Writes a number the way one section of a format code shows it, appending to the caller's string.
 * RenderNumberSection applies percent signs and scaling commas, then picks a renderer by the
 * section's style. That renderer turns the scaled value into rounded digits or a fraction before
 * it walks the tokens: a group of placeholders is filled in one step, and tokens between groups go
 * through RenderOther. The unscaled value travels along because General shows that one, also where
 * scaling overflows or a fraction gets too large.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "decimal_digits.h"
#include "general_number.h"
#include "section_render.h"

namespace {

using Tokens = std::vector<FormatToken>;

// Puts digits into the placeholders first to last, right to left, with the literals between
// them: a '0' without a digit shows 0, a '?' a space, a '#' nothing; the leftmost placeholder
// takes the digits left over. With grouping, a comma goes before every third digit.
void RenderRightAligned(const Tokens& tokens, int32 first, int32 last, std::string_view digits, bool grouping,
                        std::string& out) {
    // Built back to front because digits align at the right; literals go in byte-reversed so that
    // the final reverse restores them. "#,##0" with 1234567 collects "765,432,1" and ends as
    // "1,234,567".
    std::string reversed;
    std::size_t remaining = digits.size();
    std::size_t shown = 0;
    auto putDigit = [&](char digit) {
        // Filled-in zeros count as digits too, so 5 under "0,000" shows "0,005".
        if (grouping && shown > 0 && shown % 3 == 0)
            reversed += ',';
        reversed += digit;
        ++shown;
    };
    for (int32 i = last; i >= first; --i) {
        const FormatToken& token = tokens[static_cast<std::size_t>(i)];
        if (token.kind == TokenKind::kDigit) {
            // The range must begin on a placeholder: digits left over come out there and would
            // otherwise be lost.
            const std::size_t take = i == first ? remaining : std::min<std::size_t>(remaining, 1);
            for (std::size_t n = 0; n < take; ++n)
                putDigit(digits[--remaining]);
            if (take == 0 && token.placeholder == '0')
                putDigit('0');
            else if (take == 0 && token.placeholder == '?')
                reversed += ' ';
        } else if (token.kind == TokenKind::kLiteral) {
            reversed.append(token.text.rbegin(), token.text.rend());
        }
    }
    std::reverse(reversed.begin(), reversed.end());
    out += reversed;
}

// Puts digits into the placeholders first to last, left to right: past the last digit that is
// not 0, a '0' shows 0, a '?' a space and a '#' nothing.
void RenderLeftAligned(const Tokens& tokens, int32 first, int32 last, std::string_view digits,
                       std::string& out) {
    // The search gives npos when it finds nothing, and adding 1 wraps that to 0. Digits "50" under
    // "0#" have one significant place and show "5".
    const std::size_t significant = digits.find_last_not_of('0') + 1;  // 0 when all are zeros
    std::size_t place = 0;
    for (int32 i = first; i <= last; ++i) {
        const FormatToken& token = tokens[static_cast<std::size_t>(i)];
        if (token.kind == TokenKind::kLiteral) {
            out += token.text;
            continue;
        }
        if (token.kind != TokenKind::kDigit)
            continue;
        if (place < significant)
            out += digits[place];
        else if (token.placeholder == '0')
            out += '0';
        else if (token.placeholder == '?')
            out += ' ';
        ++place;
    }
}

// What a token outside the placeholder groups shows.
void RenderOther(const FormatToken& token, double value, std::string& out) {
    switch (token.kind) {
    case TokenKind::kLiteral:
    case TokenKind::kPercent:
    case TokenKind::kSlash:
    case TokenKind::kExponent:
    case TokenKind::kDecimalPoint:
        out += token.text;
        return;
    case TokenKind::kGeneral:
        AppendGeneralNumber(value, out);
        return;
    // Scaling commas end here; their effect is already in the scaled value.
    default:
        return;
    }
}

// Both loops stop once further steps cannot change the result. 0.25 with one percent sign becomes
// 25, 1500000 with two scaling commas 1.5. Overflow to infinity is left for the caller to catch.
double Scaled(const NumberLayout& layout, double value) {
    for (int32 i = 0; i < layout.percents && std::isfinite(value); ++i)
        value *= 100;
    for (int32 i = 0; i < layout.scalingCommas && value != 0; ++i)
        value /= 1000;
    return value;
}

std::string FractionDigits(const DecimalDigits& decimal, int32 count) {
    std::string digits;
    for (int32 place = 0; place < count; ++place)
        digits += decimal.FractionDigit(place);
    return digits;
}

// The mantissa's integer digits, the point and its decimals; `mantissaEnd` is where the
// exponent or the section ends.
int32 RenderMantissa(const FormatSection& section, const DecimalDigits& decimal, int32 i, std::string& out) {
    // Returns the index of the token after the group just written, or -1 when no group starts at
    // token i and the caller must show that token itself.
    const NumberLayout& layout = section.layout;
    const Tokens& tokens = section.tokens;
    if (i == layout.integerFirst) {
        RenderRightAligned(tokens, layout.integerFirst, layout.integerLast, decimal.IntegerDigits(),
                           layout.grouping, out);
        return layout.integerLast + 1;
    }
    if (i == layout.point) {
        // A code such as ".00" has no integer placeholder, yet the integer digits must show: 12.5
        // gives "12.50".
        if (layout.integerFirst < 0)
            out += decimal.IntegerDigits();
        out += '.';
        if (layout.decimalsLast < 0)
            return i + 1;
        RenderLeftAligned(tokens, i + 1, layout.decimalsLast, FractionDigits(decimal, layout.decimalCount),
                          out);
        return layout.decimalsLast + 1;
    }
    return -1;
}

void RenderFixed(const FormatSection& section, double scaled, double value, std::string& out) {
    DecimalDigits decimal = DecimalDigits::FromDouble(scaled);
    // Rounding precedes all output because a carry may reach the integer digits: 9.996 under
    // "0.00" becomes "10.00".
    decimal.RoundToFraction(section.layout.decimalCount);
    const int32 count = static_cast<int32>(section.tokens.size());
    for (int32 i = 0; i < count;) {
        const int32 next = RenderMantissa(section, decimal, i, out);
        if (next >= 0) {
            i = next;
            continue;
        }
        RenderOther(section.tokens[static_cast<std::size_t>(i)], value, out);
        ++i;
    }
}

// C++ division truncates toward zero, but negative powers need the floor: -4 by 3 must give -2, so
// that 0.00025 under "##0E+0" becomes 250 with exponent -6.
int64 FloorDivide(int64 a, int64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

void RenderScientific(const FormatSection& section, double scaled, double value, std::string& out) {
    const NumberLayout& layout = section.layout;
    const Tokens& tokens = section.tokens;
    // Stays 0 for a mantissa without integer placeholders, which then lies below 1: 1234 becomes
    // 0.1234 with exponent 4.
    int32 integerPlaces = 0;
    bool engineering = false;
    for (int32 i = layout.integerFirst; i >= 0 && i <= layout.integerLast; ++i) {
        const FormatToken& token = tokens[static_cast<std::size_t>(i)];
        if (token.kind == TokenKind::kDigit) {
            ++integerPlaces;
            engineering |= token.placeholder == '#';
        }
    }
    engineering &= integerPlaces > 1;
    // The exponent gives the mantissa as many integer digits as it has placeholders; with '#'
    // among several, it is a multiple of their count instead.
    DecimalDigits mantissa = DecimalDigits::FromDouble(scaled);
    int64 exponent = 0;
    if (!mantissa.IsZero()) {
        // The power of ten of the first digit: 4 for 12345. One integer place gives 1.2345 with
        // exponent 4, "##0" gives 12.345 with exponent 3. Rounding waits until the point has
        // moved, since decimals are counted from there.
        const int64 power = mantissa.pointPosition - 1;
        exponent =
            engineering ? FloorDivide(power, integerPlaces) * integerPlaces : power - integerPlaces + 1;
        mantissa.pointPosition = static_cast<int32>(mantissa.pointPosition - exponent);
        mantissa.RoundToFraction(layout.decimalCount);
        // Rounding up may add an integer digit.
        if (mantissa.pointPosition > integerPlaces) {
            // 9.996 under "0.00E+00" rounds to 10.00 and becomes 1.00 with exponent 1. Under
            // "##0.0E+0", 999.96 rounds to 1000.0 and must move three places, to 1.0 with exponent
            // 3, to keep the exponent a multiple.
            const int32 step = engineering ? integerPlaces : 1;
            exponent += step;
            mantissa.pointPosition -= step;
        }
    }
    const int32 count = static_cast<int32>(tokens.size());
    for (int32 i = 0; i < count;) {
        const int32 next = RenderMantissa(section, mantissa, i, out);
        if (next >= 0) {
            i = next;
            continue;
        }
        if (i == layout.exponent) {
            const std::string& mark = tokens[static_cast<std::size_t>(i)].text;
            out += mark[0];
            if (exponent < 0)
                out += '-';
            else if (mark[1] == '+')
                out += '+';
            // An exponent of 0 is passed as no digits, so its placeholders decide: "00" shows
            // "00", "#" nothing.
            const std::string digits = exponent == 0 ? std::string() : std::to_string(std::llabs(exponent));
            RenderRightAligned(tokens, i + 1, layout.exponentLast, digits, false, out);
            i = layout.exponentLast + 1;
            continue;
        }
        RenderOther(tokens[static_cast<std::size_t>(i)], value, out);
        ++i;
    }
}

struct Fraction {
    std::string whole;  // digits, empty for none
    uint64 numerator = 0;
    uint64 denominator = 1;
};

// The fraction nearest to x, 0 to 1, whose denominator is at most `most` (below 10^9).
void NearestFraction(double x, uint64 most, uint64& numerator, uint64& denominator) {
    // Walks the continued fraction of x, p0/q0 and p1/q1 being the last two convergents. For
    // 0.14159 and at most 99 they reach 0/1 and 1/7; the next denominator, 106, is too large. Then
    // k is 14 and gives 14/99, which is nearer than 1/7 and wins.
    uint64 p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double y = x;
    for (int step = 0; step < 64; ++step) {
        const double a = std::floor(y);
        // Tested before multiplying: with both factors below 10^9 the product fits in 64 bits.
        if (q1 > 0 && a > static_cast<double>(most))
            break;
        const auto whole = static_cast<uint64>(a);
        const uint64 q2 = q0 + whole * q1;
        if (q2 > most)
            break;
        const uint64 p2 = p0 + whole * p1;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        // Ends the walk when x is met, before the reciprocal of a remainder at or near 0.
        if (y - a < 1e-12)
            break;
        y = 1 / (y - a);
    }
    // The nearest fraction is the last convergent or the largest intermediate fraction below
    // the bound.
    const uint64 k = (most - q0) / q1;
    const uint64 pk = p0 + k * p1;
    const uint64 qk = q0 + k * q1;
    const double convergentError = std::abs(x - static_cast<double>(p1) / static_cast<double>(q1));
    if (qk > 0 && std::abs(x - static_cast<double>(pk) / static_cast<double>(qk)) < convergentError) {
        numerator = pk;
        denominator = qk;
    } else {
        numerator = p1;
        denominator = q1;
    }
}

// Past this a numerator could overflow: such numbers show as General.
constexpr double kLargestFraction = 1e18;

// Expects a value of 0 or more, since its whole part may be cast to an unsigned integer.
std::optional<Fraction> MakeFraction(const FormatSection& section, double value) {
    const NumberLayout& layout = section.layout;
    const bool hasWhole = layout.integerFirst >= 0;
    Fraction fraction;
    uint64 most = layout.fixedDenominator;
    if (most == 0) {
        int32 places = 0;
        for (int32 i = layout.denominatorFirst; i <= layout.denominatorLast; ++i)
            places += section.tokens[static_cast<std::size_t>(i)].kind == TokenKind::kDigit ? 1 : 0;
        // Two places allow denominators up to 99. Places past the ninth are ignored, which keeps
        // the bound NearestFraction relies on.
        most = 1;
        for (int32 i = 0; i < std::min(places, 9); ++i)
            most *= 10;
        --most;
    }
    // Without a place for the whole part, everything goes into the numerator, which can reach
    // about value times the largest denominator.
    if (!hasWhole && value * static_cast<double>(most) >= kLargestFraction)
        return std::nullopt;
    double whole = std::floor(value);
    const double rest = value - whole;
    if (layout.fixedDenominator > 0) {
        fraction.denominator = layout.fixedDenominator;
        // 2.4 in eighths: 0.4 * 8 + 0.5 floors to 3, giving 2 3/8. A fixed denominator is not
        // reduced, so 0.5 is 4/8.
        fraction.numerator =
            static_cast<uint64>(std::floor(rest * static_cast<double>(fraction.denominator) + 0.5));
    } else {
        NearestFraction(rest, most, fraction.numerator, fraction.denominator);
    }
    // Rounding can fill the fraction: 2.96 in eighths gives 8/8, which becomes whole 3 and
    // numerator 0.
    if (fraction.numerator >= fraction.denominator) {
        whole += 1;
        fraction.numerator -= fraction.denominator;
    }
    if (!hasWhole) {
        // 1.75 arrives as whole 1 and 3/4, and leaves as 7/4.
        fraction.numerator += static_cast<uint64>(whole) * fraction.denominator;
        return fraction;
    }
    // A whole part of 0 stays empty beside a fraction, so '#' shows nothing for it; a value of 0
    // needs the digit, as its fraction is blanked.
    if (whole > 0)
        fraction.whole = DecimalDigits::FromDouble(whole).IntegerDigits();
    else if (fraction.numerator == 0)
        fraction.whole = "0";
    return fraction;
}

void RenderFraction(const FormatSection& section, double scaled, double value, std::string& out) {
    const NumberLayout& layout = section.layout;
    const Tokens& tokens = section.tokens;
    const std::optional<Fraction> made = MakeFraction(section, scaled);
    if (!made) {
        AppendGeneralNumber(value, out);
        return;
    }
    const Fraction& fraction = *made;
    // A whole number shows its fraction's places as spaces.
    const bool blank = layout.integerFirst >= 0 && fraction.numerator == 0;
    const int32 count = static_cast<int32>(tokens.size());
    for (int32 i = 0; i < count;) {
        const FormatToken& token = tokens[static_cast<std::size_t>(i)];
        if (i == layout.integerFirst) {
            RenderRightAligned(tokens, i, layout.integerLast, fraction.whole, layout.grouping, out);
            i = layout.integerLast + 1;
        } else if (i >= layout.numeratorFirst && i <= layout.denominatorLast && blank) {
            // Reached before the numerator and denominator branches, so the slash and literals
            // between them turn into spaces too.
            out.append(token.text.size(), ' ');
            ++i;
        } else if (i == layout.numeratorFirst) {
            RenderRightAligned(tokens, i, layout.numeratorLast, std::to_string(fraction.numerator), false,
                               out);
            i = layout.numeratorLast + 1;
        } else if (i == layout.denominatorFirst && layout.fixedDenominator == 0) {
            const std::string digits = std::to_string(fraction.denominator);
            out += digits;
            for (int32 place = static_cast<int32>(digits.size()); place <= layout.denominatorLast - i;
                 ++place) {
                const char placeholder = tokens[static_cast<std::size_t>(i + place)].placeholder;
                if (placeholder != '#')
                    out += placeholder == '0' ? '0' : ' ';
            }
            i = layout.denominatorLast + 1;
        } else {
            RenderOther(token, value, out);
            ++i;
        }
    }
}

}  // namespace

void RenderNumberSection(const FormatSection& section, double value, std::string& out) {
    const double scaled = Scaled(section.layout, value);
    if (!std::isfinite(scaled)) {
        AppendGeneralNumber(value, out);
        return;
    }
    switch (section.layout.style) {
    case NumberLayout::kPlain:
        for (const FormatToken& token : section.tokens)
            RenderOther(token, value, out);
        return;
    case NumberLayout::kFixed:
        RenderFixed(section, scaled, value, out);
        return;
    case NumberLayout::kScientific:
        RenderScientific(section, scaled, value, out);
        return;
    case NumberLayout::kFraction:
        RenderFraction(section, scaled, value, out);
        return;
    }
}

#pragma once
// A number-format code taken apart: up to three sections for numbers and one for texts, each a
// list of tokens, and for each number section the roles its digit placeholders play.

#include <optional>
#include <string>
#include <vector>

#include "host/ids.h"

enum class TokenKind : uint8 {
    kLiteral,  // shown as its text
    kDigit,    // a placeholder: '0', '#' or '?'
    kDecimalPoint,
    kComma,  // digit grouping, or scaling by 1000 after the last placeholder
    kPercent,
    kExponent,  // "E+" or "E-"
    kSlash,     // between a fraction's numerator and denominator, else shown
    kText,      // '@'
    kGeneral,
    kYear,
    kMonth,
    kDay,
    kHour,
    kMinute,
    kSecond,
    kSubSecond,       // ".0" to ".000" after seconds
    kElapsedHours,    // [h]
    kElapsedMinutes,  // [m]
    kElapsedSeconds,  // [s]
    kAmPm,            // "AM/PM" or "A/P": text holds both, split at the slash
};

struct FormatToken {
    TokenKind kind = TokenKind::kLiteral;
    char placeholder = 0;  // kDigit
    uint32 count = 1;      // letters of a date or time element; decimals of kSubSecond
    std::string text;      // what the code says; what a literal shows
};

struct FormatCondition {
    enum Operator : uint8 { kLess, kLessOrEqual, kGreater, kGreaterOrEqual, kEqual, kNotEqual };
    Operator op = kEqual;
    double operand = 0;

    bool Holds(double value) const;
    // Whether only negative numbers satisfy it, so they show without their minus sign.
    bool OnlyNegative() const;
};

// Where the placeholders of a number section sit: token index ranges, inclusive; -1 for none.
struct NumberLayout {
    enum Style : uint8 { kPlain, kFixed, kScientific, kFraction };

    Style style = kPlain;  // kPlain: no placeholders, only what the section says
    int32 percents = 0;
    int32 scalingCommas = 0;
    bool grouping = false;
    int32 integerFirst = -1, integerLast = -1;  // also a fraction's whole part
    int32 point = -1;                           // the decimal point
    int32 decimalsLast = -1;                    // decimals run from point + 1
    int32 decimalCount = 0;
    int32 exponent = -1;  // the "E" token; its digits follow
    int32 exponentLast = -1;
    int32 numeratorFirst = -1, numeratorLast = -1;
    int32 slash = -1;
    int32 denominatorFirst = -1, denominatorLast = -1;
    uint64 fixedDenominator = 0;  // "?/8": the literal digits after the slash
};

struct FormatSection {
    std::vector<FormatToken> tokens;
    std::optional<FormatCondition> condition;
    bool isDate = false;  // holds a date or time element
    bool hasGeneral = false;
    bool hasAmPm = false;
    uint32 subSecondDigits = 0;
    NumberLayout layout;
};

struct NumberFormatCode {
    std::string code;
    std::vector<FormatSection> numberSections;  // none: numbers show as General
    std::optional<FormatSection> textSection;
    bool conditional = false;   // a number section states a condition
    bool plainGeneral = false;  // the whole code is General
};

NumberFormatCode CompileNumberFormat(std::string_view code);

// Number formats as a table of code, value and the text a spreadsheet shows for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <vector>

#include "decimal_digits.h"
#include "font_properties.h"
#include "workbook/number_format.h"

namespace {

struct Case {
    const char* code;
    double value;
    const char* expected;
};

std::string Show(std::string_view code, double value, ZqDateBase base = ZqDateBase::k1900) {
    std::string out;
    ZqNumberFormat(code).FormatNumber(value, base, out);
    return out;
}

// EXPECT_EQ doesn't stop the test, so every row is checked. Failures are reported at the line in
// this helper, which is why the message has to carry the code and value.
void ExpectShown(const Case* begin, const Case* end, ZqDateBase base = ZqDateBase::k1900) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(Show(c->code, c->value, base), c->expected) << "code " << c->code << ", value " << c->value;
}

// A stated number reads as the nearest double, or as none, whichever way it is read.
TEST(ReadDouble, ReadsWhatAFullReadingReads) {
    // Numbers mixed with near misses. 9999999999999999 lies above 2^53 and has no double of its
    // own, so it must round to 10000000000000000.
    const char* const texts[] = {
        "0",
        "-0",
        "7",
        "221.17",
        "0.516571044921875",
        "1751.571428571429",
        "4000000000000",
        "0.1",
        "-2.5",
        "00012.50",
        "999999999999999",
        "9999999999999999",
        "0.000000000000001",
        "1e3",
        "1.5E-3",
        "1.",
        ".5",
        "-.5",
        "-",
        "",
        "1.2.3",
        "+1",
        " 1",
        "1 ",
        "12abc",
        "inf",
        "nan",
        "1e999",
    };
    for (const char* text : texts) {
        const std::string_view view(text);
        double wanted = 0;
        const auto [stop, error] = std::from_chars(view.data(), view.data() + view.size(), wanted);
        // A reading counts only if it uses the whole text and is finite: the stop check turns down
        // 12abc, the error check 1e999, and isfinite inf and nan, which from_chars accepts.
        const bool read = error == std::errc() && stop == view.data() + view.size() && !view.empty() &&
                          std::isfinite(wanted);
        const std::optional<double> number = ReadDouble(view);
        ASSERT_EQ(number.has_value(), read) << text;
        if (read) {
            // Comparing bits tells -0 from 0, which are equal as doubles.
            EXPECT_EQ(std::bit_cast<uint64>(*number), std::bit_cast<uint64>(wanted)) << text;
        }
    }
}

// The digits of a double are its exact rounding to 15 significant digits, however they are found.
TEST(DecimalDigits, AreTheDoubleRoundedToFifteenDigits) {
    // Takes the wanted digits from the standard library's correctly rounded scientific form.
    // 0.000123 prints as 1.23000000000000e-04, which gives the digits 123 and a pointPosition of
    // -3, meaning 0.123 times ten to the -3.
    auto expected = [](double value) {
        char buffer[40];
        const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                        kShownSignificantDigits - 1)
                              .ptr;
        DecimalDigits digits;
        const char* exponent = std::find(static_cast<const char*>(buffer), end, 'e');
        for (const char* c = buffer; c < exponent; ++c) {
            if (*c != '.')
                digits.digits += *c;
        }
        digits.digits.erase(digits.digits.find_last_not_of('0') + 1);
        // from_chars rejects a plus sign, so it is skipped, while a minus is read along.
        std::from_chars(exponent + (exponent[1] == '+' ? 2 : 1), end, digits.pointPosition);
        // Scientific form has its point after the first digit; pointPosition counts from before
        // it.
        ++digits.pointPosition;
        return digits;
    };
    // Doubles of every size from their bits, and quotients of small numbers, whose shortest
    // forms run from one digit to seventeen.
    uint64 state = 88172645463325252u;
    // 9.999999999999999e22 has sixteen nines, so it carries over to the single digit 1 with
    // pointPosition 24; 5e-324 is the smallest positive double.
    std::vector<double> values = {0.1 + 0.2, 1.0 / 3, 2.675, 9.999999999999999e22, 0.000123, 5e-324};
    while (values.size() < 100000) {
        // A xorshift step. The fixed seed repeats the same values on every run; it must not be
        // zero, or the state would stay zero.
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        const double fromBits = std::abs(std::bit_cast<double>(state));
        if (std::isfinite(fromBits) && fromBits != 0)
            values.push_back(fromBits);
        values.push_back(static_cast<double>(state % 100000 + 1) / static_cast<double>(state % 997 + 1));
    }
    for (const double value : values) {
        const DecimalDigits digits = DecimalDigits::FromDouble(value);
        const DecimalDigits wanted = expected(value);
        ASSERT_EQ(digits.digits, wanted.digits) << value;
        ASSERT_EQ(digits.pointPosition, wanted.pointPosition) << value;
    }
}

// 999999999999999 fits in fifteen digits and is written out, while 1e15 turns to an exponent; at
// the small end the change comes between 1e-9 and 1.5e-10.
TEST(NumberFormat, GeneralKeepsFifteenDigitsAndUsesAnExponentOnlyAtTheEnds) {
    const Case cases[] = {
        {"General", 0, "0"},
        {"General", 1234567890123.0, "1234567890123"},
        {"General", 999999999999999.0, "999999999999999"},
        {"General", 0.1 + 0.2, "0.3"},
        {"General", 1.0 / 3, "0.333333333333333"},
        {"General", -1.5, "-1.5"},
        {"General", -0.0, "0"},
        {"General", 2.675, "2.675"},
        {"General", 1e15, "1E+15"},
        {"General", 123456789012345678.0, "1.23456789012346E+17"},
        {"General", 1e-9, "0.000000001"},
        {"General", 1.5e-10, "1.5E-10"},
        {"General", -2.5e100, "-2.5E+100"},
        {"", 42, "42"},
        {"\"Total: \"General", 5, "Total: 5"},
        {"General;-General", -5, "-5"},
        {"@", 5, "5"},
    };
    ExpectShown(std::begin(cases), std::end(cases));
}

// The value is brought to fifteen digits before it is rounded to the placeholders. The double
// nearest 2.675 lies slightly below it and would round straight to 2.67; its fifteen digits read
// 2.675, which then goes up to 2.68.
TEST(NumberFormat, DigitsRoundHalfAwayFromZeroOnFifteenDigits) {
    const Case cases[] = {
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0", -0.4, "-0"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 0.125, "0.13"},
        {"0.00", 1e20, "100000000000000000000.00"},
        {"0.0", 0.96, "1.0"},
        {"00000", 123, "00123"},
        {"#.##", 0.5, ".5"},
        {"#.##", 5, "5."},
        {"0.0#", 1.5, "1.5"},
        {"0.0?", 1.5, "1.5 "},
        {"?.?", 1.5, "1.5"},
        {".00", 1.5, "1.50"},
        {"#", 0, ""},
    };
    ExpectShown(std::begin(cases), std::end(cases));
}

// A comma between placeholders groups; one after the last divides by a thousand, so 1234567
// becomes 1234.567 and shows 1,235. A percent sign multiplies by a hundred unless escaped. A star
// and its fill character show nothing.
TEST(NumberFormat, CommasGroupOrScaleAndLiteralsKeepTheirPlaces) {
    const Case cases[] = {
        {"#,##0", 123456, "123,456"},
        {"#,##0", 1234567.891, "1,234,568"},
        {"#,##0", 0, "0"},
        {"#,###", 0, ""},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0", 1e20, "100,000,000,000,000,000,000"},
        {"#,##0,", 1234567, "1,235"},
        {"0.0,,\"M\"", 1234567, "1.2M"},
        {"0%", 0.125, "13%"},
        {"0.00%", 0.5, "50.00%"},
        {"$#,##0.00", -1234.5, "-$1,234.50"},
        {"#,##0.00 [$€-407]", 1234.5, "1,234.50 €"},
        {"[$-409]0.0", 2, "2.0"},
        {"000-00-0000", 123456789, "123-45-6789"},
        {"(###) ###-####", 5551234567.0, "(555) 123-4567"},
        {"0\" kg\"", 12, "12 kg"},
        {"0\\%", 12, "12%"},
        {"0_)", 12, "12 "},
        {"* 0", 12, "12"},
    };
    ExpectShown(std::begin(cases), std::end(cases));
}

// A section for negatives gets the value without its sign, so any minus must be written in it. A
// negative that only falls through a condition keeps its sign: -5 fails [>=100] and shows -small.
TEST(NumberFormat, SectionsAndConditionsChooseTheForm) {
    const Case cases[] = {
        {"0;(0)", -5, "(5)"},
        {"0;(0)", 0, "0"},
        {"0;-0;\"zero\"", 0, "zero"},
        {"0;-0;\"zero\"", -2, "-2"},
        {"0;;", -5, ""},
        {";;;", 5, ""},
        {"[Red]0.00;[Blue]-0.00", -1.5, "-1.50"},
        {"0.00_);(0.00)", 1.5, "1.50 "},
        {"0.00_);[Red](0.00)", -1.5, "(1.50)"},
        {"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", 0, " - "},
        {"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", -1234, " (1,234)"},
        {"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)", 1234.5, " $1,234.50 "},
        {"[>=100]\"big\";\"small\"", 150, "big"},
        {"[>=100]\"big\";\"small\"", 5, "small"},
        {"[>=100]\"big\";\"small\"", -5, "-small"},
        {"[<0]\"neg \"0;\"pos \"0", -5, "neg 5"},
        {"[>100]0;[>50]0.0", 10, "10"},
    };
    ExpectShown(std::begin(cases), std::end(cases));
}

// Rounding can carry the mantissa into a new digit, so 9.999 becomes 10.00 and must show as
// 1.00E+01. With ##0 before the point the exponents here are multiples of three.
TEST(NumberFormat, ExponentsKeepTheMantissaAtItsPlaceholders) {
    const Case cases[] = {
        {"0.00E+00", 12345, "1.23E+04"}, {"0.00E+00", 0.000123, "1.23E-04"}, {"0.00E+00", 0, "0.00E+00"},
        {"0.00E+00", 9.999, "1.00E+01"}, {"0.00E-00", 12345, "1.23E04"},     {"0.00e+0", 12345, "1.23e+4"},
        {"##0.0E+0", 12345, "12.3E+3"},  {"##0.0E+0", 1234567, "1.2E+6"},    {"##0.0E+0", 0.001234, "1.2E-3"},
        {"00.0E+0", 12345, "12.3E+3"},
    };
    ExpectShown(std::begin(cases), std::end(cases));
}

// A fraction that comes to nothing leaves blanks of its width, as 0.99 does because 1 is nearer
// than 8/9. A stated denominator isn't reduced: 0.3 is 2.4 eighths, so 2.3 shows 2 2/8.
TEST(NumberFormat, FractionsApproximateWithinTheirDenominator) {
    // The escaped question marks break up the trigraph for a backslash, which some compiler modes
    // still replace.
    const Case cases[] = {
        {"# ?/?", 1.5, "1 1/2"},      {"# ?/?", 0.5, " 1/2"},   {"# ?/?", 3, "3    "},
        {"# ?/?", 0, "0    "},        {"# ?/?", 0.99, "1    "}, {"# ?\?/??", 3.14159, "3 14/99"},
        {"# ?\?/??", 0.25, "  1/4 "}, {"?/?", 1.5, "3/2"},      {"# ?/8", 2.3, "2 2/8"},
        {"# ?/16", 0.5, " 8/16"},     {"0 ?/?", 0.5, "0 1/2"},  {"# ?/?", -1.5, "-1 1/2"},
    };
    ExpectShown(std::begin(cases), std::end(cases));
}

// The 1900 calendar counts a 29 February 1900 that never was, as serial 60. Weekdays before it are
// therefore one off: serial 1 shows Sunday, though that day was a Monday. Serials outside the
// calendar, such as -1 and 2958466, show as plain numbers.
TEST(NumberFormat, DatesCountFromTheCalendarsBase) {
    const Case cases[] = {
        {"yyyy-mm-dd", 1, "1900-01-01"},
        {"yyyy-mm-dd", 0, "1900-01-00"},
        {"yyyy-mm-dd", 59, "1900-02-28"},
        {"yyyy-mm-dd", 60, "1900-02-29"},
        {"yyyy-mm-dd", 61, "1900-03-01"},
        {"yyyy-mm-dd", 45000, "2023-03-15"},
        {"m/d/yyyy", 45000, "3/15/2023"},
        {"d-mmm-yy", 45000, "15-Mar-23"},
        {"dddd, mmmm d, yyyy", 45000, "Wednesday, March 15, 2023"},
        {"ddd dd/mm/yy", 45292, "Mon 01/01/24"},
        {"mmmmm", 45000, "M"},
        {"yy", 45000, "23"},
        {"yyyy-mm-dd", 2958465, "9999-12-31"},
        {"yyyy-mm-dd", 2958466, "2958466"},
        {"yyyy-mm-dd", -1, "-1"},
        {"dddd", 1, "Sunday"},
        {"dddd", 61, "Thursday"},
    };
    ExpectShown(std::begin(cases), std::end(cases));
    // The 1904 calendar starts 1462 days later, so its serial 43538 is the day that 45000 names
    // above.
    const Case base1904[] = {
        {"yyyy-mm-dd", 0, "1904-01-01"},
        {"yyyy-mm-dd", 45000 - 1462, "2023-03-15"},
        {"dddd", 0, "Friday"},
    };
    ExpectShown(std::begin(base1904), std::end(base1904), ZqDateBase::k1904);
}

// Rounding before the split lets a carry reach the minutes and even the date: 59.6 seconds show
// 0:01:00, and 45000.999999 shows the next midnight. Minutes shown without seconds are cut
// instead, so 10:30:59 shows 10:30. An m beside hours or seconds means minutes, alone the month.
TEST(NumberFormat, TimesRoundTheirSecondsBeforeSplitting) {
    const Case cases[] = {
        {"h:mm:ss", 0.5, "12:00:00"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},
        {"h:mm am/pm", 0, "12:00 am"},
        {"h A/P", 0.25, "6 A"},
        {"hh:mm:ss", 0.99999999, "00:00:00"},
        {"h:mm:ss", 59.6 / 86400, "0:01:00"},
        {"h:mm", (10 * 3600 + 30 * 60 + 59) / 86400.0, "10:30"},
        {"yyyy-mm-dd hh:mm", 45000.99999, "2023-03-15 23:59"},
        {"yyyy-mm-dd hh:mm", 45000.999999, "2023-03-16 00:00"},
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"[mm]:ss", 0.5 / 24, "30:00"},
        {"[ss]", 1.0 / 24, "3600"},
        {"mm:ss.00", 61.2345 / 86400, "01:01.23"},
        {"mm:ss.0", 59.96 / 86400, "01:00.0"},
        {"mmss.0", 61.25 / 86400, "0101.3"},
        {"m", 45000, "3"},
        {"h:m", 0.5 + 5.0 / 1440, "12:5"},
        {"[h]:mm", -0.5, "-0.5"},
    };
    ExpectShown(std::begin(cases), std::end(cases));
}

// A code without a text section shows the text unchanged, while a text section without @ replaces
// it, as "fixed" does.
TEST(NumberFormat, TextsShowThroughTheTextSectionOnly) {
    struct TextCase {
        const char* code;
        const char* text;
        const char* expected;
    };
    const TextCase cases[] = {
        {"@", "abc", "abc"},
        {"\"pre \"@", "x", "pre x"},
        {"0;0;0;\"[\"@\"]\"", "x", "[x]"},
        {"0;0;0;\"fixed\"", "x", "fixed"},
        {"0.00", "x", "x"},
        {"0;@", "x", "x"},
        {"_(@_)", "x", " x "},
        {"General", "1 < 2", "1 < 2"},
    };
    for (const TextCase& c : cases) {
        std::string out;
        ZqNumberFormat(c.code).FormatText(c.text, out);
        EXPECT_EQ(out, c.expected) << c.code;
    }
}

// Index 46 counts hours beyond a day, so 1.25 days show as 30:00:00.
TEST(NumberFormat, BuiltInFormatsNeedNoDefinition) {
    EXPECT_EQ(BuiltInNumberFormatCode(0), "General");
    EXPECT_EQ(Show(BuiltInNumberFormatCode(3), 123456), "123,456");
    EXPECT_EQ(Show(BuiltInNumberFormatCode(14), 45000), "3/15/2023");
    EXPECT_EQ(Show(BuiltInNumberFormatCode(22), 45000.5), "3/15/2023 12:00");
    EXPECT_EQ(Show(BuiltInNumberFormatCode(10), 0.1234), "12.34%");
    EXPECT_EQ(Show(BuiltInNumberFormatCode(46), 1.25), "30:00:00");
    EXPECT_EQ(BuiltInNumberFormatCode(30), "");
    EXPECT_EQ(BuiltInNumberFormatCode(50), "");
}

// An open quote runs to the end of the code, and an unclosed bracket is plain text. Decimals run
// on past a second point, so 1.25 under 0.0.0 gives 1.2.5.
TEST(NumberFormat, OddCodesShowWhatTheySay) {
    const Case cases[] = {
        {"\"unclosed", 1, "unclosed"}, {"[0", 1, "[1"},        {"0\\", 1, "1"},
        {"0.0.0", 1.25, "1.2.5"},      {"[Color10]0", 1, "1"},
    };
    ExpectShown(std::begin(cases), std::end(cases));
}

}  // namespace

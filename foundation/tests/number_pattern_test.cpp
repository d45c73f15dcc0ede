/*
 * Checks how a decimal number given as text is laid out by a pattern, and how the locale's
 * separators are read. The tables run through ExpectFormats, which calls Format for each row;
 * Format returns just the units reported as written, so a failed call shows as an empty string.
 * Locale and fault settings in the host must be made before the call they are to affect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/number_pattern.h"
#include "host/core_foundation.h"
#include "host/testing/faults.h"
#include "host/testing/utf8.h"

namespace {

using host::testing::PrintUTF8;

// Formats into a heap buffer of exactly `capacity` units, so a write past it is caught.
std::u16string Format(const std::u16string& number, const std::u16string& pattern, int32 capacity = 64,
                      bool alwaysSeparator = false, char16_t grouping = u',', char16_t decimal = u'.') {
    std::vector<UTF16TextChar> buffer(static_cast<std::size_t>(capacity));
    // An empty pattern goes in as a null pointer with length 0, which asks for the default
    // pattern.
    const int32 written =
        FormatNumberByPattern(buffer.data(), capacity, number.data(), static_cast<int32>(number.size()),
                              pattern.empty() ? nullptr : pattern.data(), static_cast<int32>(pattern.size()),
                              grouping, decimal, alwaysSeparator);
    EXPECT_LE(written, capacity);
    return std::u16string(buffer.data(), static_cast<std::size_t>(written));
}

struct Case {
    std::u16string number;
    std::u16string pattern;
    std::u16string expected;
};

void ExpectFormats(const std::vector<Case>& cases, bool alwaysSeparator = false) {
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.number, c.pattern, 64, alwaysSeparator), c.expected)
            << PrintUTF8(c.number) << " by " << PrintUTF8(c.pattern);
    }
}

}  // namespace

TEST(FormatNumberByPattern, PlacesDigitsAndLiterals) {
    // Digits fill the integer places from the right: 123 by 0-00 puts 23 after the dash and 1
    // before it. Where the number has no digit, a 0 place writes a zero and a # place writes
    // nothing, so 5 by 000 gives 005 while 0.5 by #.## gives .5.
    ExpectFormats({
        {u"1234567.891", u"#,##0.00", u"1,234,567.89"},
        {u"0.05", u"0.00", u"0.05"},
        {u"2.5", u"", u"2.5"},  // no pattern: "#.##"
        {u"2", u"#.##", u"2"},
        {u"0.5", u"#.##", u".5"},
        {u"5", u"000", u"005"},
        {u"-5", u"0.00", u"-5.00"},
        {u"007.50", u"#.##", u"7.50"},  // leading zeros go, zeros of the fraction stay
        {u"123", u"0-00", u"1-23"},
        {u"12.345", u"$#,##0.00 USD", u"$12.35 USD"},
        {u"2", u"#.## kg", u"2 kg"},
        {u"12.5", u".00", u"12.50"},  // an integer template without a place gets one
        {u"5", u"a,0", u"a,5"},       // a grouping character after a literal is a literal
        {u"7", u"nil", u"nil"},
    });
}

TEST(FormatNumberByPattern, GroupsTheIntegerDigits) {
    // Grouping counts the digits left after rounding: 999999.96 becomes 1000000.0 at one place and
    // so needs two separators. Zeros filled in by the pattern are grouped too.
    ExpectFormats({
        {u"1234", u"#,###", u"1,234"},
        {u"123", u"#,###", u"123"},
        {u"1234567", u"#,##0", u"1,234,567"},
        {u"1234", u"0,000,000", u"0,001,234"},
        {u"999999.96", u"#,##0.0", u"1,000,000.0"},
    });
}

TEST(FormatNumberByPattern, ScalesByTrailingGroupingCharacters) {
    // Each grouping character at the end of the pattern or just before its decimal separator
    // divides by 1000: one turns 1234567 into 1234.567, rounded to 1234.6. The seven in the last
    // row would mean 10^21, but the limit leaves the 7 in the fifteenth place.
    ExpectFormats({
        {u"1234567", u"0.0,", u"1234.6"},
        {u"1500000", u"0.0,,", u"1.5"},
        {u"1234567", u"#,,", u"1"},
        {u"1234567", u"#,,.00", u"1.23"},
        {u"5", u"0.000,", u"0.005"},
        {u"7", u"0.000000000000000,,,,,,,", u"0.000000000000007"},  // at most 10^15
    });
}

TEST(FormatNumberByPattern, RoundsHalfUpWithCarry) {
    // Rounding has to work on the decimal digits. The double nearest to 0.995 lies just below it
    // and would give 0.99, not 1.00.
    ExpectFormats({
        {u"9.96", u"0.0", u"10.0"},
        {u"2.5", u"0", u"3"},
        {u"2.49", u"0", u"2"},
        {u"0.96", u"#.#", u"1.0"},
        {u"0.995", u"0.00", u"1.00"},
    });
}

TEST(FormatNumberByPattern, ChoosesTheSection) {
    // The sections stand for positive, negative and zero numbers. A negative section brings its
    // own sign, so -5 by 0;(0) has no minus, and an empty one writes nothing.
    ExpectFormats({
        {u"-5", u"0;(0)", u"(5)"},
        {u"-12.5", u"0.00;(.00)", u"(12.50)"},
        {u"0.00", u"0.0;-0.0;nil", u"nil"},
        {u"-0", u"0;(0);nil", u"nil"},
        {u"-0", u"0", u"0"},  // no sign on zero
        {u"0", u"0;-0;zero;more", u"zero"},
        {u"-3", u"0;;zero", u""},
        {u"3", u"0;(0);zero", u"3"},
    });
}

TEST(FormatNumberByPattern, CopiesTextThatIsNotANumber) {
    ExpectFormats({
        {u"12a", u"0.00", u"12a"},
        {u"1,234", u"0", u"1,234"},
        {u"1.2.3", u"0", u"1.2.3"},
        {u"5-", u"0", u"5-"},
        {u" 5", u"0", u" 5"},
    });
    // Copied text may be cut to the capacity; a formatted number may not.
    EXPECT_EQ(Format(u"hello", u"0", 3), u"hel");
}

TEST(FormatNumberByPattern, WritesTheSeparatorForAnyFractionWhenAsked) {
    ExpectFormats(
        {
            {u"2", u"#.##", u"2."},
            {u"2", u"0", u"2"},
            {u"0.5", u"#.##", u".5"},
        },
        true);
}

TEST(FormatNumberByPattern, UsesTheGivenSeparators) {
    // The pattern is read with the given separators too, so here '.' groups and ',' starts the
    // fraction.
    EXPECT_EQ(Format(u"1234567,891", u"#.##0,00", 64, false, u'.', u','), u"1.234.567,89");
    EXPECT_EQ(Format(u"2,5", u"", 64, false, u'.', u','), u"2,5");
    EXPECT_EQ(Format(u"2.5", u"", 64, false, u'.', u','), u"2.5") << "'.' is not a number character here";
}

TEST(FormatNumberByPattern, FailsRatherThanCutANumber) {
    EXPECT_EQ(Format(u"1234567.891", u"#,##0.00", 12), u"1,234,567.89");
    // The result takes 12 units and needs no room for a terminator, so 12 is enough and 11 fails.
    EXPECT_EQ(Format(u"1234567.891", u"#,##0.00", 11), u"");
    UTF16TextChar buffer[4] = {};
    EXPECT_EQ(FormatNumberByPattern(buffer, 0, u"5", 1, u"0", 1, u',', u'.', false), 0);
    EXPECT_EQ(FormatNumberByPattern(nullptr, 4, u"5", 1, u"0", 1, u',', u'.', false), 0);
}

TEST(FormatNumberByPattern, AnswersZeroWithoutWorkingMemory) {
    host::testing::FailAllocation(0);
    // The fault is used up by this call, so the same call works right after it.
    EXPECT_EQ(Format(u"5", u"0"), u"");
    EXPECT_EQ(Format(u"5", u"0"), u"5");
}

TEST(GetLocaleNumberSeparators, ReadsTheLocale) {
    UTF16TextChar grouping = 0;
    UTF16TextChar decimal = 0;
    GetLocaleNumberSeparators(&grouping, &decimal);
    EXPECT_EQ(grouping, u',');
    EXPECT_EQ(decimal, u'.');
    host::SetLocaleNumberSeparators({.decimal = u',', .grouping = u'\u00A0'});
    GetLocaleNumberSeparators(&grouping, nullptr);
    GetLocaleNumberSeparators(nullptr, &decimal);
    EXPECT_EQ(grouping, u'\u00A0');
    EXPECT_EQ(decimal, u',');
}

TEST(GetLocaleNumberSeparators, FallsBackWithoutAFormatter) {
    // These are the fallback values swapped, so a result taken from the locale would show.
    host::SetLocaleNumberSeparators({.decimal = u',', .grouping = u'.'});
    host::testing::FailNumberFormatterCreation(true);
    UTF16TextChar grouping = 0;
    UTF16TextChar decimal = 0;
    GetLocaleNumberSeparators(&grouping, &decimal);
    EXPECT_EQ(grouping, u',');
    EXPECT_EQ(decimal, u'.');
}

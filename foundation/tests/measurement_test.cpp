/*
 * Runs ParseMeasurement over texts that combine numbers, units and arithmetic, and compares the
 * result in a chosen target unit. One table holds texts that must parse and another those that
 * must fail, both passed with an explicit length. The result variable starts at -999, so a failed
 * call that wrote to it would show.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/measurement.h"
#include "host/testing/utf8.h"

namespace {

// Each constant is the number of points in one unit. With 72 points to the inch, kMillimetre is 72
// / 25.4 and kAgate is 72 / 14.
constexpr double kCicero = 12.903874015748032;
constexpr double kMillimetre = 2.834645669291339;
constexpr double kAgate = 5.142857142857143;

struct Case {
    std::u16string text;
    ZqMeasureUnit target;
    // Given in the target unit: 72pt / 2 with inches as target is 0.5.
    double expected;
};

struct FailCase {
    std::u16string text;
    ZqMeasureUnit target;
};

using host::testing::PrintUTF8;

TEST(ParseMeasurement, EvaluatesTheGrammar) {
    // A unit between two numbers joins them: 2p6 is 2 * 12 + 6 = 30 points. Operators have no
    // precedence, so 1 + 2 * 3 is 9 and 10 - 4 / 2 is 3. With a percent target a plain number is
    // also a percentage, so 50% + 10 gives 0.6. Digits after the fourth decimal are dropped
    // without rounding: 1.23456 counts as 1.2345.
    const Case cases[] = {
        // Units into points.
        {u"1\"", kZqMeasurePoints, 72},
        {u"1\u201C", kZqMeasurePoints, 72},
        {u"1\u201D", kZqMeasurePoints, 72},
        {u"2p6", kZqMeasurePoints, 30},
        {u"2 p 6", kZqMeasurePoints, 30},
        {u"p6", kZqMeasurePoints, 6},
        {u"3P", kZqMeasurePoints, 36},
        {u"1c", kZqMeasurePoints, kCicero},
        {u"1c0", kZqMeasurePoints, kCicero},
        {u"0c12", kZqMeasurePoints, kCicero},
        {u"1CM", kZqMeasurePoints, 28.346456692913385},
        {u"1mm", kZqMeasurePoints, kMillimetre},
        {u"12 ag", kZqMeasurePoints, 12 * kAgate},
        {u"12pt", kZqMeasurePoints, 12},
        // Other targets; a plain number is in the target unit.
        {u"72pt / 2", kZqMeasureInches, 0.5},
        {u"-3mm", kZqMeasureMillimetres, -3},
        {u"-3mm", kZqMeasurePoints, -3 * kMillimetre},
        {u"1\"", kZqMeasureMillimetres, 72 / kMillimetre},
        {u"1p", kZqMeasureDefault, 12},
        {u"7", kZqMeasureCiceros, 7},
        {u"50%", kZqMeasurePercent, 0.5},
        {u"50% + 10", kZqMeasurePercent, 0.6},
        // Arithmetic, strictly left to right.
        {u"1 + 2 * 3", kZqMeasurePoints, 9},
        {u"10 - 4 / 2", kZqMeasurePoints, 3},
        {u"1p-3pt", kZqMeasurePoints, 9},  // the sign after p is the operator
        {u"2 * -3", kZqMeasurePoints, -6},
        {u"- 4", kZqMeasurePoints, -4},
        {u"+4", kZqMeasurePoints, 4},
        {u"--4", kZqMeasurePoints, 4},
        {u" \t1 ", kZqMeasurePoints, 1},
        {u"\u00A01", kZqMeasurePoints, 1},  // the host's white space
        // Numbers.
        {u"1.23456", kZqMeasurePoints, 1.2345},
        {u".5", kZqMeasurePoints, 0.5},
        {u"0.00009", kZqMeasurePoints, 0},
    };
    for (const Case& c : cases) {
        double out = -999;
        EXPECT_TRUE(ParseMeasurement(out, c.text.data(), static_cast<int32>(c.text.size()), c.target))
            << PrintUTF8(c.text);
        EXPECT_DOUBLE_EQ(out, c.expected) << PrintUTF8(c.text);
    }
}

TEST(ParseMeasurement, FailsWithoutTouchingTheResult) {
    // A percent sign is accepted only for a percent target, and "in" is not a unit. The number
    // after p takes no unit, which rules out 2p6pt, and "c m" with a space is not cm. In the last
    // case each factor is finite, near 1e200, but the product exceeds the range of a double.
    const FailCase cases[] = {
        {u"", kZqMeasurePoints},
        {u"   ", kZqMeasurePoints},
        {u".", kZqMeasurePoints},
        {u"1.", kZqMeasurePoints},
        {u"1in", kZqMeasurePoints},
        {u"3a", kZqMeasurePoints},
        {u"3m", kZqMeasurePoints},
        {u"50%", kZqMeasurePoints},
        {u"%", kZqMeasurePercent},
        {u"pt", kZqMeasurePoints},
        {u"p", kZqMeasurePoints},
        {u"\"", kZqMeasurePoints},
        {u"1 2", kZqMeasurePoints},
        {u"1 +", kZqMeasurePoints},
        {u"1 + * 2", kZqMeasurePoints},
        {u"2p6pt", kZqMeasurePoints},
        {u"1 c m", kZqMeasurePoints},
        {u"4 / 0", kZqMeasurePoints},
        {u"4 / 0mm", kZqMeasurePoints},
        {u"1 + x", kZqMeasurePoints},
        {u"1", static_cast<ZqMeasureUnit>(9)},
        {u"1", static_cast<ZqMeasureUnit>(-1)},
        {std::u16string(400, u'9'), kZqMeasurePoints},  // not finite
        {std::u16string(200, u'9') + u" * " + std::u16string(200, u'9'), kZqMeasurePoints},
    };
    for (const FailCase& c : cases) {
        double out = -999;
        EXPECT_FALSE(ParseMeasurement(out, c.text.data(), static_cast<int32>(c.text.size()), c.target))
            << PrintUTF8(c.text);
        // An exact comparison is right here, as the value must be the very one stored before the
        // call.
        EXPECT_EQ(out, -999) << PrintUTF8(c.text);
    }
    double out = -999;
    EXPECT_FALSE(ParseMeasurement(out, nullptr, 3, kZqMeasurePoints));
    EXPECT_FALSE(ParseMeasurement(out, u"12", -1, kZqMeasurePoints));
}

TEST(ParseMeasurement, ReadsOnlyTheGivenLength) {
    const std::u16string text = u"12pt + 9";
    double out = 0;
    // Two units leave just "12", a plain number taken in the target unit, so it stays 12. With
    // four, the text is "12pt" and converts to 12 / 72 inch. The rest of the text must not be
    // looked at.
    ASSERT_TRUE(ParseMeasurement(out, text.data(), 2, kZqMeasureInches));
    EXPECT_DOUBLE_EQ(out, 12);
    ASSERT_TRUE(ParseMeasurement(out, text.data(), 4, kZqMeasureInches));
    EXPECT_DOUBLE_EQ(out, 12.0 / 72);
}

}  // namespace

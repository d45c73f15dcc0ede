/*
 * Checks how signed integers become text in caller-supplied buffers under three policies for too
 * little room: write nothing, refuse with an error code, or keep the leading characters. The
 * UTF-16 buffers are filled with '#' before the call, so a changed unit shows any write past the
 * expected text. The last test covers the byte form, which carries its length in front.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "foundation/integer_text.h"

namespace {

constexpr int64 kMin = std::numeric_limits<int64>::min();
constexpr int64 kMax = std::numeric_limits<int64>::max();

}  // namespace

TEST(UStrFormatInteger, WritesDigitsWithoutTerminatorOrNothing) {
    struct Case {
        int64 value;
        int32 capacity;
        std::u16string expected;
    };
    const Case cases[] = {
        {0, 1, u"0"},
        {42, 2, u"42"},
        {-42, 3, u"-42"},
        {-42, 2, u""},
        {7, 0, u""},
        {kMin, 20, u"-9223372036854775808"},
        {kMax, 19, u"9223372036854775807"},
        {kMax, 18, u""},
    };
    for (const Case& c : cases) {
        std::array<UTF16TextChar, 24> buffer;
        // The fill makes the unit just after the text checkable. For 42 with capacity 2, buffer[2]
        // must still be '#', which proves that no terminator was added.
        buffer.fill(u'#');
        const int32 written = UStrFormatInteger(buffer.data(), c.capacity, c.value);
        EXPECT_EQ(written, static_cast<int32>(c.expected.size())) << c.value;
        EXPECT_EQ(std::u16string(buffer.data(), static_cast<std::size_t>(written)), c.expected);
        EXPECT_EQ(buffer[static_cast<std::size_t>(written)], u'#');
    }
}

TEST(UStrFromInteger, TerminatesOrRefusesWith22) {
    std::array<UTF16TextChar, 8> buffer;
    buffer.fill(u'#');
    EXPECT_EQ(UStrFromInteger(-42, buffer.data(), 4), 0);
    EXPECT_EQ(std::u16string(buffer.data()), u"-42");
    buffer.fill(u'#');
    // The terminator counts here: "-42" needs four units, so capacity 3 is refused before anything
    // is written.
    EXPECT_EQ(UStrFromInteger(-42, buffer.data(), 3), 22);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(UStrFromInteger(1, nullptr, 4), 22);
}

TEST(IntegerToUStr, CutsDigitsBeyondTheCapacity) {
    struct Case {
        int64 value;
        int32 capacity;
        std::u16string expected;
    };
    // One unit of the capacity is kept for the terminator. With -12345 and capacity 4, three units
    // remain and hold "-12"; with capacity 1 only the terminator fits.
    const Case cases[] = {{-12345, 4, u"-12"}, {-12345, 7, u"-12345"}, {0, 2, u"0"}, {5, 1, u""}};
    for (const Case& c : cases) {
        std::array<UTF16TextChar, 8> buffer;
        buffer.fill(u'#');
        EXPECT_EQ(IntegerToUStr(c.value, buffer.data(), c.capacity), static_cast<int32>(c.expected.size()));
        EXPECT_EQ(std::u16string(buffer.data()), c.expected);
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.capacity)], u'#');
    }
    UTF16TextChar untouched = u'#';
    EXPECT_EQ(IntegerToUStr(5, &untouched, 0), 0);
    EXPECT_EQ(untouched, u'#');
}

TEST(IntegerToPString, WritesALengthPrefixedText) {
    struct Case {
        int64 value;
        std::string expected;
    };
    const Case cases[] = {{0, "0"}, {-7, "-7"}, {1234, "1234"}, {kMin, "-9223372036854775808"}};
    for (const Case& c : cases) {
        std::array<uint8, 32> text{};
        IntegerToPString(c.value, text.data());
        // The first byte is the length and the text starts at the second.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data() + 1), text[0]), c.expected);
    }
}

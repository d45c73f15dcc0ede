/*
 * Checks the host's string classes and helpers on their edge cases: moves, embedded zero units,
 * text that is not well formed, numbered parameters, and numbers written and read. Most of the
 * helper tests run through a table of inputs and expected results, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/pm_string.h"
#include "host/string_utils.h"

TEST(PMString, MoveTakesTheTextAndFlagAndEmptiesTheSource) {
    const std::u16string longText(100, u'x');
    for (const std::u16string& text : {std::u16string(u"ab"), longText}) {
        PMString source(text.data(), static_cast<int32>(text.size()));
        source.SetTranslatable(kFalse);
        PMString moved(std::move(source));
        EXPECT_EQ(moved.View(), text);
        EXPECT_FALSE(moved.GetTranslatable());
        EXPECT_TRUE(source.IsEmpty());  // NOLINT(bugprone-use-after-move): the host promises it
    }
}

TEST(PMString, BuildsFromUnitsAndCodePoints) {
    // The explicit length keeps the zero unit, where a terminated string would stop after "a".
    // AppendW takes a code point: U+1F600 less 0x10000 is 0xF600, which gives the units D83D and
    // DE00.
    PMString text(u"a\0b", 3);
    EXPECT_EQ(text.NumUTF16TextChars(), 3);
    text.AppendW(U'\U0001F600');
    EXPECT_EQ(text.View(), std::u16string_view(u"a\0b\xD83D\xDE00", 5));
    EXPECT_EQ(PMString("caf\xC3\xA9").View(), u"café");
    EXPECT_EQ(PMString("caf\xC3\xA9").GetUTF8String(), "caf\xC3\xA9");
    // Bytes that are no UTF-8 read as U+FFFD, and a lone surrogate writes as U+FFFD.
    EXPECT_EQ(PMString("a\xFF-").View(), u"a\uFFFD-");
    EXPECT_EQ(PMString(u"a\xD800", 2).GetUTF8String(), "a\xEF\xBF\xBD");
    EXPECT_TRUE(PMString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(WideString, CountsCodePointsAndKeepsZeroUnits) {
    const WideString text(u"a\0\xD83D\xDE00", 4);
    // Length counts units and CharCount code points: "a", the zero and one pair make 4 units but 3
    // characters.
    EXPECT_EQ(text.Length(), 4);
    EXPECT_EQ(text.CharCount(), 3);
}

TEST(WideString, AssignReplacesTheUnitsInPlace) {
    WideString text(std::u16string_view(u"a longer text than the next one"));
    const UTF16TextChar* storage = text.GrabUTF16Buffer();
    text.Assign(std::u16string_view(u"x\0y", 3));
    EXPECT_EQ(text.View(), std::u16string_view(u"x\0y", 3));
    // A shorter text goes into the buffer already held, so the address does not change.
    EXPECT_EQ(text.GrabUTF16Buffer(), storage);
    text.Assign({});
    EXPECT_TRUE(text.empty());
}

TEST(StringUtils, ReplacesTheNumberedParameters) {
    struct Case {
        const char* text;
        std::string result;
    };
    const Case cases[] = {
        {"^1 of ^2", "one of two"},
        {"^2^1^3", "twoone"},
        {"^7 ^8 ^0 ^ ^^1", "seven ^8 ^0 ^ ^one"},
        {"^1^", "one^"},
        {"", ""},
    };
    for (const Case& c : cases) {
        PMString text(c.text);
        // The arguments after the text stand for ^1 to ^7. An empty one, as for ^3, leaves
        // nothing, while ^8, ^0 and a caret without a digit stay as written. In "^^1" the first
        // caret stays and the second takes the parameter.
        StringUtils::ReplaceStringParameters(&text, PMString("one"), PMString("two"), PMString(), PMString(),
                                             PMString(), PMString(), PMString("seven"));
        EXPECT_EQ(text.GetUTF8String(), c.result) << c.text;
    }
    PMString parameterWithCaret("^1");
    PMString text("<^1>");
    StringUtils::ReplaceStringParameters(&text, parameterWithCaret);
    EXPECT_EQ(text.GetUTF8String(), "<^1>");  // brought-in text is not searched again
    // A null text must be accepted; getting past this line is the whole check.
    StringUtils::ReplaceStringParameters(nullptr, parameterWithCaret);
}

TEST(PMString, AsNumberRoundsAndDropsTrailingZeros) {
    struct Case {
        double value;
        int32 precision;
        bool16 round;
        bool16 dropZeros;
        const char* expected;
    };
    // Halves round away from zero: 0.25 gives 0.3 and -1.5 gives -2, while without rounding 0.25
    // is cut to 0.2. A result of zero loses its minus sign. 2.675 is held in binary as slightly
    // less, yet must give 2.68. Twenty places asked of a third yield fifteen.
    const Case cases[] = {
        {49.80392156862745, 1, kTrue, kTrue, "49.8"},
        {100.0, 1, kTrue, kTrue, "100"},
        {12.0, 1, kTrue, kFalse, "12.0"},
        {0.25, 1, kTrue, kTrue, "0.3"},
        {0.25, 1, kFalse, kTrue, "0.2"},
        {-0.04, 1, kTrue, kTrue, "0"},
        {2.675, 2, kTrue, kTrue, "2.68"},
        {0.50196078, 5, kTrue, kTrue, "0.50196"},
        {-1.5, 0, kTrue, kTrue, "-2"},
        {1.0 / 3, 20, kTrue, kTrue, "0.333333333333333"},
    };
    for (const Case& c : cases) {
        PMString text("old");
        text.AsNumber(c.value, c.precision, c.round, c.dropZeros);
        EXPECT_EQ(text.GetUTF8String(), c.expected) << c.value;
    }
}

TEST(StringUtils, ReadNumberReadsWholeDecimalNumbers) {
    struct Case {
        const char* text;
        int32 value;
        int32 error;
    };
    // Blanks around the number are accepted, blanks inside are not. A number out of range gives
    // the limit on its side, so 2147483648, one too many, reads as INT32_MAX. Since text that is
    // no number gives 0, callers need the error value to tell it from a real zero.
    const Case cases[] = {
        {"40", 40, StringUtils::kNumberRead},
        {" -7 ", -7, StringUtils::kNumberRead},
        {"+12", 12, StringUtils::kNumberRead},
        {"2147483647", INT32_MAX, StringUtils::kNumberRead},
        {"-2147483648", INT32_MIN, StringUtils::kNumberRead},
        {"2147483648", INT32_MAX, StringUtils::kNumberOutOfRange},
        {"-99999999999999999999", INT32_MIN, StringUtils::kNumberOutOfRange},
        {"", 0, StringUtils::kNotANumber},
        {"-", 0, StringUtils::kNotANumber},
        {"12a", 0, StringUtils::kNotANumber},
        {"1 2", 0, StringUtils::kNotANumber},
        {"1.5", 0, StringUtils::kNotANumber},
    };
    for (const Case& c : cases) {
        int32 error = -1;
        EXPECT_EQ(StringUtils::ReadNumber(PMString(c.text), &error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

/*
 * Feeds JSON text to the UTF-8 and UTF-16 readers of ZqJsonValue and checks the values through
 * their compact JSON or their typed getters. Most tables go through Read, which converts the text,
 * runs both readers on fresh values and demands the same outcome from both. Tests of one input
 * form, of malformed units or of values that already hold something call Parse or ParseUTF16
 * directly. Together they pin down that reading merges into what a value already holds, that
 * numbers saturate rather than fail, and that an error leaves the part already read in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/json_value.h"
#include "foundation/unicode_codec.h"

namespace {

// Test texts are written in UTF-8; the UTF-16 reader gets the same text converted.
std::u16string ToUTF16(const std::string& text) {
    std::u16string units;
    const uint8* bytes = reinterpret_cast<const uint8*>(text.data());
    // The loop header has no step because a character takes one to four bytes; i advances by what
    // the decoder consumed.
    for (int32 i = 0; i < static_cast<int32>(text.size());) {
        int32 consumed = 0;
        const int32 codePoint = DecodeUTF8(bytes + i, static_cast<int32>(text.size()) - i, &consumed);
        // A negative code point marks malformed input. Returning here also keeps the loop from
        // spinning on bytes that were never consumed.
        if (codePoint < 0) {
            ADD_FAILURE() << "test text is not UTF-8";
            return units;
        }
        // Two units are enough for any code point: those above U+FFFF become a surrogate pair, and
        // the rest use one. The encoder's result is the number of units to append.
        UTF16TextChar pair[2];
        units.append(pair,
                     static_cast<std::size_t>(EncodeUTF16(pair, 2, static_cast<UTF32TextChar>(codePoint))));
        i += consumed;
    }
    return units;
}

// Parses the text through both readers into fresh values; both must agree. Answers the
// compact JSON of the result, or "fail".
std::string Read(const std::string& text) {
    ZqJsonValue fromUTF8;
    const bool read8 = fromUTF8.Parse(text.data(), text.size());
    ZqJsonValue fromUTF16;
    const std::u16string units = ToUTF16(text);
    const bool read16 = fromUTF16.ParseUTF16(units.data(), units.size());
    std::string json8;
    std::string json16;
    fromUTF8.Serialize(json8);
    fromUTF16.Serialize(json16);
    EXPECT_EQ(read8, read16) << text;
    // After a failure the two values may hold partial contents, so the JSON is compared only when
    // both readers succeeded.
    if (read8 && read16) {
        EXPECT_EQ(json8, json16) << text;
    }
    return read8 ? json8 : "fail";
}

ZqJsonValue ParseUTF8(const std::string& text) {
    ZqJsonValue value;
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and can't be used in
    // a function that returns one. A failed parse is reported, and the caller still gets the value
    // as it stands.
    EXPECT_TRUE(value.Parse(text.data(), text.size())) << text;
    return value;
}

}  // namespace

TEST(ZqJsonReader, ReadsEveryValueKindThroughBothEncodings) {
    struct Case {
        std::string text;
        std::string json;
    };
    // The repeated keys show the merge rule. The second value is read into the member made by the
    // first: objects join their members, and arrays are overwritten by index, so [1,2] followed by
    // [3] gives [3,2]. A value of another kind, such as "s" after 1, replaces the old one.
    const Case cases[] = {
        {"null", "null"},
        {" \t\r\n true ", "true"},
        {"false", "false"},
        {"nullx", "null"},  // nothing after a literal is examined
        {"[]", "[]"},
        {"{}", "{}"},
        {"[1, -2, 3.5, \"x\", null, [true], {\"k\": {}}]", "[1,-2,3.5,\"x\",null,[true],{\"k\":{}}]"},
        {"{\"a\":1,\"b\":[{\"c\":\"d\"}]}", "{\"a\":1,\"b\":[{\"c\":\"d\"}]}"},
        {"\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"01", "0"},  // at the top level the rest is ignored
        {"{\"a\":1,\"a\":2}", "{\"a\":2}"},
        {"{\"a\":{\"x\":1},\"a\":{\"y\":2}}", "{\"a\":{\"x\":1,\"y\":2}}"},
        {"{\"a\":[1,2],\"a\":[3]}", "{\"a\":[3,2]}"},
        {"{\"a\":1,\"a\":\"s\"}", "{\"a\":\"s\"}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text), c.json) << c.text;
}

TEST(ZqJsonReader, RefusesBadText) {
    // Some of these differ from accepted texts only by their surroundings. "01" reads as 0 at the
    // top level, but in "[01]" the 1 stands where a comma or bracket is due. The last case nests
    // 513 arrays, one more than the limit.
    const std::string cases[] = {
        "",
        "   ",
        "[1,]",
        "[1 2]",
        "[01]",
        "[1",
        "[",
        "{",
        "{\"a\" 1}",
        "{\"a\":1",
        "{\"a\":1,}",
        "{a:1}",
        "{\"a\":1 \"b\":2}",
        "-",
        "+1",
        "1.",
        ".5",
        "1e",
        "1e+",
        "-x",
        "tru",
        "fals",
        "nul",
        "\"abc",
        "\"a\tb\"",
        "\"\\q\"",
        "\"\\u12\"",
        "\"\\",
        "{\"a\\n\":1}",
        "{\"\\u0041\":1}",
        std::string(513, '[') + std::string(513, ']'),
    };
    for (const std::string& text : cases)
        EXPECT_EQ(Read(text), "fail") << text;
    // Bytes that never occur in UTF-8.
    for (const std::string text : {"\"\xC0\xAF\"", "\"\xC1\"", "\"\xF5\x80\"", "\"\xFF\""}) {
        // These go to Parse alone, since ToUTF16 would report text that is not UTF-8 as a test
        // failure of its own.
        ZqJsonValue value;
        EXPECT_FALSE(value.Parse(text.data(), text.size())) << text;
    }
}

TEST(ZqJsonReader, NestsUpToItsDepthLimit) {
    // 512 levels is the deepest nesting that is still read; one more is refused in the table of
    // bad texts.
    const std::string text = std::string(512, '[') + std::string(512, ']');
    EXPECT_EQ(Read(text), text);
}

TEST(ZqJsonReader, KeepsWhatWasReadBeforeAnError) {
    ZqJsonValue value;
    EXPECT_FALSE(value.Parse("[1,2,x]", 7));
    std::string json;
    value.Serialize(json);
    // The third element had been added as null before its text was found to be bad, so it stays in
    // the array.
    EXPECT_EQ(json, "[1,2,null]");
}

TEST(ZqJsonReader, ParsesIntoAnExistingValue) {
    ZqJsonValue value = ParseUTF8("[1,2,3]");
    ASSERT_TRUE(value.Parse("[7]", 3));
    std::string json;
    value.Serialize(json);
    // Elements are read over the old ones by index and the array isn't shortened: 7 replaces 1,
    // while 2 and 3 remain. A caller that wants only the new contents needs a fresh value.
    EXPECT_EQ(json, "[7,2,3]");

    ZqJsonValue object = ParseUTF8("{\"keep\":true,\"n\":1}");
    ASSERT_TRUE(object.Parse("{\"n\":2}", 7));
    object.Serialize(json);
    EXPECT_EQ(json, "{\"keep\":true,\"n\":2}");
}

// A key read again reads into its member, among few members (searched) as among many (found by
// an index), in a new value and in one that had members before the reading.
TEST(ZqJsonReader, ReadsARepeatedKeyIntoItsMemberHoweverManyThereAre) {
    // Builds a run of members without braces, so runs can be joined: members(4, 2, "0") gives
    // "k4":0,"k5":0. The comma depends on whether text is still empty, which leaves none in front
    // of the first member.
    const auto members = [](int first, int count, const std::string& value) {
        std::string text;
        for (int n = first; n < first + count; ++n)
            text += (text.empty() ? "\"k" : ",\"k") + std::to_string(n) + "\":" + value;
        return text;
    };
    struct Case {
        std::string text, json;
    };
    // In the long case k19 starts as 0, becomes {"x":1} and then gains y. Both k3 and k19 keep
    // their places, so the expected text is k0 to k2, k3, k4 to k18 and k19.
    const Case cases[] = {
        {"{\"a\":1,\"b\":2,\"a\":3}", "{\"a\":3,\"b\":2}"},
        {"{" + members(0, 20, "0") + ",\"k3\":1,\"k19\":{\"x\":1},\"k19\":{\"y\":2}}",
         "{" + members(0, 3, "0") + ",\"k3\":1," + members(4, 15, "0") + ",\"k19\":{\"x\":1,\"y\":2}}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text), c.json);

    // Here the twelve members exist before the second reading starts, so a lookup limited to keys
    // added during that reading would append k11 and k0 again. Only "new" may be added, at the
    // end.
    ZqJsonValue existing = ParseUTF8("{" + members(0, 12, "0") + "}");
    const std::string again = "{\"k11\":1,\"new\":2,\"k0\":3}";
    ASSERT_TRUE(existing.Parse(again.data(), again.size()));
    std::string json;
    existing.Serialize(json);
    EXPECT_EQ(json, "{\"k0\":3," + members(1, 10, "0") + ",\"k11\":1,\"new\":2}");
}

TEST(ZqJsonReader, ClassifiesIntegers) {
    struct Case {
        std::string text;
        ZqJsonType type;
        int64 signedValue;
        uint64 unsignedValue;
    };
    // A number past the int64 maximum becomes kUInt64, and one past the uint64 maximum stays at
    // that maximum. Negative numbers stop at the int64 minimum. The getters clamp as well:
    // 9223372036854775808 reads as the int64 maximum when signed, and -9223372036854775808 reads
    // as 0 when unsigned.
    const Case cases[] = {
        {"0", ZqJsonType::kInt64, 0, 0},
        {"-0", ZqJsonType::kInt64, 0, 0},
        {"9223372036854775807", ZqJsonType::kInt64, 9223372036854775807, 9223372036854775807u},
        {"9223372036854775808", ZqJsonType::kUInt64, 9223372036854775807, 9223372036854775808u},
        {"-9223372036854775808", ZqJsonType::kInt64, std::numeric_limits<int64>::min(), 0},
        {"-9223372036854775809", ZqJsonType::kInt64, std::numeric_limits<int64>::min(), 0},
        {"18446744073709551615", ZqJsonType::kUInt64, 9223372036854775807, 18446744073709551615u},
        {std::string(23, '9'), ZqJsonType::kUInt64, 9223372036854775807, 18446744073709551615u},
        {"-" + std::string(23, '9'), ZqJsonType::kInt64, std::numeric_limits<int64>::min(), 0},
    };
    for (const Case& c : cases) {
        const ZqJsonValue value = ParseUTF8(c.text);
        EXPECT_EQ(value.Type(), c.type) << c.text;
        EXPECT_EQ(value.AsInt64(), c.signedValue) << c.text;
        EXPECT_EQ(value.AsUInt64(), c.unsignedValue) << c.text;
    }
}

TEST(ZqJsonReader, ReadsDoublesCorrectlyRounded) {
    struct Case {
        std::string text;
        double value;
    };
    // Overflow gives the largest finite double, not infinity, and underflow gives a zero that
    // keeps its sign. The exponent is judged together with the digits: 0.0001e400 is 1e396 and
    // still too large, while 1000e-400 is 1e-397 and becomes 0.
    const Case cases[] = {
        {"0.1", 0.1},
        {"-2.5", -2.5},
        {"1e3", 1000.0},
        {"1E+2", 100.0},
        {"25e-1", 2.5},
        {"0.000001", 1e-6},
        {"123456789012345678901234567890.5", 1.2345678901234568e29},
        {"0.12345678901234567890123", 0.12345678901234568},
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"4.9e-324", 4.9e-324},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"1e400", std::numeric_limits<double>::max()},
        {"-1e99999999", -std::numeric_limits<double>::max()},
        {"0.0001e400", std::numeric_limits<double>::max()},
        {"1000e-400", 0.0},
    };
    for (const Case& c : cases) {
        const ZqJsonValue value = ParseUTF8(c.text);
        EXPECT_EQ(value.Type(), ZqJsonType::kDouble) << c.text;
        EXPECT_EQ(value.AsDouble(), c.value) << c.text;
        // -0.0 compares equal to 0.0, so the sign of a zero needs a check of its own.
        EXPECT_EQ(std::signbit(value.AsDouble()), std::signbit(c.value)) << c.text;
    }
}

TEST(ZqJsonReader, DecodesEscapes) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t"},
        {"\"\\u00e9\"", "\xC3\xA9"},
        {"\"\\u00E9x\"", "\xC3\xA9x"},
        {"\"\\uD83D\\uDE00\"", "\xF0\x9F\x98\x80"},
        {"\"\\uD83Dx\"", "?x"},
        {"\"\\uD83D\\u0041\"", "?A"},  // the second escape is read by itself
        {"\"\\uD83D\\uD83D\\uDE00\"", "?\xF0\x9F\x98\x80"},
        {"\"\\uDE00\"", "?"},
        {"\"\\u12G4\"", "\xEF\xBF\xBF"},  // a bad digit makes the unit 0xFFFF
        {"\"\\u0000\"", std::string(1, '\0')},
        {"\"a\\nb \xC3\xA9\"", "a\nb \xC3\xA9"},
    };
    for (const Case& c : cases) {
        ZqJsonValue fromUTF8;
        ASSERT_TRUE(fromUTF8.Parse(c.text.data(), c.text.size())) << c.text;
        EXPECT_EQ(fromUTF8.AsString(), c.bytes) << c.text;
        const std::u16string units = ToUTF16(c.text);
        ZqJsonValue fromUTF16;
        ASSERT_TRUE(fromUTF16.ParseUTF16(units.data(), units.size())) << c.text;
        EXPECT_EQ(fromUTF16.AsString(), c.bytes) << c.text;
    }
}

TEST(ZqJsonReader, KeepsKeysOfAnyLength) {
    const std::string longKey(100, 'k');
    // The two keys are equal for their first 100 characters, so a comparison that stopped early
    // would merge them.
    const std::string text = "{\"" + longKey + "\":1,\"" + longKey + "\":2,\"" + longKey + "x\":3}";
    EXPECT_EQ(Read(text), "{\"" + longKey + "\":2,\"" + longKey + "x\":3}");
    const ZqJsonValue value = ParseUTF8(text);
    EXPECT_EQ(value.GetMember(longKey).AsInt64(), 2);
    // A key that is only a prefix of a stored one must not match.
    EXPECT_FALSE(value.HasMember(std::string(31, 'k')));
    // Keys beyond the basic plane convert whole in the UTF-16 reader too.
    const std::string wide = "{\"" + std::string(20, 'a') + "\xF0\x9F\x98\x80\xC3\xA9\":true}";
    EXPECT_EQ(Read(wide), wide);
}

TEST(ZqJsonReader, ChecksUTF16Characters) {
    struct Case {
        std::u16string text;
        std::string result;
    };
    // Texts are given as UTF-16 units because unpaired surrogates can't be produced from valid
    // UTF-8. Raw ones make the read fail, unlike escaped ones, which become '?'. A noncharacter
    // such as U+FDD0 is kept in a string without escapes, but becomes U+FFFD (EF BF BD) once the
    // string holds an escape.
    const Case cases[] = {
        {u"\"\xD83D\xDE00\"", "\xF0\x9F\x98\x80"},
        {u"\"\xD83Dx\"", "fail"},  // a high surrogate without its low one
        {u"\"\xDE00\"", "fail"},   // a low surrogate on its own
        {u"\"\xD83D", "fail"},
        {u"\"\xFDD0\"", "\xEF\xB7\x90"},             // kept as it is without escapes
        {u"\"\\n\xFDD0\"", "\n\xEF\xBF\xBD"},        // a noncharacter in an escaped string
        {u"\"\\n\xD83F\xDFFF\"", "\n\xEF\xBF\xBD"},  // U+1FFFF
        {u"\"\\n\x4E00\x4E00\x4E00\"", "\n\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80"},  // never cut
    };
    for (const Case& c : cases) {
        ZqJsonValue value;
        const bool read = value.ParseUTF16(c.text.data(), c.text.size());
        EXPECT_EQ(read ? std::string(value.AsString()) : "fail", c.result);
    }
}

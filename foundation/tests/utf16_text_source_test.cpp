/*
 * Checks that a ZqUTF16TextSource over units in memory yields the same code points as a
 * ZqTextStream over the same units. Each case is read through the stream, then singly with a step
 * back after every character, then in short runs with a single read wherever a run stops.
 * Surrogates without a partner read as U+FFFD, and a byte order mark is dropped only at the start.
 * The later tests cover the state kept between calls: the one step back, the position and the end
 * of input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"
#include "foundation/utf16_text_source.h"

namespace {

constexpr int32 kFFFD = 0xFFFD;

std::vector<int32> ReadByStream(const std::u16string& units) {
    ZqMemoryStreamAgent agent(units.data(), units.data() + units.size(), kZqEncodingUTF16Native);
    ZqTextStream stream(&agent, kZqEncodingUTF16Native, 0);
    std::vector<int32> read;
    // The result is wider than a unit, so the end value -1 stays distinct from the unit 0xFFFF,
    // which is read as a character.
    for (int32 c; (c = stream.GetChar()) != -1;)
        read.push_back(c);
    return read;
}

// Each code point by GetChar, stepped back over and read again.
std::vector<int32> ReadByChar(const std::u16string& units) {
    ZqUTF16TextSource source(units);
    std::vector<int32> read;
    for (int32 c; (c = source.GetChar()) != -1;) {
        source.UngetChar();
        EXPECT_EQ(source.GetChar(), c);
        read.push_back(c);
    }
    // The end is not passed by asking again.
    EXPECT_EQ(source.GetChar(), -1);
    return read;
}

// Runs of at most three code points, and GetChar where a run stops.
std::vector<int32> ReadByRuns(const std::u16string& units) {
    ZqUTF16TextSource source(units);
    std::vector<int32> read;
    for (;;) {
        UTF32TextChar run[3];
        const int32 count = source.TakeDirectRun(run, 3);
        read.insert(read.end(), run, run + count);
        if (count > 0)
            continue;
        // An empty run can mean the end or a surrogate ahead. GetChar tells which, and takes the
        // character, so the loop moves on.
        const int32 c = source.GetChar();
        if (c == -1)
            break;
        read.push_back(c);
    }
    return read;
}

TEST(UTF16TextSource, ReadsAsATextStreamOverTheSameUnits) {
    struct Case {
        const char* name;
        std::u16string units;
        std::vector<int32> expected;
    };
    // In D800 D83D DE00 only the first unit is replaced. The second must not be used up with it,
    // or the pair that follows would be lost.
    const Case cases[] = {
        {"empty", u"", {}},
        {"line ends kept", u"ab\r\ncd\n", {'a', 'b', '\r', '\n', 'c', 'd', '\n'}},
        {"pair", u"a\U0001F600b", {'a', 0x1F600, 'b'}},
        {"lone high, then text", {0xD800, u'b'}, {kFFFD, 'b'}},
        {"lone high at the end", {u'a', 0xD800}, {'a', kFFFD}},
        {"lone low", {0xDC00, u'x'}, {kFFFD, 'x'}},
        {"high before a pair", {0xD800, 0xD83D, 0xDE00}, {kFFFD, 0x1F600}},
        {"leading mark skipped, a later one kept", {0xFEFF, u'a', 0xFEFF}, {'a', 0xFEFF}},
        {"noncharacter", {0xFFFF, u'z'}, {0xFFFF, 'z'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadByStream(c.units), c.expected) << c.name;
        EXPECT_EQ(ReadByChar(c.units), c.expected) << c.name;
        EXPECT_EQ(ReadByRuns(c.units), c.expected) << c.name;
    }
}

TEST(UTF16TextSource, RunsStopAtSurrogatesAndStepBackOneCodePoint) {
    const std::u16string units = u"ab\U0001F600c";
    ZqUTF16TextSource source(units);
    UTF32TextChar run[8];
    EXPECT_EQ(source.TakeDirectRun(run, 0), 0);
    // There is room for eight, but the run ends at the pair, which GetChar has to read.
    ASSERT_EQ(source.TakeDirectRun(run, 8), 2);
    EXPECT_EQ(run[1], U'b');
    // The empty run must not disturb the step back, which still refers to b.
    EXPECT_EQ(source.TakeDirectRun(run, 8), 0);
    source.UngetChar();  // the last code point of the run
    EXPECT_EQ(source.GetChar(), 'b');
    EXPECT_EQ(source.GetChar(), 0x1F600);
    source.UngetChar();  // both units of the pair
    source.UngetChar();  // a second step back does nothing
    EXPECT_EQ(source.GetChar(), 0x1F600);
    EXPECT_EQ(source.GetChar(), 'c');
}

TEST(UTF16TextSource, PositionsTheEndAndAFixedEncoding) {
    const std::u16string units = u"abc";
    ZqUTF16TextSource source(units);
    EXPECT_EQ(source.Tell(), 0);
    EXPECT_EQ(source.GetChar(), 'a');
    const int64 afterA = source.Tell();
    EXPECT_EQ(source.GetChar(), 'b');
    source.SeekTo(afterA);
    EXPECT_EQ(source.GetChar(), 'b');
    EXPECT_EQ(source.GetChar(), 'c');

    // The end holds until it is cleared: no position, no step back, no run.
    EXPECT_EQ(source.GetChar(), -1);
    EXPECT_EQ(source.Tell(), -1);
    source.UngetChar();
    UTF32TextChar run[4];
    EXPECT_EQ(source.TakeDirectRun(run, 4), 0);
    EXPECT_EQ(source.GetChar(), -1);
    source.ClearEndOfInput();
    // Clearing the end leaves the position behind the last unit, at 3, and does not rewind.
    EXPECT_EQ(source.Tell(), 3);
    source.SeekTo(0);
    EXPECT_EQ(source.GetChar(), 'a');

    // A position outside the text ends reading.
    for (const int64 outside : {int64{4}, int64{-1}}) {
        source.ClearEndOfInput();
        source.SeekTo(outside);
        EXPECT_EQ(source.GetChar(), -1) << outside;
        EXPECT_EQ(source.Tell(), -1) << outside;
    }

    // The request for another encoding is ignored, and the source goes on reporting UTF-16.
    source.SetEncoding(kZqEncodingMacRoman, true);
    EXPECT_EQ(source.GetEncoding(), kZqEncodingUTF16Native);
    EXPECT_TRUE(source.IsEncodingSettled());
}

}  // namespace

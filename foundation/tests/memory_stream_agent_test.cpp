/*
 * Checks byte agents that read from memory: what they answer while reading, at the end of their
 * bytes, on a seek and when a byte is put back. An agent carries its read position from call to
 * call, so an expected value holds only after the calls above it. Underflow looks at the next byte
 * and Uflow takes it; both answer -1 at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "chunked_agent.h"
#include "foundation/memory_stream_agent.h"

namespace {

constexpr auto kGet = ZqStreamAgent::kGetPosition;
constexpr auto kPut = ZqStreamAgent::kPutPosition;

}  // namespace

TEST(MemoryStreamAgent, ReadsItsRangeAndRefusesToWrite) {
    const std::string text = "hello";
    ZqMemoryStreamAgent agent(text.data(), text.data() + text.size(), kZqEncodingUTF8);
    EXPECT_EQ(agent.GetDefaultEncoding(), kZqEncodingUTF8);
    EXPECT_EQ(agent.GetLength(), 5);
    EXPECT_EQ(agent.GetSize(), 5);
    EXPECT_EQ(agent.Available(), 0);
    EXPECT_EQ(agent.Underflow(), 'h');
    // Underflow did not move the position, so Uflow answers the same 'h' and leaves four bytes for
    // Read.
    EXPECT_EQ(agent.Uflow(), 'h');
    char buffer[8] = {};
    EXPECT_EQ(agent.Read(buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "ello");
    EXPECT_EQ(agent.Uflow(), -1);
    EXPECT_EQ(agent.Underflow(), -1);
    EXPECT_EQ(agent.Overflow('x'), -1);
    EXPECT_EQ(agent.Write("x", 1), 0);
    EXPECT_EQ(agent.Sync(), 0);
}

TEST(MemoryStreamAgent, SeeksWithinTheRangeOnly) {
    const std::string text = "0123456789";
    ZqMemoryStreamAgent agent(text.data(), text.data() + text.size(), kZqEncodingUTF8);
    struct Case {
        int64 offset;
        uint16 origin;
        int32 which;
        int64 expected;
    };
    // The rows share one agent and must stay in order: 4 from the start, then 4 + 2 = 6, then 10 -
    // 1 = 9 from the end. Refused rows leave 9 in place, so -10 from there would be -1 and fails.
    // Offset 10, one past the last byte, is allowed; 11 is not.
    const Case cases[] = {
        {4, ZqStreamAgent::kFromStart, kGet, 4},
        {2, ZqStreamAgent::kFromCurrent, kGet, 6},
        {-1, ZqStreamAgent::kFromEnd, kGet, 9},
        {11, ZqStreamAgent::kFromStart, kGet, -1},
        {-10, ZqStreamAgent::kFromCurrent, kGet, -1},
        {1, ZqStreamAgent::kFromEnd, kGet, -1},
        {0, ZqStreamAgent::kFromCurrent, kGet | kPut, -1},
        {0, 7, kGet, -1},
        {0, ZqStreamAgent::kFromStart, kPut, -1},  // no put area
        {10, ZqStreamAgent::kFromStart, kGet, 10},
    };
    agent.Seek(0, ZqStreamAgent::kFromStart, kGet);
    for (const auto& c : cases) {
        // A seek by 0 from the current place reads the position without moving it.
        const int64 before = agent.Seek(0, ZqStreamAgent::kFromCurrent, kGet);
        const int64 result = agent.Seek(c.offset, c.origin, c.which);
        EXPECT_EQ(result, c.expected) << c.offset << "/" << c.origin << "/" << c.which;
        if (c.expected == -1) {
            EXPECT_EQ(agent.Seek(0, ZqStreamAgent::kFromCurrent, kGet), before);
        }
    }
}

TEST(StreamAgent, PutBackStepsBackOrRefills) {
    ChunkedAgent agent("abcdef", 3);
    EXPECT_EQ(agent.Uflow(), 'a');
    EXPECT_EQ(agent.PutBack('a'), 'a');
    EXPECT_EQ(agent.Uflow(), 'a');
    EXPECT_EQ(agent.PutBack(-1), 0);
    EXPECT_EQ(agent.Uflow(), 'a');
    // A different byte seeks back one byte and answers the byte now current.
    EXPECT_EQ(agent.PutBack('z'), 'a');
    EXPECT_EQ(agent.Seeks(), 0);  // 'a' was still in the get area
    char buffer[3];
    EXPECT_EQ(agent.Read(buffer, 3), 3);  // "abc", the whole first chunk
    EXPECT_EQ(agent.Uflow(), 'd');        // the next chunk starts at 'd'
    // 'd' came from the second chunk, so this step back stays inside it; the next one has to reach
    // the first chunk again.
    EXPECT_EQ(agent.PutBack(-1), 0);
    EXPECT_EQ(agent.PutBack(-1), 'c');  // at the chunk's start: a seek and a refill
    EXPECT_EQ(agent.Seeks(), 1);
    EXPECT_EQ(agent.Uflow(), 'c');
    // At the very start the seek fails.
    ChunkedAgent fresh("ab", 2);
    EXPECT_EQ(fresh.PutBack(-1), -1);
}

TEST(StringStreamAgent, ReadsItsOwnCopyOrTheTarget) {
    // The temporary string is gone after this statement, so the reads below need the agent's own
    // copy.
    ZqStringStreamAgent own(std::string("abc"), kZqEncodingWindows1252);
    EXPECT_EQ(own.GetLength(), 3);
    EXPECT_EQ(own.Uflow(), 'a');
    std::string target = "xy";
    ZqStringStreamAgent over(&target, kZqEncodingUTF8);
    char buffer[4];
    EXPECT_EQ(over.Read(buffer, 4), 2);
    EXPECT_EQ(std::string(buffer, 2), "xy");
    ZqStringStreamAgent none(nullptr, kZqEncodingUTF8);
    EXPECT_EQ(none.GetLength(), 0);
    EXPECT_EQ(none.Uflow(), -1);
    // Without a target even a seek to 0 is refused.
    EXPECT_EQ(none.Seek(0, ZqStreamAgent::kFromStart, kGet), -1);
}

/*
 * Checks how a text stream turns an agent's bytes into code points, including byte-order marks,
 * guessed encodings, damaged input and line ends. One table of cases drives three tests: plain
 * reading, stepping back after each prefix, and direct runs mixed with single reads. All three
 * repeat it with small agent chunks, so that sequences and marks get split between buffers. The
 * other tests follow single streams through encoding changes, positions and the end of the text.
 * Streams work on a pointer to their agent, so the agent is declared first and outlives the
 * stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "chunked_agent.h"
#include "foundation/char_tables.h"
#include "foundation/memory_stream_agent.h"
#include "foundation/text_stream.h"

namespace {

// Lies outside the encodings that the cases name, so MakeStream can tell it from a real one.
constexpr int32 kDefault = -100;  // take the agent's encoding
constexpr int32 kFFFD = 0xFFFD;

struct Decoded {
    std::vector<int32> characters;
    int32 replacements = 0;
};

// Reads to the end and takes the replacement count last, since it grows while characters are read.
// The loop tests for -1 and not for zero, because zero bytes in the text are delivered as
// characters.
Decoded ReadAll(ZqTextStream& stream) {
    Decoded result;
    for (int32 c; (c = stream.GetChar()) != -1;)
        result.characters.push_back(c);
    result.replacements = stream.GetReplacementCount();
    return result;
}

// One input and what must come out of it. The expected values are code points, so a surrogate pair
// is one entry, and replacements is the number of U+FFFD entries that stand for undecodable input.
struct Case {
    const char* name;
    std::string bytes;
    ZqTextEncoding encoding;
    // With 1, LF and CR LF are both delivered as a single CR; with 0, line ends come through
    // unchanged.
    int32 lineEndMode;
    std::vector<int32> expected;
    int32 replacements;
};

// Literals with a zero byte pass their length, because the string would otherwise end at the first
// zero. Some are split after a hex escape, as in "\xFF\xFE" "A\0", because the escape would take a
// following A to F or digit as part of its number.
std::vector<Case> DecodingCases() {
    // EF BB without BF is no mark, so both bytes must come back as characters of the agent's own
    // encoding, here Mac Roman.
    const int32 macEF = MacRomanToUnicode(0xEF);
    const int32 macBB = MacRomanToUnicode(0xBB);
    // A pair is joined by the usual formula: D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 =
    // 0x1F600. Damaged UTF-8 costs one U+FFFD per byte, so E2 82 at the end gives two, while a
    // UTF-16 or UTF-32 unit cut off at the end gives one for all its remaining bytes. Valid UTF-8
    // sequences are also recognized in Mac Roman and Windows-1252 text: C3 A9 reads as U+00E9 in
    // Mac Roman, but C7 A9 stays two characters.
    return {
        {"utf8 mark and CR LF",
         "\xEF\xBB\xBF"
         "A\r\nB",
         kDefault,
         1,
         {'A', '\r', 'B'},
         0},
        {"utf16le guessed", std::string("A\0B\0", 4), kDefault, 1, {'A', 'B'}, 0},
        {"utf16be guessed", std::string("\0A\0B", 4), kDefault, 1, {'A', 'B'}, 0},
        // Most units of Latin letters, one Cyrillic: UTF-16; one zero byte in 8-bit or UTF-8
        // text, or zeros in half of the pairs only: not.
        {"utf16le guessed with a unit not latin",
         std::string("A\0B\0\x3B\x04", 6),
         kDefault,
         1,
         {'A', 'B', 0x43B},
         0},
        {"utf16be guessed with a unit not latin",
         std::string("\0A\0B\x04\x3B", 6),
         kDefault,
         1,
         {'A', 'B', 0x43B},
         0},
        {"utf16le guessed past the first buffers",
         [] {
             // 300 units make 600 bytes, more than the largest chunk of 512, so the guess has to
             // hold when the next buffer is loaded.
             std::string bytes;
             for (int i = 0; i < 300; ++i)
                 bytes += std::string("A\0", 2);
             return bytes;
         }(),
         kDefault, 1, std::vector<int32>(300, 'A'), 0},
        {"a zero second byte in 8-bit text",
         std::string("a\0b,c\n", 6),
         kDefault,
         1,
         {'a', 0, 'b', ',', 'c', '\r'},
         0},
        {"zero bytes in utf-8 text",
         std::string("a\0b,c\0\nd,e\n", 11),
         kZqEncodingUTF8,
         1,
         {'a', 0, 'b', ',', 'c', 0, '\r', 'd', ',', 'e', '\r'},
         0},
        {"zeros in half of the pairs", std::string("A\0BC", 4), kDefault, 1, {'A', 0, 'B', 'C'}, 0},
        {"utf16be mark and pair",
         std::string("\xFE\xFF\0A\xD8\x3D\xDE\x00", 8),
         kDefault,
         1,
         {'A', 0x1F600},
         0},
        {"utf16le mark",
         std::string("\xFF\xFE"
                     "A\0",
                     4),
         kDefault,
         1,
         {'A'},
         0},
        {"utf32le mark", std::string("\xFF\xFE\0\0A\0\0\0", 8), kDefault, 1, {'A'}, 0},
        {"utf32be mark", std::string("\0\0\xFE\xFF\0\0\0A", 8), kDefault, 1, {'A'}, 0},
        {"mark alone", "\xFF\xFE", kDefault, 1, {}, 0},
        {"two zeros without a mark", std::string("\0\0A\0", 4), kDefault, 1, {0, 0, 'A', 0}, 0},
        {"EF BB without BF",
         "\xEF\xBB"
         "A",
         kDefault,
         1,
         {macEF, macBB, 'A'},
         0},
        {"utf8 in mac roman", "\xC3\xA9", kZqEncodingMacRoman, 1, {0xE9}, 0},
        {"mac roman quote before A",
         "\xC7"
         "A",
         kZqEncodingMacRoman,
         1,
         {0xAB, 'A'},
         0},
        {"mac roman quote never utf8", "\xC7\xA9", kZqEncodingMacRoman, 1, {0xAB, 0xA9}, 0},
        {"utf8 in windows-1252", "x\xE2\x82\xAC", kZqEncodingWindows1252, 1, {'x', 0x20AC}, 0},
        {"windows-1252 lead without sequence", "x\xC3(", kZqEncodingWindows1252, 1, {'x', 0xC3, '('}, 0},
        {"windows-1252 undefined byte", "x\x81", kZqEncodingWindows1252, 1, {'x', kFFFD}, 1},
        {"mac roman read as windows-1252",
         "x\x8F\x8Ey",
         kZqEncodingWindows1252,
         1,
         {'x', kFFFD, 0x17D, 'y'},
         1},
        {"windows-1252 table", "x\x80\x9F", kZqEncodingWindows1252, 1, {'x', 0x20AC, 0x178}, 0},
        {"unspecified as latin-1", "x\xE9\x80", kZqEncodingUnspecified8Bit, 1, {'x', 0xE9, 0x80}, 0},
        {"ascii high bytes as latin-1", "x\xE9", kZqEncodingASCII, 1, {'x', 0xE9}, 0},
        {"utf8 bad byte", "A\xFF", kZqEncodingUTF8, 1, {'A', kFFFD}, 1},
        {"utf8 cut off", "x\xE2\x82", kZqEncodingUTF8, 1, {'x', kFFFD, kFFFD}, 2},
        {"utf8 overlong",
         "x\xC0\xAF"
         "b",
         kZqEncodingUTF8,
         1,
         {'x', kFFFD, kFFFD, 'b'},
         2},
        {"utf8 four bytes", "x\xF0\x9F\x98\x80y", kZqEncodingUTF8, 1, {'x', 0x1F600, 'y'}, 0},
        {"utf16be odd byte", std::string("\xFE\xFF\0A\0", 5), kDefault, 1, {'A', kFFFD}, 1},
        {"utf16 lone low",
         std::string("\xFF\xFE\0\xDC"
                     "A\0",
                     6),
         kDefault,
         1,
         {kFFFD, 'A'},
         1},
        {"utf16 high without low",
         std::string("\xFF\xFE\x3D\xD8"
                     "A\0",
                     6),
         kDefault,
         1,
         {kFFFD, 'A'},
         1},
        {"utf16 high at the end",
         std::string("\xFF\xFE"
                     "B\0\x3D\xD8",
                     6),
         kDefault,
         1,
         {'B', kFFFD},
         1},
        {"utf16 high and half a low",
         std::string("\xFF\xFE"
                     "B\0\x3D\xD8\x00",
                     7),
         kDefault,
         1,
         {'B', kFFFD},
         1},
        {"utf32 beyond unicode", std::string("\xFF\xFE\0\0\0\0\x11\0", 8), kDefault, 1, {kFFFD}, 1},
        {"utf32 surrogate", std::string("\0\0\xFE\xFF\0\0\xD8\0", 8), kDefault, 1, {kFFFD}, 1},
        {"utf32 cut off",
         std::string("\xFF\xFE\0\0"
                     "A\0",
                     6),
         kDefault,
         1,
         {kFFFD},
         1},
        {"line ends kept", "A\r\nB\n", kDefault, 0, {'A', '\r', '\n', 'B', '\n'}, 0},
        {"line ends folded",
         "A\nB\rC\r\n\r\nD",
         kDefault,
         1,
         {'A', '\r', 'B', '\r', 'C', '\r', '\r', 'D'},
         0},
        {"utf16 CR LF folded", std::string("\xFF\xFE\r\0\n\0A\0", 8), kDefault, 1, {'\r', 'A'}, 0},
        {"utf16 CR then U+010A", std::string("\xFF\xFE\r\0\n\x01", 6), kDefault, 1, {'\r', 0x10A}, 0},
        {"utf16be CR LF folded", std::string("\xFE\xFF\0\r\0\n\0A", 8), kDefault, 1, {'\r', 'A'}, 0},
        {"utf32be CR LF folded", std::string("\0\0\xFE\xFF\0\0\0\r\0\0\0\n", 12), kDefault, 1, {'\r'}, 0},
        {"utf8 sequence then CR LF", "\xC3\xA9\r\n", kZqEncodingUTF8, 1, {0xE9, '\r'}, 0},
        {"utf16le text with a pair and line ends",
         std::string("\xFF\xFE"
                     "a\0b\0\x3D\xD8\x00\xDE"
                     "c\0\r\0\n\0\xE9\0\n\0"
                     "d\0",
                     22),
         kDefault,
         1,
         {'a', 'b', 0x1F600, 'c', '\r', 0xE9, '\r', 'd'},
         0},
        {"utf16be text with line ends kept",
         std::string("\xFE\xFF\0a\0\r\0\n\x01\x0A\0b", 12),
         kDefault,
         0,
         {'a', '\r', '\n', 0x10A, 'b'},
         0},
    };
}

// Picks the constructor: without an encoding the stream starts from the agent's. The stream keeps
// using the agent, which must therefore outlive the returned value.
ZqTextStream MakeStream(ZqStreamAgent& agent, const Case& c) {
    return c.encoding == kDefault ? ZqTextStream(&agent, c.lineEndMode)
                                  : ZqTextStream(&agent, c.encoding, c.lineEndMode);
}

}  // namespace

TEST(TextStream, DecodesEveryEncodingAtEveryBufferSize) {
    for (const Case& c : DecodingCases()) {
        // A chunk of 1 splits every sequence, 2 separates the halves of a surrogate pair, and 3
        // puts the breaks at changing places within units. 512 holds all but the 600-byte case in
        // one buffer.
        for (int64 chunk : {1, 2, 3, 512}) {
            ChunkedAgent agent(c.bytes, chunk);
            ZqTextStream stream = MakeStream(agent, c);
            const Decoded decoded = ReadAll(stream);
            EXPECT_EQ(decoded.characters, c.expected) << c.name << ", chunk " << chunk;
            EXPECT_EQ(decoded.replacements, c.replacements) << c.name << ", chunk " << chunk;
            // Running out of text sets both flags, and a further read returns -1 again.
            EXPECT_EQ(stream.GetState(), ZqStream::kEnd | ZqStream::kFailed) << c.name;
            EXPECT_EQ(stream.GetChar(), -1) << c.name;
        }
    }
}

// A guess is told apart from a byte-order mark and from the character set kept.
TEST(TextStream, TellsAnEncodingGuessedFromZeroBytes) {
    struct Guess {
        const char* name;
        std::string bytes;
        ZqTextEncoding encoding;
        bool guessed;
    };
    // Little-endian bytes are expected to be the native encoding, so this table presumes a
    // little-endian machine. In the last case only one of three pairs has a zero byte, which is
    // too few for a guess, and the agent's UTF-8 stays.
    const Guess guesses[] = {
        {"latin text in utf-16le", std::string("a\0b\0", 4), kZqEncodingUTF16Native, true},
        {"latin text in utf-16be", std::string("\0a\0b", 4), kZqEncodingUTF16Swapped, true},
        {"a byte-order mark",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         kZqEncodingUTF16Native, false},
        {"one zero byte", std::string("a\0b,c\n", 6), kZqEncodingUTF8, false},
    };
    for (const Guess& g : guesses) {
        ZqMemoryStreamAgent agent(g.bytes.data(), g.bytes.data() + g.bytes.size(), kZqEncodingUTF8);
        ZqTextStream stream(&agent, 1);
        // Reading comes first, because the encoding is detected by the first GetChar and not by
        // the constructor.
        EXPECT_EQ(stream.GetChar(), 'a') << g.name;
        EXPECT_EQ(stream.GetEncoding(), g.encoding) << g.name;
        EXPECT_EQ(stream.IsEncodingGuessed(), g.guessed) << g.name;
    }
}

TEST(TextStream, UngetCharStepsBackOverTheWholeCharacter) {
    // Reading k characters, stepping back one and reading on gives the k-th character again.
    for (const Case& c : DecodingCases()) {
        for (int64 chunk : {1, 3, 512}) {
            // At least one character has to be read before stepping back, so k starts at 1 and a
            // case without characters, such as a mark alone, runs no round.
            for (std::size_t k = 1; k <= c.expected.size(); ++k) {
                // A fresh agent and stream for each k keep one step back from influencing the
                // next.
                ChunkedAgent agent(c.bytes, chunk);
                ZqTextStream stream = MakeStream(agent, c);
                for (std::size_t i = 0; i < k; ++i)
                    stream.GetChar();
                // One step must undo all bytes of the character: four for a UTF-16 pair, and both
                // CR and LF where they were folded.
                stream.UngetChar();
                const Decoded rest = ReadAll(stream);
                // After reading k = 2 of A, CR, B and stepping back, CR and B must follow, which
                // is the expected list from index 1.
                const std::vector<int32> expected(c.expected.begin() + static_cast<std::ptrdiff_t>(k - 1),
                                                  c.expected.end());
                EXPECT_EQ(rest.characters, expected) << c.name << ", chunk " << chunk << ", after " << k;
            }
        }
    }
}

TEST(TextStream, DirectRunsReadWhatGetCharReads) {
    // Taking runs where they can be taken and single characters between them, at every run
    // length and buffer size, gives what GetChar alone gives.
    for (const Case& c : DecodingCases()) {
        for (int64 chunk : {1, 3, 512}) {
            // The largest maximum equals the size of the run array below.
            for (int32 max : {1, 2, 64}) {
                ChunkedAgent agent(c.bytes, chunk);
                ZqTextStream stream = MakeStream(agent, c);
                std::vector<int32> characters;
                for (;;) {
                    UTF32TextChar run[64];
                    // A count of 0 does not mean the end; it also comes back where the next
                    // character needs decoding. The GetChar that follows makes sure the loop moves
                    // on, and only its -1 ends it.
                    const int32 count = stream.TakeDirectRun(run, max);
                    // Stops the test here, because the insert below would read past the array if
                    // the count were too large.
                    ASSERT_LE(count, max);
                    characters.insert(characters.end(), run, run + count);
                    const int32 next = stream.GetChar();
                    if (next == -1)
                        break;
                    characters.push_back(next);
                }
                EXPECT_EQ(characters, c.expected) << c.name << ", chunk " << chunk << ", max " << max;
                EXPECT_EQ(stream.GetReplacementCount(), c.replacements) << c.name;
            }
        }
    }
}

TEST(TextStream, DirectRunStopsWhereDecodingIsNeeded) {
    // Byte offsets: mark 0, a 2, b 4, surrogate pair 6, c 10, CR 12, end 14.
    const std::string bytes(
        "\xFF\xFE"
        "a\0b\0\x3D\xD8\x00\xDE"
        "c\0\r\0",
        14);
    ChunkedAgent agent(bytes, 512);
    ZqTextStream stream(&agent, 1);
    UTF32TextChar run[8] = {};
    EXPECT_EQ(stream.TakeDirectRun(run, 8), 0);  // a byte-order mark may still come
    EXPECT_EQ(stream.GetChar(), 'a');
    EXPECT_EQ(stream.TakeDirectRun(run, 8), 1);  // up to the surrogate pair
    EXPECT_EQ(run[0], U'b');
    stream.UngetChar();  // steps back over the run's last character
    EXPECT_EQ(stream.GetChar(), 'b');
    EXPECT_EQ(stream.TakeDirectRun(run, 8), 0);
    EXPECT_EQ(stream.GetChar(), 0x1F600);
    EXPECT_EQ(stream.TakeDirectRun(run, 8), 1);  // up to the CR, which may fold
    // The run took c, so the position is that of the CR, which was looked at but not consumed.
    EXPECT_EQ(stream.Tell(), 12);
    EXPECT_EQ(stream.GetChar(), '\r');
    // Nothing is left after the CR, but the end is only reported by the GetChar that follows.
    EXPECT_EQ(stream.TakeDirectRun(run, 8), 0);
    EXPECT_EQ(stream.GetChar(), -1);
    EXPECT_EQ(stream.TakeDirectRun(run, 8), 0);  // the stream ended
}

TEST(TextStream, UngetCharCrossesBufferBoundariesBySeeking) {
    // With chunks of two bytes, the mark and both halves of the pair each fill a buffer. Stepping
    // back over the pair leaves the current buffer, which only a seek of the agent can do.
    ChunkedAgent agent(std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), 2);
    ZqTextStream stream(&agent, 1);
    EXPECT_EQ(stream.GetChar(), 0x1F600);
    stream.UngetChar();
    EXPECT_GE(agent.Seeks(), 1);
    EXPECT_EQ(stream.GetChar(), 0x1F600);
    // A second step back without a read stays put; after the end nothing moves.
    stream.UngetChar();
    stream.UngetChar();
    EXPECT_EQ(stream.GetChar(), 0x1F600);
    EXPECT_EQ(stream.GetChar(), -1);
    stream.UngetChar();
    EXPECT_EQ(stream.GetChar(), -1);
}

// Once a mark has settled the encoding, it can change only within its group: UTF-16 cannot become
// an 8-bit encoding, but UTF-8 can become Windows-1252. Passing true as the second argument arms
// the mark detection again.
TEST(TextStream, SetEncodingRespectsTheSettledGroup) {
    {
        // Settled as UTF-16 by its mark: an 8-bit encoding is refused.
        const std::string bytes(
            "\xFF\xFE"
            "A\0B\0",
            6);
        ZqMemoryStreamAgent agent(bytes.data(), bytes.data() + bytes.size(), kZqEncodingMacRoman);
        ZqTextStream stream(&agent, 1);
        EXPECT_EQ(stream.GetChar(), 'A');
        EXPECT_TRUE(stream.IsEncodingSettled());
        // The refusal is silent: the encoding stays, and reading goes on at the next UTF-16 unit.
        stream.SetEncoding(kZqEncodingWindows1252, false);
        EXPECT_EQ(stream.GetEncoding(), kZqEncodingUTF16Native);
        EXPECT_EQ(stream.GetChar(), 'B');
    }
    {
        // Settled as UTF-8: switching to Windows-1252 is allowed and resets the count.
        const std::string bytes = "\xEF\xBB\xBF\xFF\x80";
        ZqMemoryStreamAgent agent(bytes.data(), bytes.data() + bytes.size(), kZqEncodingMacRoman);
        ZqTextStream stream(&agent, 1);
        EXPECT_EQ(stream.GetChar(), 0xFFFD);
        EXPECT_EQ(stream.GetReplacementCount(), 1);
        stream.SetEncoding(kZqEncodingWindows1252, false);
        EXPECT_EQ(stream.GetEncoding(), kZqEncodingWindows1252);
        EXPECT_EQ(stream.GetReplacementCount(), 0);
        // Byte 0x80 would be invalid in UTF-8 but is the euro sign in Windows-1252, so the switch
        // took effect from the next unread byte.
        EXPECT_EQ(stream.GetChar(), 0x20AC);
    }
    {
        // Unsettled text may move to UTF-16, and a re-armed detection finds a later mark.
        const std::string bytes = std::string("x\xFE\xFF\0A", 5);
        ZqMemoryStreamAgent agent(bytes.data(), bytes.data() + bytes.size(), kZqEncodingMacRoman);
        ZqTextStream stream(&agent, 1);
        EXPECT_EQ(stream.GetChar(), 'x');
        // The mark starts at byte 1, after x. Detection armed again consumes FE FF there, and the
        // remaining 00 41 is read as one big-endian unit.
        stream.SetEncoding(kZqEncodingUTF8, true);
        EXPECT_EQ(stream.GetChar(), 'A');
        EXPECT_EQ(stream.GetEncoding(), kZqEncodingUTF16Swapped);
    }
}

namespace {

class EightBitOnlyAgent : public ZqMemoryStreamAgent {
public:
    using ZqMemoryStreamAgent::ZqMemoryStreamAgent;
    // Relies on the numbering of the encodings, in which the 8-bit ones come before
    // kZqEncodingUTF16Native.
    bool AcceptsEncoding(ZqTextEncoding encoding, bool) override { return encoding < kZqEncodingUTF16Native; }
};

// Falls back to Windows-1252 at the first undecodable byte, as translation files do.
class FallbackTextStream : public ZqTextStream {
public:
    using ZqTextStream::ZqTextStream;

protected:
    // The returned value is delivered in place of U+FFFD. Because the encoding is switched first,
    // the bytes after this one are decoded as Windows-1252.
    int32 OnInvalidSequence(int32 first) override {
        SetEncoding(kZqEncodingWindows1252, false);
        return Windows1252ToUnicode(static_cast<uint8>(first));
    }
};

}  // namespace

TEST(TextStream, AgentMayRefuseAnEncoding) {
    const std::string bytes = "ab";
    EightBitOnlyAgent agent(bytes.data(), bytes.data() + bytes.size(), kZqEncodingUTF8);
    ZqTextStream stream(&agent, 1);
    EXPECT_EQ(stream.GetEncoding(), kZqEncodingUTF8);
    // The agent is asked about the new encoding; when it refuses, the stream keeps the old one.
    stream.SetEncoding(kZqEncodingUTF16Native, false);
    EXPECT_EQ(stream.GetEncoding(), kZqEncodingUTF8);
    stream.SetEncoding(kZqEncodingMacRoman, false);
    EXPECT_EQ(stream.GetEncoding(), kZqEncodingMacRoman);
}

TEST(TextStream, SubclassMaySwitchEncodingWhileReading) {
    const std::string bytes = "a\x80\r\n\x9F";
    ZqMemoryStreamAgent agent(bytes.data(), bytes.data() + bytes.size(), kZqEncodingUTF8);
    FallbackTextStream stream(&agent, 1);
    // 0x80 cannot start a UTF-8 sequence, so the hook turns it into U+20AC and switches. CR LF
    // still folds after the switch, and 0x9F is then plain Windows-1252 for U+0178.
    EXPECT_EQ(ReadAll(stream).characters, (std::vector<int32>{'a', 0x20AC, '\r', 0x178}));
    EXPECT_EQ(stream.GetReplacementCount(), 0);
}

// A null agent is allowed: the stream falls back to Mac Roman, reads and positions return -1, and
// stepping back or setting an encoding changes nothing.
TEST(TextStream, WithoutAnAgentTheStreamIsBad) {
    ZqTextStream stream(nullptr, 1);
    EXPECT_EQ(stream.GetEncoding(), kZqEncodingMacRoman);
    EXPECT_EQ(stream.GetState(), ZqStream::kBad);
    EXPECT_EQ(stream.GetChar(), -1);
    EXPECT_EQ(stream.Tell(), -1);
    stream.UngetChar();
    stream.SetEncoding(kZqEncodingUTF8, false);
    EXPECT_EQ(stream.GetEncoding(), kZqEncodingMacRoman);
}

// Positions count bytes, not characters: the mark takes 3 and a 1, giving 4; the two bytes of
// U+00E9 lead to 6, the folded CR LF to 8, and b ends at 9.
TEST(TextStream, TellFollowsTheCharactersAndFailsAtTheEnd) {
    ChunkedAgent agent(
        "\xEF\xBB\xBF"
        "a\xC3\xA9\r\nb",
        2);
    ZqTextStream stream(&agent, 1);
    // The mark is not skipped until the first read.
    EXPECT_EQ(stream.Tell(), 0);
    EXPECT_EQ(stream.GetChar(), 'a');
    EXPECT_EQ(stream.Tell(), 4);
    EXPECT_EQ(stream.GetChar(), 0xE9);
    EXPECT_EQ(stream.GetChar(), '\r');
    EXPECT_EQ(stream.Tell(), 8);
    // Seeking to the end succeeds and returns the position; only the read after it fails, and from
    // then on Tell returns -1.
    EXPECT_EQ(stream.Seek(0, ZqStreamAgent::kFromEnd), 9);
    EXPECT_EQ(stream.GetChar(), -1);
    EXPECT_EQ(stream.Tell(), -1);
}

// Direct bytes are shown only once GetChar would read them one for one, and only as far as the
// agent's buffer goes; taking them moves on as GetChar would.
TEST(TextStream, DirectBytesAreTheBufferedOnesOnceNoMarkCanCome) {
    ChunkedAgent agent("abcdef", 4, kZqEncodingUTF8);
    ZqTextStream stream(&agent, 1);
    // Starts at -1 to show that the call sets the count even when it returns null.
    int64 count = -1;
    EXPECT_EQ(stream.GetDirectBytes(count), nullptr);  // the mark detection is still armed
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stream.GetChar(), 'a');
    const uint8* bytes = stream.GetDirectBytes(count);
    ASSERT_EQ(count, 3);  // up to the end of the first chunk
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 3), "bcd");
    // Takes b and c only, so d is still to be read, and stepping back over d works as after
    // ordinary reads.
    stream.SkipDirectBytes(2);
    EXPECT_EQ(stream.GetChar(), 'd');
    stream.UngetChar();
    EXPECT_EQ(stream.GetChar(), 'd');
    // This one comes from the second chunk.
    EXPECT_EQ(stream.GetChar(), 'e');

    // UTF-16 characters are two bytes wide, so bytes never match characters one for one and none
    // are shown, even after the first read.
    ZqStringStreamAgent wide(std::string("a\0b\0", 4), kZqEncodingUTF16Native);
    ZqTextStream utf16(&wide, kZqEncodingUTF16Native, 1);
    EXPECT_EQ(utf16.GetChar(), 'a');
    EXPECT_EQ(utf16.GetDirectBytes(count), nullptr);
}

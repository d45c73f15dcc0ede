#include "host/chunked_text.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/slab_pool.h"

namespace {

using host::ChunkedText;

constexpr char16_t kHigh = 0xD83D;
constexpr char16_t kLow = 0xDE00;

// The blocks as the store hands them out, walked from the start.
std::vector<std::u16string> Blocks(const ChunkedText& text) {
    std::vector<std::u16string> blocks;
    for (int32 at = 0; at < text.Length();) {
        int32 start = -1;
        const std::u16string_view block = text.BlockAt(at, &start);
        if (block.empty() || start != at)
            return {};
        blocks.emplace_back(block);
        at += static_cast<int32>(block.size());
    }
    return blocks;
}

// What every state of the store must keep: its text, blocks that are not empty, hold no more
// than the bound, never part a surrogate pair and leave no two neighbours that would fit in one.
void ExpectHolds(const ChunkedText& text, const std::u16string& expected, int32 bound,
                 const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(text.Length(), static_cast<int32>(expected.size()));
    EXPECT_EQ(text.Read(0, text.Length()), expected);
    const std::vector<std::u16string> blocks = Blocks(text);
    std::u16string joined;
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        joined += blocks[n];
        EXPECT_LE(blocks[n].size(), static_cast<std::size_t>(bound)) << "block " << n;
        if (n == 0)
            continue;
        EXPECT_FALSE(blocks[n - 1].back() == kHigh && blocks[n].front() == kLow) << "block " << n;
        EXPECT_GT(blocks[n - 1].size() + blocks[n].size(), static_cast<std::size_t>(bound)) << "block " << n;
    }
    EXPECT_EQ(joined, expected);
    for (int32 i = 0; i < text.Length(); ++i)
        ASSERT_EQ(text.At(i), expected[static_cast<std::size_t>(i)]) << "at " << i;
}

struct Edit {
    int32 index;
    int32 erase;            // units erased at `index` first
    std::u16string insert;  // then inserted there
};

TEST(ChunkedText, KeepsItsTextAndItsBlocksThroughEdits) {
    const std::u16string pair{kHigh, kLow};
    struct Case {
        const char* what;
        int32 bound;
        std::u16string start;
        std::vector<Edit> edits;
    };
    const Case cases[] = {
        {"empty story", 4, u"", {{0, 0, u""}}},
        {"first text into an empty story", 4, u"", {{0, 0, u"abcdefghij"}}},
        {"insert in the middle of a block", 4, u"abcdefgh", {{1, 0, u"X"}}},
        {"insert at a boundary", 4, u"abcdefgh", {{4, 0, u"XYZ"}}},
        {"insert longer than a block", 4, u"abcdefgh", {{6, 0, u"0123456789"}}},
        {"append at the end", 4, u"abcdefgh", {{8, 0, u"ij"}, {10, 0, u"klmnop"}}},
        {"appends before a closing CR",
         4,
         u"\r",
         {{0, 0, u"ab"}, {2, 0, u"cde"}, {5, 0, u"f"}, {6, 0, u"gh"}}},
        {"erase inside a block", 4, u"abcdefgh", {{1, 2, u""}}},
        {"erase across blocks", 4, u"abcdefghijkl", {{2, 7, u""}}},
        {"erase whole blocks", 4, u"abcdefghijkl", {{4, 4, u""}}},
        {"erase everything", 4, u"abcdefghijkl", {{0, 12, u""}}},
        {"erase then refill", 4, u"abcdefghijkl", {{0, 12, u""}, {0, 0, u"xyz"}}},
        {"pair would end a full block", 4, u"abc" + pair + u"def", {}},
        {"pair across an insert's blocks", 4, u"", {{0, 0, u"abc" + pair + u"defg" + pair + pair}}},
        {"pair inserted at a boundary", 4, u"abcdefgh", {{4, 0, pair}, {3, 0, pair}}},
        {"halves joined across blocks by an erase",
         4,
         u"abc" + std::u16string(1, kHigh) + u"xyz" + kLow + u"q",
         {{4, 3, u""}}},
        {"halves joined between two full blocks",
         4,
         u"abc" + std::u16string(1, kHigh) + u"x" + std::u16string(1, kLow) + u"bcd",
         {{4, 1, u""}}},
        {"low half inserted after a high half",
         4,
         u"abc" + std::u16string(1, kHigh) + u"defg",
         {{4, 0, std::u16string(1, kLow)}}},
        {"lone halves stay as they are",
         4,
         std::u16string(3, kLow) + std::u16string(5, kHigh),
         {{3, 0, u"x"}}},
        {"smallest bound", 2, u"abcde" + pair + pair + u"f", {{3, 0, pair}, {1, 4, u""}}},
    };
    for (const Case& c : cases) {
        ChunkedText text(c.bound);
        ASSERT_TRUE(text.Insert(0, c.start)) << c.what;
        std::u16string expected = c.start;
        ExpectHolds(text, expected, c.bound, std::string(c.what) + ", made");
        for (const Edit& edit : c.edits) {
            ASSERT_TRUE(text.Erase(edit.index, edit.erase)) << c.what;
            expected.erase(static_cast<std::size_t>(edit.index), static_cast<std::size_t>(edit.erase));
            ASSERT_TRUE(text.Insert(edit.index, edit.insert)) << c.what;
            expected.insert(static_cast<std::size_t>(edit.index), edit.insert);
            ExpectHolds(text, expected, c.bound,
                        std::string(c.what) + ", edited at " + std::to_string(edit.index));
        }
    }
}

TEST(ChunkedText, ReadsRangesAndRefusesStretchesOutsideTheText) {
    ChunkedText text(4);
    const std::u16string units = u"abcdefghijklmn";
    text.Append(units);
    struct Case {
        int32 index, count;
        std::u16string expected;
    };
    const Case reads[] = {
        {0, 14, units},  {3, 9, u"defghijkl"}, {4, 4, u"efgh"},
        {12, 10, u"mn"}, {-3, 2, u"ab"},       {14, 1, u""},
        {20, 3, u""},    {5, -1, u""},         {2, 0x7FFFFFFF, u"cdefghijklmn"},
    };
    for (const Case& c : reads)
        EXPECT_EQ(text.Read(c.index, c.count), c.expected) << c.index << "+" << c.count;
    int32 start = -1;
    EXPECT_TRUE(text.BlockAt(14, &start).empty());
    EXPECT_EQ(start, 0);
    EXPECT_TRUE(text.BlockAt(-1, &start).empty());
    // Refused edits change nothing.
    EXPECT_FALSE(text.Insert(15, u"x"));
    EXPECT_FALSE(text.Insert(-1, u"x"));
    EXPECT_FALSE(text.Erase(10, 5));
    EXPECT_FALSE(text.Erase(-1, 1));
    EXPECT_FALSE(text.Erase(3, -1));
    EXPECT_EQ(text.Read(0, 100), units);
}

// A story grown by appends before its closing CR, as an import grows one, fills its blocks:
// all but the last are full, so the text takes its own size and at most one block more.
TEST(ChunkedText, GrowsALongStoryInFullBlocks) {
    ChunkedText text;
    text.Append(u"\r");
    std::u16string expected;
    const std::u16string field = u"A field of text\t\U0001F600 ";
    for (int n = 0; n < 20000; ++n) {
        ASSERT_TRUE(text.Insert(text.Length() - 1, field));
        expected += field;
    }
    expected += u"\r";
    const std::vector<std::u16string> blocks = Blocks(text);
    ASSERT_FALSE(blocks.empty());
    for (std::size_t n = 0; n + 1 < blocks.size(); ++n)
        ASSERT_GE(blocks[n].size(), static_cast<std::size_t>(ChunkedText::kBlockUnits - 1)) << "block " << n;
    EXPECT_EQ(text.Read(0, text.Length()), expected);
    EXPECT_EQ(text.Read(ChunkedText::kBlockUnits - 5, 10000),
              expected.substr(ChunkedText::kBlockUnits - 5, 10000));
    // A copy holds the same text and changes on its own.
    ChunkedText copy = text;
    ASSERT_TRUE(copy.Erase(10, 300000));
    EXPECT_EQ(text.Read(0, text.Length()), expected);
    EXPECT_EQ(copy.Read(0, copy.Length()), expected.substr(0, 10) + expected.substr(300010));
}

// Once a story fills a block, the block it grows at its end is made at its full size: appends
// into it never move it (no doubled copy, no fresh memory touched for each doubling). A story of
// one block still starts small and may move while it grows.
TEST(ChunkedText, AppendsNeverMoveTheBlockAStoryGrowsOnceItFillsOne) {
    ChunkedText text(64);
    text.Append(u"\r");
    int32 lastStart = -1;
    const char16_t* lastData = nullptr;
    int moved = 0;
    for (int n = 0; n < 200; ++n) {
        ASSERT_TRUE(text.Insert(text.Length() - 1, u"abcde"));
        int32 start = 0;
        const std::u16string_view block = text.BlockAt(text.Length() - 1, &start);
        if (start > 0 && start == lastStart && block.data() != lastData)
            ++moved;
        lastStart = start;
        lastData = block.data();
    }
    EXPECT_GT(lastStart, 0);
    EXPECT_EQ(moved, 0);
}

// Blocks of the shared pool that stories hold, as the pool counts them.
std::size_t PooledBlocks() { return ChunkedText::BlockPool().InUse().slots; }

// Grows a story as an import grows one, by fields inserted before its closing CR, until it holds
// `units` units; `expected` follows it.
void GrowTo(ChunkedText& text, std::u16string& expected, int32 units, char16_t mark) {
    if (text.Length() == 0) {
        text.Append(u"\r");
        expected = u"\r";
    }
    const std::u16string field(37, mark);
    while (text.Length() < units) {
        ASSERT_TRUE(text.Insert(text.Length() - 1, field));
        expected.insert(expected.size() - 1, field);
    }
}

// Stories of many full blocks take them from the shared pool, many stories at once, and give
// each block back when an edit drops it or the story goes: when no story is left, no slab is.
TEST(ChunkedText, TakesFullBlocksFromTheSharedPoolAndGivesThemBack) {
    constexpr int32 kBlock = ChunkedText::kBlockUnits;
    const host::SlabPool::Usage before = ChunkedText::BlockPool().InUse();
    {
        // A story of one block takes nothing from the pool.
        ChunkedText small;
        std::u16string expected;
        GrowTo(small, expected, kBlock - 100, u'a');
        EXPECT_EQ(Blocks(small).size(), 1u);
        EXPECT_EQ(PooledBlocks(), before.slots);
    }
    {
        std::vector<ChunkedText> stories(5);
        std::vector<std::u16string> expected(stories.size());
        // Grown in turns, so that the slabs hold blocks of several stories each.
        for (int32 round = 1; round <= 4; ++round) {
            for (std::size_t n = 0; n < stories.size(); ++n)
                GrowTo(stories[n], expected[n], round * 60 * kBlock, static_cast<char16_t>(u'a' + n));
        }
        if (ChunkedText::BlockPool().InUse().slabs == before.slabs)
            GTEST_SKIP() << "this system maps no slabs of huge pages";
        std::size_t blocks = 0;
        for (std::size_t n = 0; n < stories.size(); ++n) {
            ASSERT_EQ(stories[n].Read(0, stories[n].Length()), expected[n]) << "story " << n;
            blocks += Blocks(stories[n]).size();
        }
        // Every block but each story's first, which grew while the story was one block.
        EXPECT_GE(PooledBlocks() - before.slots, blocks - stories.size());

        // Erasing most of a story gives its blocks back; the other stories keep their text.
        const std::size_t held = PooledBlocks();
        const std::size_t erased = Blocks(stories[2]).size();
        ASSERT_TRUE(stories[2].Erase(10, stories[2].Length() - 20));
        EXPECT_LE(PooledBlocks() + erased - 2, held);
        stories.erase(stories.begin() + 2);
        expected.erase(expected.begin() + 2);
        for (std::size_t n = 0; n < stories.size(); ++n)
            EXPECT_EQ(stories[n].Read(0, stories[n].Length()), expected[n]) << "story " << n;
    }
    EXPECT_EQ(PooledBlocks(), before.slots);
    EXPECT_EQ(ChunkedText::BlockPool().InUse().slabs, before.slabs);
}

// Stories edited on several threads at once share the pool and keep their own text.
TEST(ChunkedText, KeepsTheTextOfStoriesEditedOnSeveralThreads) {
    constexpr int32 kBlock = ChunkedText::kBlockUnits;
    const host::SlabPool::Usage before = ChunkedText::BlockPool().InUse();
    constexpr int kThreads = 4;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&faults, t] {
            for (int round = 0; round < 3; ++round) {
                ChunkedText text;
                std::u16string expected;
                GrowTo(text, expected, 80 * kBlock, static_cast<char16_t>(u'k' + t));
                faults[t] += text.Read(0, text.Length()) != expected;
                // Blocks dropped from the middle go back while the other threads take theirs.
                const int32 from = kBlock * (10 + t) + 5;
                faults[t] += !text.Erase(from, kBlock * 30);
                expected.erase(static_cast<std::size_t>(from), kBlock * 30);
                const ChunkedText copy = text;
                faults[t] += copy.Read(0, copy.Length()) != expected;
                faults[t] += text.Read(0, text.Length()) != expected;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[t], 0) << "thread " << t;
    EXPECT_EQ(PooledBlocks(), before.slots);
    EXPECT_EQ(ChunkedText::BlockPool().InUse().slabs, before.slabs);
}

}  // namespace

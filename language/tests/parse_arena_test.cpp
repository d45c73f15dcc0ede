#include "language/parse_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/testing/faults.h"
#include "language/language_run.h"
#include "recording_alert_handler.h"

namespace {

class ParseArena : public ::testing::Test {
protected:
    const LanguageRun run;
    void SetUp() override { ASSERT_EQ(meminit(), 0); }
    void TearDown() override { memfreeall(); }
};

bool IsZeroFilled(const void* memory, std::size_t size) {
    const auto* bytes = static_cast<const uint8*>(memory);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

}  // namespace

TEST_F(ParseArena, SmallRequestsShareABlockAlignedToEightBytes) {
    auto* first = static_cast<uint8*>(memalloc(1));
    auto* second = static_cast<uint8*>(memalloc(3));
    auto* third = static_cast<uint8*>(memalloc(12));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 8, 0u);
    EXPECT_EQ(second, first + 8);
    EXPECT_EQ(third, second + 8);
    EXPECT_TRUE(IsZeroFilled(third, 12));
}

TEST_F(ParseArena, OnlyRequestsAboveABlockGetABlockOfTheirOwn) {
    auto* small = static_cast<uint8*>(memalloc(8));
    // 4097 bytes come from a block of their own, so small requests go on in the current block.
    void* large = memalloc(kArenaBlockSize + 1);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(IsZeroFilled(large, kArenaBlockSize + 1));
    EXPECT_EQ(memalloc(8), small + 8);
    // 4096 bytes fill a normal block: the current one has no room left, so a fresh one serves them
    // and the next small request needs yet another.
    auto* full = static_cast<uint8*>(memalloc(kArenaBlockSize));
    ASSERT_NE(full, nullptr);
    std::memset(full, 0xAB, kArenaBlockSize);
    auto* after = static_cast<uint8*>(memalloc(8));
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, small + 16);
    EXPECT_NE(after, full + kArenaBlockSize);
}

TEST_F(ParseArena, TheTableDoublesAndEarlierBlocksStayValid) {
    // 300 full blocks and 300 blocks of their own: both ends of the table run past 256 entries.
    std::vector<uint8*> blocks;
    for (int i = 0; i < 300; ++i) {
        for (const std::size_t size : {kArenaBlockSize, kArenaBlockSize + 8}) {
            auto* block = static_cast<uint8*>(memalloc(size));
            ASSERT_NE(block, nullptr);
            std::memset(block, i & 0xFF, size);
            blocks.push_back(block);
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i][0], (i / 2) & 0xFF);
        EXPECT_EQ(blocks[i][kArenaBlockSize - 1], (i / 2) & 0xFF);
    }
}

TEST_F(ParseArena, RefusesRequestsOfTwoGigabytesAsAnInternalError) {
    RecordingAlertHandler alerts;
    EXPECT_EQ(memalloc(0x7FFFFFFF), nullptr);
    EXPECT_EQ(alerts.internalErrors, std::vector<std::u16string>{u"memalloc"});
    EXPECT_EQ(GetWarningCount(), 0);
    EXPECT_NE(memalloc(16), nullptr);
}

TEST_F(ParseArena, GrowingKeepsTheContent) {
    // Nothing to do when the old size suffices.
    void* memory = memalloc(32);
    EXPECT_EQ(memgrow(memory, 32, 32), memory);
    EXPECT_EQ(memgrow(memory, 32, 8), memory);

    // A small allocation moves to a fresh one.
    std::memset(memory, 7, 32);
    auto* moved = static_cast<uint8*>(memgrow(memory, 32, 100));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved[31], 7);
    EXPECT_TRUE(IsZeroFilled(moved + 32, 68));

    // A block of its own grows in place, its new bytes zeroed, and stays the arena's to free.
    auto* own = static_cast<uint8*>(memgrow(moved, 100, 5000));
    std::memset(own, 9, 5000);
    auto* grown = static_cast<uint8*>(memgrow(own, 5000, 300000));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[4999], 9);
    EXPECT_TRUE(IsZeroFilled(grown + 5000, 300000 - 5000));
    auto* again = static_cast<uint8*>(memgrow(grown, 300000, 600000));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[0], 9);
}

TEST_F(ParseArena, AllocatorFailuresAnswerNull) {
    memfreeall();
    host::testing::FailAllocation(0);
    EXPECT_EQ(meminit(), -1);
    host::testing::FailAllocation(1);
    EXPECT_EQ(meminit(), -1);
    ASSERT_EQ(meminit(), 0);

    host::testing::FailAllocation(0);
    EXPECT_EQ(memalloc(kArenaBlockSize + 1), nullptr);
    EXPECT_NE(memalloc(8), nullptr);  // the first block still serves
    ASSERT_NE(memalloc(kArenaBlockSize), nullptr);
    host::testing::FailAllocation(0);
    EXPECT_EQ(memalloc(8), nullptr);

    void* own = memalloc(kArenaBlockSize * 2);
    ASSERT_NE(own, nullptr);
    host::testing::FailAllocation(0);
    EXPECT_EQ(memgrow(own, kArenaBlockSize * 2, kArenaBlockSize * 4), nullptr);
    EXPECT_NE(memgrow(own, kArenaBlockSize * 2, kArenaBlockSize * 4), nullptr);
}

TEST(ParseArenaUnset, AnswersNullBeforeInitAndAfterFree) {
    const LanguageRun run;
    EXPECT_EQ(memalloc(8), nullptr);
    memfreeall();
    EXPECT_EQ(memalloc(8), nullptr);
    ASSERT_EQ(meminit(), 0);
    memfreeall();
    EXPECT_EQ(memalloc(8), nullptr);
}

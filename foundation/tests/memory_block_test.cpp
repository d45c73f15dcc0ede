/*
 * Tests a growable memory block and the byte stream built on it. The block tests follow its length
 * and capacity through growth, shrinking and refused sizes, where a refused resize must leave the
 * old bytes usable. The stream tests move one position through reads, writes, seeks and splices,
 * and watch the state that a short read or a failure sets. That state matters for the order of
 * calls, because a write is refused after a short read until a seek restores it. The last tests
 * cover blocks that came from outside, which are either read-only or copied before they grow.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory_block.h"
#include "foundation/memory_xfer_bytes.h"
#include "host/testing/faults.h"

namespace {

// Lets a unique_ptr release blocks through FreeMemoryBlock, so they are freed even when an ASSERT
// leaves the test early.
struct BlockDeleter {
    void operator()(ZqMemoryBlock* block) const { FreeMemoryBlock(block); }
};
using BlockPtr = std::unique_ptr<ZqMemoryBlock, BlockDeleter>;

std::string Contents(const ZqMemoryXferBytes& bytes) {
    // A stream that has not stored anything may have no block, and then counts as empty. The
    // length, not the capacity, bounds the text.
    const ZqMemoryBlock* block = bytes.GetBlock();
    return block ? std::string(reinterpret_cast<const char*>(block->Bytes()), block->length) : std::string();
}

}  // namespace

TEST(MemoryBlock, GrowsInSteps) {
    BlockPtr empty(NewMemoryBlock(0, nullptr));
    ASSERT_TRUE(empty);
    // Each allocation includes 8 bytes besides the capacity, so a rounded size of 256 leaves 248.
    EXPECT_EQ(empty->capacity, 248u);
    EXPECT_EQ(empty->length, 0u);

    ZqMemoryBlock* block = NewMemoryBlock(100, nullptr);
    ASSERT_TRUE(ResizeMemoryBlock(block, 5000, 4096));
    // 5000 + 8 bytes round up to two steps of 4096, which is 8192, and 8184 of them are usable.
    EXPECT_EQ(block->capacity, 8184u);
    EXPECT_EQ(block->length, 5000u);

    // Shrinking keeps the memory; growing within the capacity only sets the length.
    ASSERT_TRUE(ResizeMemoryBlock(block, 10, 4096));
    EXPECT_EQ(block->capacity, 8184u);
    EXPECT_EQ(block->length, 10u);

    // From 1 MiB on, whole MiB.
    ASSERT_TRUE(ResizeMemoryBlock(block, 3 * 0x100000, 4096));
    EXPECT_EQ((block->capacity + 8) % 0x100000, 0u);
    // The extra 8 bytes push a length of exactly 3 MiB into a fourth MiB, so the capacity must
    // exceed the length.
    EXPECT_GT(block->capacity, 3u * 0x100000);
    FreeMemoryBlock(block);
}

TEST(MemoryBlock, RefusesSizesPast32BitsAndFailedAllocations) {
    ZqMemoryBlock* block = NewMemoryBlock(4, "abcd");
    ASSERT_TRUE(block);
    EXPECT_FALSE(ResizeMemoryBlock(block, 0xFFFFFFFEull, 256));
    EXPECT_FALSE(ResizeMemoryBlock(block, 0x1'0000'0000ull, 256));
    // Allowed as a length, but the allocation would not fit in 32 bits.
    EXPECT_FALSE(ResizeMemoryBlock(block, 0xFFFFFFF0ull, 256));
    host::testing::FailAllocation(0);
    EXPECT_FALSE(ResizeMemoryBlock(block, 1000, 256));
    // After all four refusals the block must still have its old length and bytes, and it still has
    // to be freed by its holder.
    EXPECT_EQ(block->length, 4u);
    EXPECT_EQ(std::memcmp(block->Bytes(), "abcd", 4), 0);
    FreeMemoryBlock(block);
    EXPECT_EQ(NewMemoryBlock(0x1'0000'0000ull, nullptr), nullptr);
}

TEST(MemoryBlock, AllocatorWrappersKeepTheBytes) {
    auto* bytes = static_cast<char*>(MemoryBlockAlloc(3));
    ASSERT_TRUE(bytes);
    std::memcpy(bytes, "xyz", 3);
    bytes = static_cast<char*>(MemoryBlockRealloc(bytes, 100000));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::memcmp(bytes, "xyz", 3), 0);
    MemoryBlockFree(bytes);
    // Reallocating null acts as a plain allocation, and freeing null does nothing.
    void* fresh = MemoryBlockRealloc(nullptr, 10);
    EXPECT_TRUE(fresh);
    MemoryBlockFree(fresh);
    MemoryBlockFree(nullptr);
}

TEST(MemoryXferBytes, WritesReadsAndSeeks) {
    ZqMemoryXferBytes bytes;
    EXPECT_EQ(bytes.Write("hello world", 11), 11u);
    EXPECT_EQ(bytes.GetBlock()->capacity, 4096u - 8);
    EXPECT_EQ(bytes.Seek(6, kSeekFromStart), 6u);
    char buffer[16] = {};
    EXPECT_EQ(bytes.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "wor");
    EXPECT_EQ(bytes.GetStreamState(), kStreamStateGood);

    struct Case {
        int64 offset;
        SeekFromWhere from;
        uint64 expected;
    };
    // The order of the rows matters, since each seek starts where the one before ended: 4 is
    // reached from 0, and 8 from 11 by -3. Positions are clipped to 0 and the length, 11. From the
    // end, a positive offset counts backwards, so 2 gives 9, while -2 would pass the end and gives
    // 11.
    const Case cases[] = {
        {100, kSeekFromStart, 11},   {-5, kSeekFromStart, 0},   {4, kSeekFromCurrent, 4},
        {100, kSeekFromCurrent, 11}, {-3, kSeekFromCurrent, 8}, {-100, kSeekFromCurrent, 0},
        {2, kSeekFromEnd, 9},        {50, kSeekFromEnd, 0},     {-2, kSeekFromEnd, 11},
    };
    bytes.Seek(0, kSeekFromStart);
    for (const auto& c : cases)
        EXPECT_EQ(bytes.Seek(c.offset, c.from), c.expected) << c.offset << " from " << c.from;

    // A short read sets the end state; a seek clears it.
    bytes.Seek(9, kSeekFromStart);
    // Only two of the eleven bytes lie beyond position 9. They are still delivered, and the count
    // is how the caller learns that fewer arrived.
    EXPECT_EQ(bytes.Read(buffer, 10), 2u);
    EXPECT_EQ(bytes.GetStreamState(), kStreamStateEOF);
    EXPECT_EQ(bytes.Write("x", 1), 0u);  // no writes until the state is good again
    bytes.Seek(5, kSeekFromStart);
    EXPECT_EQ(bytes.GetStreamState(), kStreamStateGood);
    // Cuts the data at the current position, 5, leaving "hello".
    bytes.SetEndOfStream();
    EXPECT_EQ(Contents(bytes), "hello");
    EXPECT_EQ(bytes.Read(nullptr, 4), 0u);
}

TEST(MemoryXferBytes, ReadOfEmptyBufferReachesTheEnd) {
    ZqMemoryXferBytes bytes;
    char buffer[4];
    // Nothing has been written, so there is nothing to read from; this must end as a normal end of
    // data and not as a failure.
    EXPECT_EQ(bytes.Read(buffer, 4), 0u);
    EXPECT_EQ(bytes.GetStreamState(), kStreamStateEOF);
}

TEST(MemoryXferBytes, AdoptedBlockIsReadOnly) {
    ZqMemoryXferBytes bytes;
    bytes.Write("old", 3);
    // The new block replaces "old" and sends the position, which stood at 3, back to 0.
    bytes.SetBlock(NewMemoryBlock(100, nullptr));
    EXPECT_EQ(bytes.GetPosition(), 0u);
    bytes.Seek(95, kSeekFromStart);
    char buffer[10];
    EXPECT_EQ(bytes.Read(buffer, 10), 5u);
    EXPECT_EQ(bytes.GetStreamState(), kStreamStateEOF);
    bytes.Seek(0, kSeekFromStart);
    EXPECT_EQ(bytes.Write("abc", 3), 0u);
    EXPECT_EQ(bytes.GetStreamState(), kStreamStateFailure);
    bytes.Seek(10, kSeekFromStart);
    // Would cut the data to 10 bytes in a writable stream; here the length has to stay 100.
    bytes.SetEndOfStream();
    EXPECT_EQ(bytes.GetLength(), 100u);
    EXPECT_FALSE(bytes.Reserve(10));
    EXPECT_FALSE(bytes.Replace(0, 1, "z", 1));
    EXPECT_EQ(bytes.GetLength(), 100u);
}

TEST(MemoryXferBytes, ReplaceSplicesAndMovesThePosition) {
    ZqMemoryXferBytes bytes;
    bytes.Write("01234567", 8);
    bytes.Seek(6, kSeekFromStart);
    ASSERT_TRUE(bytes.Replace(3, 2, "abcde", 5));
    // "34" gives way to five characters. Position 6 lay behind the removed range, so it moves by 5
    // - 2 = 3 and still points at the same '6'.
    EXPECT_EQ(Contents(bytes), "012abcde567");
    EXPECT_EQ(bytes.GetPosition(), 9u);

    // A position inside the removed range goes to its start; the range is clipped to the data.
    bytes.Seek(5, kSeekFromStart);
    ASSERT_TRUE(bytes.Replace(4, 100, "XY", 2));
    EXPECT_EQ(Contents(bytes), "012aXY");
    EXPECT_EQ(bytes.GetPosition(), 4u);
    // A start beyond the data is clipped to its end, so this appends.
    ASSERT_TRUE(bytes.Replace(50, 3, "!", 1));
    EXPECT_EQ(Contents(bytes), "012aXY!");

    // A failed growth changes nothing.
    host::testing::FailAllocation(0);
    // 5007 bytes exceed the 4088 that the first write reserved, so an allocation is needed and
    // made to fail.
    EXPECT_FALSE(bytes.Replace(0, 0, nullptr, 5000));
    EXPECT_EQ(bytes.GetStreamState(), kStreamStateFailure);
    EXPECT_EQ(Contents(bytes), "012aXY!");
}

namespace {

// A buffer whose block is lent by its owner, as subclasses arrange.
class LentBlockXferBytes : public ZqMemoryXferBytes {
public:
    explicit LentBlockXferBytes(ZqMemoryBlock* block) {
        fBlock = block;
        // Marks the block as not the stream's to free; here the test's BlockPtr releases it.
        fDoNotFree = 1;
    }
    bool OwnsBlock() const { return !fDoNotFree; }
};

}  // namespace

TEST(MemoryXferBytes, LentBlockIsCopiedBeforeItGrows) {
    // Declared before the stream, so it is destroyed after it and the borrowed pointer stays
    // valid.
    BlockPtr lent(NewMemoryBlock(4, "lent"));
    LentBlockXferBytes bytes(lent.get());
    bytes.Seek(0, kSeekFromEnd);
    EXPECT_EQ(bytes.Write(std::string(1000, 'x').data(), 1000), 1000u);
    // Growing moved the data to a block of the stream's own, which cleared the mark. The lender's
    // block must keep its length and bytes, as the checks below confirm.
    EXPECT_TRUE(bytes.OwnsBlock());
    EXPECT_NE(bytes.GetBlock(), lent.get());
    EXPECT_EQ(Contents(bytes).substr(0, 5), "lentx");
    EXPECT_EQ(lent->length, 4u);
    EXPECT_EQ(std::memcmp(lent->Bytes(), "lent", 4), 0);
}

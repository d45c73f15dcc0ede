/*
 * Manages growable byte blocks whose header, with capacity and length, sits directly before the
 * bytes. ResizeMemoryBlock does the sizing and allocating for the rest. The functions that deal in
 * plain byte pointers step back to the header with BlockOfBytes, so they accept only null or
 * pointers to the start of a block's bytes.
 */
#include "foundation/memory_block.h"

#include <cstring>

#include "host/memory.h"

namespace {

constexpr uint64 kHeaderSize = sizeof(ZqMemoryBlock);
constexpr uint64 kMinimumStep = 256;
constexpr uint64 kLargeBlock = 0x100000;

// The allocation size for n bytes in steps of `step`, leaving at least the header and some
// room to grow; 0 when it does not fit in 32 bits.
uint64 AllocationSize(uint64 n, uint64 step) {
    // The result always exceeds n plus the header: with a step of 256, a sum of 255 gives 256 and
    // a sum of 256 gives 512.
    const uint64 size = (n + step + kHeaderSize) / step * step;
    return size > 0xFFFFFFFFu ? 0 : size;
}

ZqMemoryBlock* BlockOfBytes(void* bytes) { return bytes ? static_cast<ZqMemoryBlock*>(bytes) - 1 : nullptr; }

}  // namespace

bool ResizeMemoryBlock(ZqMemoryBlock*& block, uint64 n, uint32 granularity) {
    if (n > kZqMemoryBlockMaxLength)
        return false;
    uint64 step = granularity <= kMinimumStep ? kMinimumStep : granularity;
    // Shrinking keeps the memory. A capacity equal to n still grows, so a spare byte remains.
    if (block && block->capacity > n) {
        block->length = static_cast<uint32>(n);
        return true;
    }
    // From 1 MiB on, an existing block grows in 1 MiB steps whatever the granularity.
    if (block && n >= kLargeBlock)
        step = kLargeBlock;
    const uint64 size = AllocationSize(n, step);
    if (size == 0)
        return false;
    void* memory = block ? K2Memory::RTLCompatibleReallocDelegate(block, size)
                         : K2Memory::RTLCompatibleMallocDelegate(size);
    if (!memory)
        return false;
    block = static_cast<ZqMemoryBlock*>(memory);
    block->capacity = static_cast<uint32>(size - kHeaderSize);
    block->length = static_cast<uint32>(n);
    return true;
}

ZqMemoryBlock* NewMemoryBlock(uint64 n, const void* source) {
    ZqMemoryBlock* block = nullptr;
    if (!ResizeMemoryBlock(block, n, 256))
        return nullptr;
    if (source && n > 0)
        std::memcpy(block->Bytes(), source, n);
    return block;
}

void FreeMemoryBlock(ZqMemoryBlock* block) { K2Memory::RTLCompatibleFreeDelegate(block); }

void* MemoryBlockAlloc(uint64 n) {
    ZqMemoryBlock* block = NewMemoryBlock(n, nullptr);
    return block ? block->Bytes() : nullptr;
}

// Null bytes start a new block. The bytes may move, so after success only the returned pointer may
// be used.
void* MemoryBlockRealloc(void* bytes, uint64 n) {
    ZqMemoryBlock* block = BlockOfBytes(bytes);
    if (!ResizeMemoryBlock(block, n, 256))
        return nullptr;
    return block->Bytes();
}

void MemoryBlockFree(void* bytes) { FreeMemoryBlock(BlockOfBytes(bytes)); }

#pragma once
// A growable byte block with its capacity and length in a small header, allocated as one piece
// through the host allocator. Growth goes in steps so that appending stays cheap: at least 256
// bytes, the caller's granularity when larger, and whole MiB once a block reaches 1 MiB.

#include "host/ids.h"

struct ZqMemoryBlock {
    uint32 capacity;  // bytes after the header
    uint32 length;    // bytes in use, at most the capacity

    uint8* Bytes() { return reinterpret_cast<uint8*>(this + 1); }
    const uint8* Bytes() const { return reinterpret_cast<const uint8*>(this + 1); }
};

// The largest length a block may have.
constexpr uint32 kZqMemoryBlockMaxLength = 0xFFFFFFFD;

// A block of length n (granularity 256) holding n bytes copied from the source when it is not
// null; null when the allocation fails or n is too large.
ZqMemoryBlock* NewMemoryBlock(uint64 n, const void* source);

// Sets the block's length to n, allocating a missing block and reallocating one that is too
// small; a smaller length never gives memory back. False (the block unchanged) when n exceeds
// kZqMemoryBlockMaxLength, the allocation size does not fit in 32 bits or the allocation fails.
bool ResizeMemoryBlock(ZqMemoryBlock*& block, uint64 n, uint32 granularity);

// Null is allowed.
void FreeMemoryBlock(ZqMemoryBlock* block);

// The C allocator's contract over memory blocks, for code that takes an allocator: the pointers
// are the bytes of a block. A null pointer given to the realloc form allocates.
void* MemoryBlockAlloc(uint64 n);
void* MemoryBlockRealloc(void* bytes, uint64 n);
void MemoryBlockFree(void* bytes);

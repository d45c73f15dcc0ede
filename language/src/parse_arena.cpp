/*
 * Hands out zeroed memory for a run from a table of blocks and releases it all at once. Requests
 * up to kArenaBlockSize are cut from shared blocks that fill the table from the bottom, while
 * larger ones get a block of their own. meminit must succeed first, since memalloc answers null
 * without a table. Pointers handed out stay good until memfreeall, except one that memgrow has
 * moved.
 */
#include "language/parse_arena.h"

#include <cstring>

#include "foundation/alert_handler.h"
#include "host/memory.h"
#include "language_run_state.h"

namespace {

constexpr std::size_t kInitialEntries = 256;
constexpr std::size_t kAlignment = 8;
constexpr std::size_t kLargestRequest = 0x7FFFFFFF;

void* AllocateZeroed(std::size_t size) {
    void* block = K2Memory::RTLCompatibleMallocDelegate(size);
    if (block)
        std::memset(block, 0, size);
    return block;
}

// Entries keep their index and the new ones are zeroed, a null base marking a free entry. Going
// from 256 to 512, large blocks near 255 end up mid-table, and the next one takes 511. The table
// may move, so take references to entries only after this call.
bool DoubleTable(ParseArena& arena) {
    const std::size_t count = arena.entryCount * 2;
    void* table = K2Memory::RTLCompatibleReallocDelegate(arena.entries, count * sizeof(ArenaEntry));
    if (!table)
        return false;
    arena.entries = static_cast<ArenaEntry*>(table);
    std::memset(arena.entries + arena.entryCount, 0, (count - arena.entryCount) * sizeof(ArenaEntry));
    arena.entryCount = count;
    return true;
}

// Large blocks fill the table from the top, so small requests meet them only at the end of
// their walk, where the zero remaining count makes them skip the entry.
void* AllocateLarge(ParseArena& arena, std::size_t size) {
    std::size_t index = arena.entryCount;
    while (index > arena.current && arena.entries[index - 1].base)
        --index;
    // No entry from current upward is free. After doubling, the last entry is certain to be.
    if (index == arena.current) {
        if (!DoubleTable(arena))
            return nullptr;
        index = arena.entryCount;
    }
    ArenaEntry& entry = arena.entries[index - 1];
    entry.base = static_cast<uint8*>(AllocateZeroed(size));
    if (!entry.base)
        return nullptr;
    entry.next = entry.base + size;
    entry.remaining = 0;
    return entry.base;
}

void* AllocateSmall(ParseArena& arena, std::size_t size) {
    // Rounds up to a multiple of 8, so 13 becomes 16 and the next piece starts aligned.
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    for (;;) {
        if (arena.current == arena.entryCount && !DoubleTable(arena))
            return nullptr;
        const ArenaEntry& entry = arena.entries[arena.current];
        // Stops at a block with enough room or at a free entry, which gets its block below.
        if (!entry.base || entry.remaining >= size)
            break;
        ++arena.current;  // the rest of this block is abandoned
    }
    ArenaEntry& entry = arena.entries[arena.current];
    if (!entry.base) {
        entry.base = static_cast<uint8*>(AllocateZeroed(kArenaBlockSize));
        if (!entry.base)
            return nullptr;
        entry.next = entry.base;
        entry.remaining = kArenaBlockSize;
    }
    uint8* memory = entry.next;
    entry.next += size;
    entry.remaining -= static_cast<uint32>(size);
    return memory;
}

// Searches from the top, where large blocks are placed. The first piece of a shared block has the
// same address as its base, so ask only for memory larger than kArenaBlockSize.
ArenaEntry* FindBlockOfItsOwn(const ParseArena& arena, const void* memory) {
    for (std::size_t i = arena.entryCount; i > 0; --i) {
        if (arena.entries[i - 1].base == memory)
            return &arena.entries[i - 1];
    }
    return nullptr;
}

}  // namespace

int32 meminit() {
    memfreeall();
    ParseArena& arena = CurrentRun().arena;
    arena.entries = static_cast<ArenaEntry*>(AllocateZeroed(kInitialEntries * sizeof(ArenaEntry)));
    if (!arena.entries)
        return -1;
    arena.entryCount = kInitialEntries;
    arena.current = 0;
    ArenaEntry& first = arena.entries[0];
    first.base = static_cast<uint8*>(AllocateZeroed(kArenaBlockSize));
    if (!first.base) {
        // Drops the table too, so that memalloc refuses requests after a failed start.
        memfreeall();
        return -1;
    }
    first.next = first.base;
    first.remaining = kArenaBlockSize;
    return 0;
}

void* memalloc(std::size_t size) {
    if (size >= kLargestRequest) {
        PostInternalError("memalloc");
        return nullptr;
    }
    ParseArena& arena = CurrentRun().arena;
    if (!arena.entries)
        return nullptr;
    if (size == 0)
        size = 1;  // every allocation is distinct
    return size > kArenaBlockSize ? AllocateLarge(arena, size) : AllocateSmall(arena, size);
}

void* memgrow(void* memory, std::size_t oldSize, std::size_t newSize) {
    if (oldSize >= newSize)
        return memory;
    if (newSize >= kLargestRequest) {
        PostInternalError("memalloc");
        return nullptr;
    }
    // Memory larger than a shared block is resized through its entry. Anything smaller is copied
    // to a new place, and the old piece stays unused until memfreeall.
    ArenaEntry* own = oldSize > kArenaBlockSize ? FindBlockOfItsOwn(CurrentRun().arena, memory) : nullptr;
    if (!own) {
        void* grown = memalloc(newSize);
        if (grown && oldSize > 0)
            std::memcpy(grown, memory, oldSize);
        return grown;
    }
    auto* block = static_cast<uint8*>(K2Memory::RTLCompatibleReallocDelegate(own->base, newSize));
    if (!block)
        return nullptr;
    // Resizing does not clear the added bytes; this keeps them zero, as memalloc's are.
    std::memset(block + oldSize, 0, newSize - oldSize);
    // The entry must follow the block, or memfreeall would free the old address and the next
    // memgrow would not find it.
    own->base = block;
    own->next = block + newSize;
    own->remaining = 0;
    return block;
}

void memfreeall() {
    ParseArena& arena = CurrentRun().arena;
    for (std::size_t i = 0; i < arena.entryCount; ++i)
        K2Memory::RTLCompatibleFreeDelegate(arena.entries[i].base);
    K2Memory::RTLCompatibleFreeDelegate(arena.entries);
    // With no entries and a zero count, a second call has nothing left to walk.
    arena.entries = nullptr;
    arena.entryCount = 0;
    arena.current = 0;
}

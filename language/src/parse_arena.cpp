#include "language/parse_arena.h"

#include <cstring>

#include "foundation/alert_handler.h"
#include "host/memory.h"

namespace {

struct ArenaEntry {
    uint8* base;       // null: the entry is free
    uint8* next;       // the next free byte
    uint32 remaining;  // bytes left after next; 0 for a block of its own
};

constexpr std::size_t kInitialEntries = 256;
constexpr std::size_t kAlignment = 8;
constexpr std::size_t kLargestRequest = 0x7FFFFFFF;

ArenaEntry* gEntries = nullptr;
std::size_t gEntryCount = 0;
std::size_t gCurrent = 0;  // small requests are served from here on; it only moves forward

void* AllocateZeroed(std::size_t size) {
    void* block = K2Memory::RTLCompatibleMallocDelegate(size);
    if (block)
        std::memset(block, 0, size);
    return block;
}

bool DoubleTable() {
    const std::size_t count = gEntryCount * 2;
    void* table = K2Memory::RTLCompatibleReallocDelegate(gEntries, count * sizeof(ArenaEntry));
    if (!table)
        return false;
    gEntries = static_cast<ArenaEntry*>(table);
    std::memset(gEntries + gEntryCount, 0, (count - gEntryCount) * sizeof(ArenaEntry));
    gEntryCount = count;
    return true;
}

// Large blocks fill the table from the top, so small requests meet them only at the end of
// their walk, where the zero remaining count makes them skip the entry.
void* AllocateLarge(std::size_t size) {
    std::size_t index = gEntryCount;
    while (index > gCurrent && gEntries[index - 1].base)
        --index;
    if (index == gCurrent) {
        if (!DoubleTable())
            return nullptr;
        index = gEntryCount;
    }
    ArenaEntry& entry = gEntries[index - 1];
    entry.base = static_cast<uint8*>(AllocateZeroed(size));
    if (!entry.base)
        return nullptr;
    entry.next = entry.base + size;
    entry.remaining = 0;
    return entry.base;
}

void* AllocateSmall(std::size_t size) {
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    for (;;) {
        if (gCurrent == gEntryCount && !DoubleTable())
            return nullptr;
        const ArenaEntry& entry = gEntries[gCurrent];
        if (!entry.base || entry.remaining >= size)
            break;
        ++gCurrent;  // the rest of this block is abandoned
    }
    ArenaEntry& entry = gEntries[gCurrent];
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

ArenaEntry* FindBlockOfItsOwn(const void* memory) {
    for (std::size_t i = gEntryCount; i > 0; --i) {
        if (gEntries[i - 1].base == memory)
            return &gEntries[i - 1];
    }
    return nullptr;
}

}  // namespace

int32 meminit() {
    memfreeall();
    gEntries = static_cast<ArenaEntry*>(AllocateZeroed(kInitialEntries * sizeof(ArenaEntry)));
    if (!gEntries)
        return -1;
    gEntryCount = kInitialEntries;
    gCurrent = 0;
    ArenaEntry& first = gEntries[0];
    first.base = static_cast<uint8*>(AllocateZeroed(kArenaBlockSize));
    if (!first.base) {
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
    if (!gEntries)
        return nullptr;
    if (size == 0)
        size = 1;  // every allocation is distinct
    return size > kArenaBlockSize ? AllocateLarge(size) : AllocateSmall(size);
}

void* memgrow(void* memory, std::size_t oldSize, std::size_t newSize) {
    if (oldSize >= newSize)
        return memory;
    if (newSize >= kLargestRequest) {
        PostInternalError("memalloc");
        return nullptr;
    }
    ArenaEntry* own = oldSize > kArenaBlockSize ? FindBlockOfItsOwn(memory) : nullptr;
    if (!own) {
        void* grown = memalloc(newSize);
        if (grown && oldSize > 0)
            std::memcpy(grown, memory, oldSize);
        return grown;
    }
    auto* block = static_cast<uint8*>(K2Memory::RTLCompatibleReallocDelegate(own->base, newSize));
    if (!block)
        return nullptr;
    std::memset(block + oldSize, 0, newSize - oldSize);
    own->base = block;
    own->next = block + newSize;
    own->remaining = 0;
    return block;
}

void memfreeall() {
    for (std::size_t i = 0; i < gEntryCount; ++i)
        K2Memory::RTLCompatibleFreeDelegate(gEntries[i].base);
    K2Memory::RTLCompatibleFreeDelegate(gEntries);
    gEntries = nullptr;
    gEntryCount = 0;
    gCurrent = 0;
}

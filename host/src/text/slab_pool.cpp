/*
 * Hands out slots of one size, cut from slabs mapped with huge pages requested. Take uses the
 * first slab with room, and maps another only when all are full; Give finds a slot's slab by its
 * address and unmaps the slab once its last slot is back. The slabs stay sorted by base address
 * for that search, and every slab before fFirstRoom is full. Map and SlabOf rely on the caller
 * holding the mutex.
 */
#include "host/slab_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define HOST_SLAB_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_SLAB_POOL_ASAN 1
#endif
#endif

#ifdef HOST_SLAB_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace host {
namespace {

// Under AddressSanitizer every byte of a slab but the used part of a taken slot is poisoned, so
// that reading or writing past a slot's use, or a slot given back, is reported as on the heap.
void Poison([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t bytes) {
#ifdef HOST_SLAB_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(at, bytes);
#endif
}

void Unpoison([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t bytes) {
#ifdef HOST_SLAB_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#endif
}

void Unmap(char* base, std::size_t bytes) {
    // Memory unmapped here may be mapped again by anyone: it must not stay poisoned.
    Unpoison(base, bytes);
    munmap(base, bytes);
}

}  // namespace

// The stride rounds the slot size up to the strictest alignment: with an alignment of 16, slots of
// 20 bytes stand 32 apart.
SlabPool::SlabPool(std::size_t slotBytes)
    : fSlotBytes(std::clamp<std::size_t>(slotBytes, 1, kSlabBytes)),
      fStride((fSlotBytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
              alignof(std::max_align_t)),
      fSlotsPerSlab(std::max<std::size_t>(kSlabBytes / fStride, 1)) {}

SlabPool::~SlabPool() {
    for (const Slab& slab : fSlabs)
        Unmap(slab.base, kSlabBytes);
}

void* SlabPool::Take(std::size_t bytes) {
    const std::lock_guard lock(fMutex);
    while (fFirstRoom < fSlabs.size() && fSlabs[fFirstRoom].taken == fSlotsPerSlab)
        ++fFirstRoom;
    Slab* slab = fFirstRoom < fSlabs.size() ? &fSlabs[fFirstRoom] : Map();
    if (slab == nullptr)
        return nullptr;
    // Slots from `fresh` on were never handed out. Returned ones are used first, the latest first.
    std::size_t index = slab->fresh;
    if (slab->returned.empty()) {
        ++slab->fresh;
    } else {
        index = slab->returned.back();
        slab->returned.pop_back();
    }
    ++slab->taken;
    char* slot = slab->base + index * fStride;
    Unpoison(slot, std::min(bytes, fSlotBytes));
    return slot;
}

bool SlabPool::Give(void* slot) {
    const std::lock_guard lock(fMutex);
    const auto slab = SlabOf(slot);
    if (slab == fSlabs.end())
        return false;
    // The pointer must be the slot's start as Take gave it, since the division below turns the
    // offset back into the slot's index.
    const auto offset = static_cast<std::size_t>(static_cast<char*>(slot) - slab->base);
    Poison(slot, fSlotBytes);
    // Taken before the erase, which makes the iterator invalid.
    const auto at = static_cast<std::size_t>(slab - fSlabs.begin());
    if (--slab->taken == 0) {
        Unmap(slab->base, kSlabBytes);
        fSlabs.erase(slab);
    } else {
        slab->returned.push_back(offset / fStride);
    }
    fFirstRoom = std::min(fFirstRoom, at);
    return true;
}

SlabPool::Usage SlabPool::InUse() const {
    const std::lock_guard lock(fMutex);
    Usage usage;
    usage.slabs = fSlabs.size();
    for (const Slab& slab : fSlabs)
        usage.slots += slab.taken;
    return usage;
}

SlabPool::Slab* SlabPool::Map() {
    if (fUnavailable)
        return nullptr;
    // Twice the size mapped, then trimmed to the one aligned slab inside, which huge pages can
    // back whole.
    void* mapped = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // The mask needs a slab size that is a power of two. With slabs of 0x10000 bytes and a mapping
    // at 0x54000, the slab starts at 0x60000; 0xC000 bytes are cut before it and 0x4000 after.
    const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~(std::uintptr_t{kSlabBytes} - 1);
    char* base = static_cast<char*>(mapped) + (aligned - start);
    if (aligned > start)
        munmap(mapped, aligned - start);
    munmap(base + kSlabBytes, kSlabBytes - (aligned - start));
    if (madvise(base, kSlabBytes, MADV_HUGEPAGE) != 0) {
        // Without huge pages a slab saves nothing over the heap's own memory.
        munmap(base, kSlabBytes);
        // This stops later attempts for good, whereas a failed mmap above is tried again at the
        // next Take.
        fUnavailable = true;
        return nullptr;
    }
    Poison(base, kSlabBytes);
    const auto at =
        std::upper_bound(fSlabs.begin(), fSlabs.end(), base,
                         [](const char* address, const Slab& slab) { return address < slab.base; });
    fFirstRoom = static_cast<std::size_t>(at - fSlabs.begin());
    Slab slab;
    slab.base = base;
    return &*fSlabs.insert(at, std::move(slab));
}

std::vector<SlabPool::Slab>::iterator SlabPool::SlabOf(const void* address) {
    const auto base = reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(address) &
                                                    ~(std::uintptr_t{kSlabBytes} - 1));
    const auto at = std::lower_bound(fSlabs.begin(), fSlabs.end(), base,
                                     [](const Slab& slab, const char* key) { return slab.base < key; });
    // The search may stop at a higher slab when the address belongs to none, so the base must
    // match exactly.
    return at != fSlabs.end() && at->base == base ? at : fSlabs.end();
}

}  // namespace host

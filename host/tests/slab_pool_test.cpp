#include "host/slab_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define SLAB_POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLAB_POOL_TEST_ASAN 1
#endif
#endif

#ifdef SLAB_POOL_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

using host::SlabPool;

// Slots of 100 KiB: twenty to a slab, so that a few dozen reach across slabs.
constexpr std::size_t kSlot = 100 * 1024;

const char* SlabOf(const void* slot) {
    return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(slot) &
                                         ~(SlabPool::kSlabBytes - 1));
}

void Fill(void* slot, std::size_t bytes, unsigned char mark) { std::memset(slot, mark, bytes); }

bool Holds(const void* slot, std::size_t bytes, unsigned char mark) {
    const auto* at = static_cast<const unsigned char*>(slot);
    for (std::size_t n = 0; n < bytes; ++n) {
        if (at[n] != mark)
            return false;
    }
    return true;
}

void ExpectInUse(const SlabPool& pool, std::size_t slabs, std::size_t slots, const char* when) {
    const SlabPool::Usage usage = pool.InUse();
    EXPECT_EQ(usage.slabs, slabs) << when;
    EXPECT_EQ(usage.slots, slots) << when;
}

TEST(SlabPool, HandsOutSlotsApartAndUnmapsEachSlabOnceItsSlotsAreBack) {
    SlabPool pool(kSlot);
    ASSERT_EQ(pool.SlotsPerSlab(), 20u);
    std::vector<void*> slots;
    for (int n = 0; n < 45; ++n) {
        void* slot = pool.Take(kSlot);
        if (slot == nullptr)
            GTEST_SKIP() << "this system maps no slabs of huge pages";
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % alignof(std::max_align_t), 0u);
        Fill(slot, kSlot, static_cast<unsigned char>(n));
        slots.push_back(slot);
    }
    ExpectInUse(pool, 3, 45, "taken");
    std::map<const char*, std::vector<int>> bySlab;
    for (int n = 0; n < 45; ++n) {
        EXPECT_TRUE(Holds(slots[n], kSlot, static_cast<unsigned char>(n))) << "slot " << n;
        bySlab[SlabOf(slots[n])].push_back(n);
    }
    ASSERT_EQ(bySlab.size(), 3u);

    // Memory of no slab of the pool is refused and left alone.
    std::vector<char> heap(kSlot);
    EXPECT_FALSE(pool.Give(heap.data()));
    ExpectInUse(pool, 3, 45, "refused");

    // A slab goes when its last slot does, and only then; the others keep their contents.
    const std::vector<int> first = bySlab.begin()->second;
    for (std::size_t n = 0; n + 1 < first.size(); ++n)
        ASSERT_TRUE(pool.Give(slots[first[n]]));
    ExpectInUse(pool, 3, 45 - first.size() + 1, "all but one given back");
    ASSERT_TRUE(pool.Give(slots[first.back()]));
    ExpectInUse(pool, 2, 45 - first.size(), "a slab given back");
    for (const auto& [slab, numbers] : bySlab) {
        if (slab == bySlab.begin()->first)
            continue;
        for (int n : numbers) {
            EXPECT_TRUE(Holds(slots[n], kSlot, static_cast<unsigned char>(n))) << "slot " << n;
            ASSERT_TRUE(pool.Give(slots[n]));
        }
    }
    ExpectInUse(pool, 0, 0, "all given back");
}

// Slots given back are handed out again, from the slab lowest in memory first, so that the
// slabs higher up are the ones that empty and go.
TEST(SlabPool, HandsOutGivenBackSlotsLowestSlabFirst) {
    SlabPool pool(kSlot);
    std::vector<void*> slots;
    for (int n = 0; n < 40; ++n) {
        slots.push_back(pool.Take(kSlot));
        if (slots.back() == nullptr)
            GTEST_SKIP() << "this system maps no slabs of huge pages";
    }
    ExpectInUse(pool, 2, 40, "two full slabs");
    std::sort(slots.begin(), slots.end());
    ASSERT_NE(SlabOf(slots[19]), SlabOf(slots[20]));
    void* const low = slots[7];
    void* const high[] = {slots[23], slots[35]};
    ASSERT_TRUE(pool.Give(high[0]));
    EXPECT_EQ(pool.Take(kSlot), high[0]);
    ASSERT_TRUE(pool.Give(high[1]));
    ASSERT_TRUE(pool.Give(low));
    EXPECT_EQ(pool.Take(kSlot), low);
    EXPECT_EQ(pool.Take(kSlot), high[1]);
    ExpectInUse(pool, 2, 40, "given back and taken again");
    // With no slot free, a fresh slab.
    void* fresh = pool.Take(kSlot);
    ASSERT_NE(fresh, nullptr);
    ExpectInUse(pool, 3, 41, "a fresh slab");
    slots.push_back(fresh);
    for (void* slot : slots)
        ASSERT_TRUE(pool.Give(slot));
    ExpectInUse(pool, 0, 0, "all given back");
}

TEST(SlabPool, KeepsSlotsApartAcrossThreads) {
    SlabPool pool(8208);
    constexpr int kThreads = 4;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &faults, t] {
            // Each thread keeps up to 300 slots (more than a slab) marked as its own, gives back
            // the oldest ones as it goes, and checks every slot before giving it back.
            const auto mark = static_cast<unsigned char>(0x40 + t);
            std::vector<void*> held;
            for (int n = 0; n < 3000; ++n) {
                void* slot = pool.Take(pool.SlotBytes());
                if (slot == nullptr)
                    return;
                Fill(slot, pool.SlotBytes(), mark);
                held.push_back(slot);
                if (held.size() < 300 && n % 7 != 0)
                    continue;
                for (int k = 0; k < 2 && !held.empty(); ++k) {
                    faults[t] += !Holds(held.front(), pool.SlotBytes(), mark);
                    faults[t] += !pool.Give(held.front());
                    held.erase(held.begin());
                }
            }
            for (void* slot : held) {
                faults[t] += !Holds(slot, pool.SlotBytes(), mark);
                faults[t] += !pool.Give(slot);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[t], 0) << "thread " << t;
    ExpectInUse(pool, 0, 0, "all given back");
}

#ifdef SLAB_POOL_TEST_ASAN
// What a slot does not use, and a slot given back, are poisoned, so that an overrun into them
// is reported.
TEST(SlabPool, PoisonsWhatNoTakenSlotUses) {
    SlabPool pool(8208);
    char* slot = static_cast<char*>(pool.Take(8194));
    if (slot == nullptr)
        GTEST_SKIP() << "this system maps no slabs of huge pages";
    char* next = static_cast<char*>(pool.Take(8194));
    EXPECT_FALSE(__asan_address_is_poisoned(slot));
    EXPECT_FALSE(__asan_address_is_poisoned(slot + 8193));
    EXPECT_TRUE(__asan_address_is_poisoned(slot + 8194));
    EXPECT_TRUE(__asan_address_is_poisoned(next + 8194));
    EXPECT_TRUE(__asan_address_is_poisoned(next + 2 * 8208));
    ASSERT_TRUE(pool.Give(slot));
    EXPECT_TRUE(__asan_address_is_poisoned(slot));
    EXPECT_FALSE(__asan_address_is_poisoned(next));
    ASSERT_TRUE(pool.Give(next));
    // The slab is unmapped: its memory is no longer poisoned for whoever maps it next.
    EXPECT_FALSE(__asan_address_is_poisoned(next));
}
#endif

}  // namespace

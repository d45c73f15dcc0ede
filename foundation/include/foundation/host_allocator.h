#pragma once
// A standard allocator over the host's allocator, so that Corvel's strings and containers take
// their memory where the host expects it (and where tests can make it fail).

#include <cstddef>
#include <limits>
#include <new>

#include "host/memory.h"

template <class T>
class ZqHostAllocator {
public:
    using value_type = T;

    ZqHostAllocator() noexcept = default;
    template <class U>
    ZqHostAllocator(const ZqHostAllocator<U>&) noexcept {}

    // Throws std::bad_alloc when the host has no memory to give.
    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t),
                      "the host allocator aligns for max_align_t only");
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(K2Memory::RTLCompatibleNewDelegate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t) noexcept { K2Memory::RTLCompatibleDeleteDelegate(block); }

    // Every instance draws on the one host allocator, so any one frees what another gave.
    friend bool operator==(const ZqHostAllocator&, const ZqHostAllocator&) noexcept { return true; }
};

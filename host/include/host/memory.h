#pragma once
// The host's allocator. Everything Corvel allocates through the host goes through this one
// seam, so tests can make any allocation fail (host/testing/faults.h).

#include <cstddef>

namespace K2Memory {

// operator new and delete compatible: the new delegate throws std::bad_alloc on failure.
void* RTLCompatibleNewDelegate(std::size_t size);
void RTLCompatibleDeleteDelegate(void* block) noexcept;

// malloc, realloc and free compatible: failure answers null and leaves the block alone.
void* RTLCompatibleMallocDelegate(std::size_t size) noexcept;
void* RTLCompatibleReallocDelegate(void* block, std::size_t size) noexcept;
void RTLCompatibleFreeDelegate(void* block) noexcept;

}  // namespace K2Memory

#include <new>

// A standard-library allocator over the host's allocator, for containers whose storage must
// come from the host like every other allocation of Corvel's.
template <class T>
class K2Allocator {
public:
    using value_type = T;

    K2Allocator() noexcept = default;
    template <class U>
    K2Allocator(const K2Allocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(K2Memory::RTLCompatibleNewDelegate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t) noexcept { K2Memory::RTLCompatibleDeleteDelegate(block); }

    template <class U>
    friend bool operator==(const K2Allocator&, const K2Allocator<U>&) noexcept {
        return true;
    }
};

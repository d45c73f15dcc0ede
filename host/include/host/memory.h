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

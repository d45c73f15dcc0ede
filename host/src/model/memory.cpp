/*
 * Allocates through malloc and realloc, after AllocationShouldFail has had the chance to make the
 * request fail: the new form then throws, the others return null.
 */
#include "host/memory.h"

#include <cstdlib>
#include <new>

#include "allocation_faults.h"

namespace K2Memory {

void* RTLCompatibleNewDelegate(std::size_t size) {
    if (host::AllocationShouldFail())
        throw std::bad_alloc();
    // Asking for 0 bytes takes 1, so null can only mean failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void RTLCompatibleDeleteDelegate(void* block) noexcept { std::free(block); }

void* RTLCompatibleMallocDelegate(std::size_t size) noexcept {
    if (host::AllocationShouldFail())
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* RTLCompatibleReallocDelegate(void* block, std::size_t size) noexcept {
    // On failure the old block stays allocated and still belongs to the caller.
    if (host::AllocationShouldFail())
        return nullptr;
    return std::realloc(block, size == 0 ? 1 : size);
}

void RTLCompatibleFreeDelegate(void* block) noexcept { std::free(block); }

}  // namespace K2Memory

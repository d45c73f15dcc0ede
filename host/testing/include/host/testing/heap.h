#pragma once
// The bytes the process's heap holds in use right now, so that a test can bound what reading
// an input costs: the sanitizers' own count under AddressSanitizer, else the C library's.

#include <cstddef>

namespace host::testing {

std::size_t HeapBytesInUse();

}  // namespace host::testing

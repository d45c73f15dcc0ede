#include "host/testing/heap.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define HOST_TESTING_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_TESTING_ASAN 1
#endif
#endif

#ifdef HOST_TESTING_ASAN
// The sanitizer runtime's count of bytes allocated and not freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace host::testing {

std::size_t HeapBytesInUse() {
#ifdef HOST_TESTING_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace host::testing

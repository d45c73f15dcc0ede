/*
 * Counts calls down to the one a test chose to fail; any negative count means that nothing is
 * armed.
 */
#include <atomic>

#include "allocation_faults.h"
#include "host/testing/faults.h"

namespace host {
namespace {
std::atomic<std::int64_t> gAllocationsBeforeFailure{-1};
}

bool AllocationShouldFail() noexcept {
    std::int64_t left = gAllocationsBeforeFailure.load();
    while (left >= 0) {
        // Armed with 2, two calls return false and the third swaps 0 for -1 and returns true, for
        // one caller only even across threads.
        if (gAllocationsBeforeFailure.compare_exchange_weak(left, left - 1))
            return left == 0;
    }
    return false;
}

namespace testing {

void FailAllocation(std::int64_t afterCount) { gAllocationsBeforeFailure = afterCount; }
void ClearAllocationFailure() { gAllocationsBeforeFailure = -1; }

}  // namespace testing
}  // namespace host

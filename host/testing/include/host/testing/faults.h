#pragma once
// Failure on demand: what tests switch on to see how Corvel copes. The host program never
// calls these; their state lives in the host library itself.

#include <cstdint>

namespace host::testing {

// The allocation after `afterCount` further successful ones fails (once); -1 switches it off.
void FailAllocation(std::int64_t afterCount);
void ClearAllocationFailure();

}  // namespace host::testing

namespace host::testing {

// While set, CFNumberFormatterCreate answers null.
void FailNumberFormatterCreation(bool fail);

}  // namespace host::testing

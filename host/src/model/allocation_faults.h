#pragma once

namespace host {

// True when the allocation being made is the one a test asked to fail.
bool AllocationShouldFail() noexcept;

}  // namespace host

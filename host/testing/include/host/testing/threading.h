#pragma once
// Thread-local storage as tests see it.

namespace host::testing {

// Sets the calling thread's value under every live key back to null, as a new thread has it.
// The values are forgotten, not freed.
void ClearThreadLocalValues();

}  // namespace host::testing

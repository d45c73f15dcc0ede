#pragma once
// Every set of the global error code, in order, so that a clear to 0 is observable too.

#include <vector>

#include "host/ids.h"

namespace host::testing {

const std::vector<ErrorCode>& GlobalErrorLog();
// The code back to 0 and the log empty.
void ResetGlobalError();

}  // namespace host::testing

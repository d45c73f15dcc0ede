#pragma once
// How the stand-in's hyperlink utilities answer what it does not model.

#include <functional>

#include "host/database.h"

namespace host::testing {
// What the hyperlink utilities answer to method 43 (the stand-in keeps no page destinations);
// unset, they answer kFailure. The reset between tests clears it.
void SetPageDestinationHandler(std::function<ErrorCode(UID destination, UID page)> handler);
}  // namespace host::testing

#pragma once
// Sets the largest coordinates the layout accepts; the reset between tests restores 15552 pt.

#include "host/geometry.h"

namespace host::testing {
void SetMaxCoordinates(PMReal horizontal, PMReal vertical);
}  // namespace host::testing

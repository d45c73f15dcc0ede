#pragma once
// Makes the graphic-attribute utility's reads fail; the reset between tests clears it.

#include "host/ids.h"

namespace host::testing {
// Every later read of the class through the utility (5849) fails; ClassID{} makes every read fail.
void FailGraphicAttributeRead(ClassID cls);
void ClearGraphicAttributeReadFailures();
}  // namespace host::testing

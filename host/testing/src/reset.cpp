#include "host/testing/reset.h"

#include "host/core_foundation.h"
#include "host/testing/faults.h"

namespace host::testing {

void ResetStandIn() {
    ClearAllocationFailure();
    FailNumberFormatterCreation(false);
    SetLocaleNumberSeparators(NumberSeparators{});
}

}  // namespace host::testing

#include "host/testing/reset.h"

#include "host/core_foundation.h"
#include "host/testing/faults.h"
#include "host/testing/object_model.h"

namespace host::testing {

void ResetStandIn() {
    ClearAllocationFailure();
    FailNumberFormatterCreation(false);
    SetLocaleNumberSeparators(NumberSeparators{});
    ResetObjectModel();
}

}  // namespace host::testing

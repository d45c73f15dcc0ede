#pragma once
// The command faults that tests inject, as CmdUtils sees them. Each call counts one occurrence.

#include "host/ids.h"

namespace host {

bool CommandCreationFails(ClassID cls);
// The code an injected failure sets, or kSuccess.
ErrorCode InjectedCommandFailure(ClassID cls);

}  // namespace host

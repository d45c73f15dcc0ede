#pragma once

namespace host::testing {

// Puts the stand-in back as a new process has it: no injected faults, default settings.
// Every module that tests can change adds its own reset here.
void ResetStandIn();

}  // namespace host::testing

#pragma once
// Shaping and checking the object model from tests.

#include "host/database.h"

namespace host::testing {

// Objects alive in the process (in databases or not); the test main checks that a test ends
// with no more than it started with.
int64 LiveBossCount();
// How many times an object of a database was asked for an interface by UID since the process
// started: what a test compares before and after to bound the lookups of an operation.
int64 InstantiationCount();
// Adds (on) or hides (off) one interface on one object.
void SetHasInterface(const UIDRef& ref, PMIID iid, bool on);
// Adds (on) or hides (off) one interface on the session, until the reset ends the session.
void SetSessionHasInterface(PMIID iid, bool on);
// The utilities object answers `iid` with `impl` from its next first use of `iid`.
void ReplaceUtility(PMIID iid, ImplementationID impl);
// Ends the session, the utilities object and open sequences; unloads every loaded plug-in (the
// last loaded first) and withdraws every other implementation, class, add-in and service that
// was not the host's own; clears the journal, the faults and the global error code.
void ResetObjectModel();

}  // namespace host::testing

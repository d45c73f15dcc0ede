#pragma once
// Object-model state shared by the host's own sources: live objects, for the leak check, and
// the marker implementation that answers interfaces a test adds to one object.

#include "host/ids.h"

namespace host {

// Implementation with no methods of its own, for SetHasInterface(iid, on).
constexpr ImplementationID kMarkerImpl{kHostPrefix + 0x0001};
// What every object answers: 304 and 306.
constexpr ImplementationID kPMPersistImpl{kHostPrefix + 0x0002};
constexpr ImplementationID kImplementationIDsImpl{kHostPrefix + 0x0003};

void NoteBossMade();
void NoteBossDeleted();
int64 LiveBossCount();

// Registers the host's own implementations and classes, once per process; later
// registrations by plug-ins and tests are withdrawn by ResetObjectModel.
void EnsureHostRegistered();
void ResetObjectModel();

}  // namespace host

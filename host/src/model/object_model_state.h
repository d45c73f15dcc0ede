#pragma once
// Object-model state shared by the host's own sources: live objects, for the leak check, and
// the registration of the host's own implementations.

#include "host/ids.h"

struct ImplementationInfo;

namespace host {

// What a class answers for an interface: the implementation's ID (ImplementationID{} when the
// class does not answer it), its registration (null when none is registered) and whether the
// class itself is registered.
struct ResolvedInterface {
    ImplementationID impl{};
    const ImplementationInfo* info = nullptr;
    bool classRegistered = false;
};
// ResolveInterface with the rest of the answer, kept as ResolveInterface keeps its own: objects
// are made and asked for interfaces far more often than the registrations change.
const ResolvedInterface& ResolveImplementation(ClassID cls, PMIID iid);
// CreateObject with the class's answer for `iid` already in hand, so that a caller who looked it
// up (a command is checked before it is made) does not have it looked up again.
IPMUnknown* CreateResolvedObject(ClassID cls, PMIID iid, const ResolvedInterface& resolved);

void NoteBossMade();
void NoteBossDeleted();
int64 LiveBossCount();
// Objects of a database asked for an interface by UID, since the process started.
int64 InstantiationCount();

// Registers the host's own implementations and classes, once per process; later
// registrations by plug-ins and tests are withdrawn by ResetObjectModel.
void EnsureHostRegistered();
void ResetObjectModel();
// Changes with every registration and withdrawal, so that what is worked out from the
// registrations can be kept until they change.
uint64 RegistryGeneration();

}  // namespace host

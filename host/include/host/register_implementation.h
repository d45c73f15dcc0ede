#pragma once
// Plug-in source files register their implementations from static initialisers; the entries
// wait in the host's pending list until the loading plug-in takes them over as its own.

#include <vector>

#include "host/object_model.h"

namespace host {

void AddPendingImplementation(const ImplementationInfo& implementation);
// Hands over the pending entries, leaving the list empty.
std::vector<ImplementationInfo> TakePendingImplementations();

struct PendingImplementationRegistrar {
    explicit PendingImplementationRegistrar(const ImplementationInfo& implementation) {
        AddPendingImplementation(implementation);
    }
};

}  // namespace host

#define HOST_REGISTRAR_NAME2(line) gImplementationRegistrar##line
#define HOST_REGISTRAR_NAME(line) HOST_REGISTRAR_NAME2(line)

// Registers `Class` (constructed from a Boss*) under `implID`.
#define REGISTER_IMPLEMENTATION(Class, implID)                                            \
    static const host::PendingImplementationRegistrar HOST_REGISTRAR_NAME(__LINE__) {     \
        ImplementationInfo { ImplementationID{implID}, &host::MakeImplementation<Class> } \
    }

// As above, for a class that also has ReadWrite(IPMStream*, ImplementationID).
#define REGISTER_PERSISTENT_IMPLEMENTATION(Class, implID)                             \
    static const host::PendingImplementationRegistrar HOST_REGISTRAR_NAME(__LINE__) { \
        ImplementationInfo {                                                          \
            ImplementationID{implID}, &host::MakeImplementation<Class>,               \
                &host::ReadWriteImplementation<Class>                                 \
        }                                                                             \
    }

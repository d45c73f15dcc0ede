#pragma once
// Plug-in source files register their implementations from static initialisers. Each entry
// notes the library (or program) it comes from; the first plug-in of that library to load
// takes its library's entries over as its own.

#include "host/object_model.h"

namespace host {

// Adds its implementation to the host's list for as long as it lives: a library that is closed
// takes its entries with it.
class PendingImplementationRegistrar {
public:
    explicit PendingImplementationRegistrar(const ImplementationInfo& implementation);
    ~PendingImplementationRegistrar();
    PendingImplementationRegistrar(const PendingImplementationRegistrar&) = delete;
    PendingImplementationRegistrar& operator=(const PendingImplementationRegistrar&) = delete;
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

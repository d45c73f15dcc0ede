/*
 * Registers the session's class with its two interfaces and hands out the single session object.
 * The object is created on first request and kept in a global until shutdown, so the classes have
 * to be registered before anyone asks for it.
 */
#include "host/session.h"

#include "host/object_model.h"
#include "host/services.h"
#include "host_lifecycle.h"

namespace host {
namespace {

constexpr ImplementationID kSessionImpl = HostImpl(1);
constexpr ImplementationID kServiceRegistryImpl = HostImpl(2);

class Session final : public CPMUnknown<ISession> {
public:
    using CPMUnknown::CPMUnknown;
};

ISession* gSession = nullptr;

}  // namespace

void RegisterSessionClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kSessionImpl, [](Boss* boss) -> IPMUnknown* { return new Session(boss); }},
        {kServiceRegistryImpl, &MakeServiceRegistry},
    };
    static const ClassDescription kClasses[] = {
        {kSessionBoss,
         ClassID{},
         {{PMIID{ISession::kDefaultIID}, kSessionImpl},
          {PMIID{IServiceRegistry::kDefaultIID}, kServiceRegistryImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

// With the pointer cleared, a second call does nothing.
void ShutDownSession() {
    if (gSession)
        gSession->Release();
    gSession = nullptr;
}

}  // namespace host

// The returned pointer is borrowed: the global keeps the reference that shutdown releases.
ISession* GetExecutionContextSession() {
    if (!host::gSession)
        host::gSession =
            static_cast<ISession*>(CreateObject(host::kSessionBoss, PMIID{ISession::kDefaultIID}));
    return host::gSession;
}

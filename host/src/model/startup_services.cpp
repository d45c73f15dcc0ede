/*
 * Tells each start-up service the registry can supply to start or shut down, in the order of
 * registration for both. Providers without the service interface are passed over.
 */
#include "host/startup_services.h"

#include "host/services.h"
#include "host/session.h"

namespace {

template <class Call>
void ForEachService(Call call) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    if (!registry)
        return;
    // The count is read again each round, so a service registered during a call gets its turn too.
    for (int32 n = 0; n < registry->GetServiceProviderCount(kStartupShutdownService); ++n) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kStartupShutdownService, n));
        InterfacePtr<IStartupShutdownService> service(provider.get(), UseDefaultIID());
        if (service)
            call(*service.get());
    }
}

}  // namespace

namespace host {

void RunStartupServices() {
    ForEachService([](IStartupShutdownService& service) { service.Startup(); });
}

void RunShutdownServices() {
    ForEachService([](IStartupShutdownService& service) { service.Shutdown(); });
}

}  // namespace host

#pragma once
// Start-up and shutdown services: providers that the host calls once all plug-ins have loaded,
// and again before the first plug-in unloads.

#include "host/host_ids.h"
#include "host/pm_unknown.h"

class IStartupShutdownService : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2701) };
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};

constexpr ServiceID kStartupShutdownService{host::HostIID(2702)};

namespace host {

// Each calls every provider of kStartupShutdownService, in registration order, on a provider
// object of its own; providers without the interface are passed over.
void RunStartupServices();
void RunShutdownServices();

}  // namespace host

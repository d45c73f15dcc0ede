#pragma once
// Services: providers are objects of classes registered for a service ID; the session's
// registry (288) answers them in registration order.

#include "host/host_ids.h"
#include "host/pm_unknown.h"

class IServiceRegistry : public IPMUnknown {
public:
    enum { kDefaultIID = 288 };
    // A new provider object of class `provider` registered for `service`, as its
    // IK2ServiceProvider; null when that class is not registered for the service.
    virtual IPMUnknown* QueryServiceProviderByClassID(ServiceID service, ClassID provider) = 0;  // 3
    // The settings object of a service; null for services without settings.
    virtual IPMUnknown* QueryServiceSettings(ServiceID service) = 0;     // 4
    virtual int32 GetServiceProviderCount(ServiceID service) const = 0;  // 7
    // A new provider object of the n-th class registered for `service`; null past the end.
    virtual IPMUnknown* QueryNthServiceProvider(ServiceID service, int32 n) = 0;  // 8
};

// What every provider answers: the services its class is registered for.
class IK2ServiceProvider : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2) };
    virtual int32 GetServiceIDCount() const = 0;
    virtual ServiceID GetServiceID(int32 index) const = 0;
};

namespace host {

// Registers class `provider` for `service` (after the ones registered before it). Its objects
// answer IK2ServiceProvider through the host unless its class has its own.
void RegisterServiceProvider(ServiceID service, ClassID provider);
void UnregisterServiceProvider(ServiceID service, ClassID provider);

}  // namespace host

/*
 * Keeps one list of which class provides which service, and answers lookups by class, by position
 * or by count from it. Providers are created as objects when asked for; the list holds only IDs. A
 * class without a provider interface is given one when first registered, and loses it with its
 * last registration. The provider object in turn reads its own services back from the same list.
 */
#include "host/services.h"

#include <algorithm>
#include <vector>

#include "host/object_model.h"
#include "host/placing.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace host {
namespace {

// One row for each registered pair of service and class. Registering the same pair twice makes two
// rows, and both count.
struct Registration {
    ServiceID service;
    ClassID provider;
    // The host added IK2ServiceProvider to the provider's class.
    bool addedProviderInterface;
};

std::vector<Registration>& Registrations() {
    static std::vector<Registration> registrations;
    return registrations;
}

IPMUnknown* MakeProvider(ClassID cls) { return CreateObject(cls, PMIID{IK2ServiceProvider::kDefaultIID}); }

class ServiceRegistry final : public CPMUnknown<IServiceRegistry> {
public:
    using CPMUnknown::CPMUnknown;

    // A class that exists but is not registered for this service gives null.
    IPMUnknown* QueryServiceProviderByClassID(ServiceID service, ClassID provider) override {
        for (const Registration& r : Registrations()) {
            if (r.service == service && r.provider == provider)
                return MakeProvider(provider);
        }
        return nullptr;
    }

    // Only the import manager has settings so far.
    IPMUnknown* QueryServiceSettings(ServiceID service) override {
        return service == kImportManagerService
                   ? CreateObject(kImportSettingsBoss, PMIID{IImportSettings::kDefaultIID})
                   : nullptr;
    }

    int32 GetServiceProviderCount(ServiceID service) const override {
        return static_cast<int32>(
            std::count_if(Registrations().begin(), Registrations().end(),
                          [service](const Registration& r) { return r.service == service; }));
    }

    // n goes down only on rows of the wanted service, because && stops before the decrement on
    // others. With rows A/x, B/y, A/z and n = 1 for A, x lowers n to 0, y is passed over and z is
    // returned. A negative n matches nothing.
    IPMUnknown* QueryNthServiceProvider(ServiceID service, int32 n) override {
        for (const Registration& r : Registrations()) {
            if (r.service == service && n-- == 0)
                return MakeProvider(r.provider);
        }
        return nullptr;
    }
};

// The services of the provider's class, from the registrations.
class ServiceProvider final : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetServiceIDCount() const override { return static_cast<int32>(Services().size()); }
    ServiceID GetServiceID(int32 index) const override {
        std::vector<ServiceID> services = Services();
        return index >= 0 && index < static_cast<int32>(services.size())
                   ? services[static_cast<std::size_t>(index)]
                   : ServiceID{};
    }

private:
    // Gathered afresh for each call, so later registrations show up in provider objects that
    // already exist.
    std::vector<ServiceID> Services() const {
        std::vector<ServiceID> services;
        for (const Registration& r : Registrations()) {
            if (r.provider == GetBoss()->GetClass())
                services.push_back(r.service);
        }
        return services;
    }
};

AddIn ProviderAddIn(ClassID provider) {
    return AddIn{provider, {{PMIID{IK2ServiceProvider::kDefaultIID}, kServiceProviderImpl}}};
}

}  // namespace

IPMUnknown* MakeServiceRegistry(Boss* boss) { return new ServiceRegistry(boss); }

void RegisterServiceClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kServiceProviderImpl, [](Boss* boss) -> IPMUnknown* { return new ServiceProvider(boss); }},
    };
    RegisterImplementations(kImplementations);
}

void RegisterServiceProvider(ServiceID service, ClassID provider) {
    bool added = false;
    // A class that already resolves the interface, its own or added earlier, keeps it, and the new
    // row then records nothing to undo.
    if (ResolveInterface(provider, PMIID{IK2ServiceProvider::kDefaultIID}) == ImplementationID{}) {
        const AddIn addIn[] = {ProviderAddIn(provider)};
        added = RegisterAddIns(addIn);
    }
    Registrations().push_back({service, provider, added});
}

void UnregisterServiceProvider(ServiceID service, ClassID provider) {
    auto& registrations = Registrations();
    auto found = std::find_if(registrations.begin(), registrations.end(), [&](const Registration& r) {
        return r.service == service && r.provider == provider;
    });
    if (found == registrations.end())
        return;
    // Copied before the erase, which makes found invalid.
    bool added = found->addedProviderInterface;
    registrations.erase(found);
    bool stillProviding = std::any_of(registrations.begin(), registrations.end(),
                                      [&](const Registration& r) { return r.provider == provider; });
    if (added && !stillProviding) {
        const AddIn addIn[] = {ProviderAddIn(provider)};
        UnregisterAddIns(addIn);
    } else if (added) {
        // Other rows still need the added interface, so the duty to remove it passes to one of
        // them. If P was registered for A and then B, removing A moves the flag to B's row, and
        // removing B later takes the interface away.
        for (Registration& r : registrations) {
            if (r.provider == provider) {
                r.addedProviderInterface = true;
                break;
            }
        }
    }
}

void ResetServices() {
    while (!Registrations().empty()) {
        // A copy, since the call erases a row of the list it came from. Each round removes one
        // row, so the loop ends.
        const Registration last = Registrations().back();
        UnregisterServiceProvider(last.service, last.provider);
    }
    RegisterKerningMethods();
}

}  // namespace host

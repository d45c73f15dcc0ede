#pragma once
// The base of every plug-in object. The host finds a plug-in's object through the plug-in's one
// export, GetPlugIn, and loads it: loading registers what the plug-in brings (the
// implementations its library registered, its classes, add-ins, service providers and compiled
// resources), unloading withdraws all of it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/ids.h"
#include "host/object_model.h"
#include "host/resources.h"

class ISession;

// Each executable and shared library has its own (hidden) handle; its address tells the module
// whose code refers to it.
extern "C" __attribute__((visibility("hidden"))) void* __dso_handle;

// One provider class registered for one service.
struct ServiceDescription {
    ServiceID service;
    ClassID provider;
};

// What a plug-in registers: the implementations it lists (besides those its library's
// REGISTER_IMPLEMENTATION lines bring), its classes, add-ins, service providers and resources.
struct PluginDescription {
    std::span<const ClassDescription> classes = {};
    std::span<const AddIn> addIns = {};
    std::span<const ServiceDescription> services = {};
    std::span<const CompiledResource> resources = {};
    // The class of the object that updates and carries out the actions its resources list
    // (host/actions.h); none for a plug-in without actions.
    ClassID actionComponent = {};
    std::span<const ImplementationInfo> implementations = {};
};

class PlugIn {
public:
    PlugIn(const PlugIn&) = delete;
    PlugIn& operator=(const PlugIn&) = delete;
    virtual ~PlugIn();

    // Takes over the implementations its description lists and those of its library that no
    // plug-in holds (keeping them for every later Load) and registers them with the rest of
    // what its description lists. False, with the
    // reason in GetLoadError and nothing registered, when another plug-in of its ID is loaded or
    // one of its IDs is taken already. True for a plug-in that is loaded.
    virtual bool16 Load(ISession* session);
    // Withdraws everything Load registered; nothing for a plug-in that is not loaded.
    virtual void Unload();

    PluginID GetPluginID() const { return fID; }
    bool16 IsLoaded() const { return fLoaded ? kTrue : kFalse; }
    const PluginDescription& GetDescription() const { return fDescription; }
    // The implementations it took over from its description and its library; empty before its
    // first Load.
    std::span<const ImplementationInfo> GetImplementations() const { return fImplementations; }
    // Why the last Load refused; empty after a Load that succeeded.
    const std::string& GetLoadError() const { return fLoadError; }
    // The file of the library (or program) the plug-in's code lives in.
    std::string GetModulePath() const;

protected:
    // `module` is any address inside the plug-in's library; the default is right for a plug-in
    // class whose constructor is compiled into its own library.
    PlugIn(PluginID id, const PluginDescription& description, const void* module = &__dso_handle);

private:
    // What Load registers, in order; Unload withdraws it in reverse.
    enum Part { kImplementationsPart, kClassesPart, kAddInsPart, kServicesPart, kResourcesPart, kPartCount };

    void TakeImplementations();
    bool RegisterPart(Part part);
    void WithdrawPart(Part part);

    PluginID fID;
    PluginDescription fDescription;
    const void* fModule;
    std::vector<ImplementationInfo> fImplementations;
    bool fTookListedImplementations = false;
    std::string fLoadError;
    bool fLoaded = false;
};

namespace host {
// The loaded plug-in of that ID; null when none is loaded.
const PlugIn* FindLoadedPlugIn(PluginID id);
}  // namespace host

// The one export of each plug-in: its single global plug-in object.
extern "C" PlugIn* GetPlugIn();

/*
 * Registers with the host what a plug-in's library brings, and takes it back again. Registrars put
 * implementations into one shared factory list; loading claims the unowned entries whose create
 * function lies in the plug-in's own library, looks for IDs that are held already, then registers
 * part after part in the order of the Part values. Unloading withdraws the parts in reverse. The
 * list of loaded plug-ins, kept in load order, serves the conflict check, the lookup by ID and the
 * unloading of everything.
 */
#include "host/plug_in.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "host/register_implementation.h"
#include "host/services.h"
#include "host_lifecycle.h"

namespace {

// One implementation a library registered, and the plug-in that took it over (null: none yet).
struct Factory {
    // Serves as identity only: the registrar's destructor finds its entry by this address.
    const host::PendingImplementationRegistrar* registrar;
    ImplementationInfo implementation;
    // Base address of the library that holds the create function; TakeImplementations matches it
    // against a plug-in's fModule.
    const void* module;
    const PlugIn* owner;
};

// Neither list is ever destroyed: plug-in objects and registrars of other libraries outlive any
// static of this one at the end of the process.
std::vector<Factory>& Factories() {
    static auto* factories = new std::vector<Factory>;
    return *factories;
}

std::vector<PlugIn*>& LoadedPlugIns() {
    static auto* loaded = new std::vector<PlugIn*>;
    return *loaded;
}

// The base address of the library (or program) that holds `address`; null when none does.
const void* ModuleOf(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    // dladdr answers zero on failure, and even on success the file name is checked before a string
    // is built from it.
    if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return "an unknown library";
    return info.dli_fname;
}

std::string Hex(uint32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

std::string Name(const PlugIn& plugIn) {
    return "plug-in " + Hex(static_cast<uint32>(plugIn.GetPluginID())) + " of " + plugIn.GetModulePath();
}

// Who holds an implementation ID: the loaded plug-in that registered it, else the library of
// its factory (the host's own, or one a test registered).
std::string HolderOfImplementation(ImplementationID id) {
    // Loaded plug-ins are asked first because they can be named by ID and path; the create
    // function's address gives only a library.
    for (const PlugIn* plugIn : LoadedPlugIns()) {
        const auto held = plugIn->GetImplementations();
        if (std::any_of(held.begin(), held.end(), [id](const ImplementationInfo& i) { return i.id == id; }))
            return Name(*plugIn);
    }
    const ImplementationInfo* info = host::FindImplementation(id);
    return info ? ModulePathOf(reinterpret_cast<const void*>(info->create)) : "the host";
}

std::string HolderOfClass(ClassID cls) {
    for (const PlugIn* plugIn : LoadedPlugIns()) {
        const auto classes = plugIn->GetDescription().classes;
        if (std::any_of(classes.begin(), classes.end(),
                        [cls](const ClassDescription& c) { return c.id == cls; }))
            return Name(*plugIn);
    }
    return "the host";
}

// What stops `plugIn` from loading because another holds it already; empty when nothing does.
std::string FindTakenID(const PlugIn& plugIn) {
    // The plug-in being checked is not in this list yet, as Load adds it last, so it cannot clash
    // with itself.
    for (const PlugIn* other : LoadedPlugIns()) {
        if (other->GetPluginID() == plugIn.GetPluginID())
            return Name(*other) + " is loaded already";
    }
    // Runs before anything is registered, so a hit here always belongs to someone else and the
    // message can name the holder.
    for (const ImplementationInfo& info : plugIn.GetImplementations()) {
        if (host::FindImplementation(info.id))
            return "implementation " + Hex(static_cast<uint32>(info.id)) + " is held by " +
                   HolderOfImplementation(info.id);
    }
    const PluginDescription& description = plugIn.GetDescription();
    for (const ClassDescription& cls : description.classes) {
        if (host::IsClassRegistered(cls.id))
            return "class " + Hex(static_cast<uint32>(cls.id)) + " is held by " + HolderOfClass(cls.id);
    }
    for (const AddIn& addIn : description.addIns) {
        for (const InterfaceBinding& binding : addIn.interfaces) {
            // An add-in may only bring interfaces its class does not answer yet; a
            // value-initialized ID means that nothing answers.
            const ImplementationID answering = host::ResolveInterface(addIn.cls, binding.iid);
            if (answering != ImplementationID{})
                return "class " + Hex(static_cast<uint32>(addIn.cls)) + " has interface " +
                       Hex(static_cast<uint32>(binding.iid)) + " already, from " +
                       HolderOfImplementation(answering);
        }
    }
    return {};
}

}  // namespace

namespace host {

PendingImplementationRegistrar::PendingImplementationRegistrar(const ImplementationInfo& implementation) {
    Factories().push_back(
        {this, implementation, ModuleOf(reinterpret_cast<const void*>(implementation.create)), nullptr});
}

PendingImplementationRegistrar::~PendingImplementationRegistrar() {
    // A plug-in that took the entry has its own copy of the implementation data in
    // fImplementations, which stays.
    std::erase_if(Factories(), [this](const Factory& f) { return f.registrar == this; });
}

const PlugIn* FindLoadedPlugIn(PluginID id) {
    for (const PlugIn* plugIn : LoadedPlugIns()) {
        if (plugIn->GetPluginID() == id)
            return plugIn;
    }
    return nullptr;
}

void UnloadPlugIns() {
    // The last one loaded goes first. Each Unload has to take its plug-in off the list, as
    // PlugIn::Unload does, or the loop would not end.
    while (!LoadedPlugIns().empty())
        LoadedPlugIns().back()->Unload();
}

}  // namespace host

// The module argument may be any address inside the library; ModuleOf reduces it to the base
// address that factories are compared by.
PlugIn::PlugIn(PluginID id, const PluginDescription& description, const void* module)
    : fID(id), fDescription(description), fModule(ModuleOf(module)) {}

PlugIn::~PlugIn() {
    // Named with its class because the derived part of the object is gone by now. It does nothing
    // when the plug-in is not loaded.
    PlugIn::Unload();
    // The entries go back to their library's list, for another plug-in object of the library.
    for (Factory& factory : Factories()) {
        if (factory.owner == this)
            factory.owner = nullptr;
    }
}

std::string PlugIn::GetModulePath() const { return fModule ? ModulePathOf(fModule) : "an unknown library"; }

void PlugIn::TakeImplementations() {
    // The listed implementations are added once, but the factories are scanned on every Load: a
    // repeated attempt picks up entries that registrars added since, without doubling the earlier
    // ones.
    if (!fTookListedImplementations) {
        fImplementations.insert(fImplementations.end(), fDescription.implementations.begin(),
                                fDescription.implementations.end());
        fTookListedImplementations = true;
    }
    for (Factory& factory : Factories()) {
        // The owner test keeps two plug-in objects of one library from both registering the same
        // implementation.
        if (factory.module == fModule && !factory.owner) {
            factory.owner = this;
            fImplementations.push_back(factory.implementation);
        }
    }
}

bool16 PlugIn::Load(ISession*) {
    if (fLoaded)
        return kTrue;
    fLoadError.clear();
    TakeImplementations();
    // Failing here needs no rollback, since nothing is registered yet. The implementations taken
    // stay with this object for another attempt.
    if (std::string taken = FindTakenID(*this); !taken.empty()) {
        fLoadError = Name(*this) + " cannot load: " + taken;
        return kFalse;
    }
    // Each part is registered whole or not at all; a part refused withdraws the ones before it.
    int registered = 0;
    // Counts the parts that succeeded, and so also indexes the refused one. If part 2 is refused,
    // the count stays 2 and the loop below withdraws part 1, then part 0.
    while (registered < kPartCount && RegisterPart(static_cast<Part>(registered)))
        ++registered;
    if (registered < kPartCount) {
        while (registered-- > 0)
            WithdrawPart(static_cast<Part>(registered));
        fLoadError = Name(*this) + " cannot load: its own tables register one ID twice";
        return kFalse;
    }
    fLoaded = true;
    // Joins the list only once every part is in, so the list never shows a half-registered plug-in
    // to the checks of others.
    LoadedPlugIns().push_back(this);
    return kTrue;
}

void PlugIn::Unload() {
    if (!fLoaded)
        return;
    // The test comes before the decrement, so the body runs from kPartCount - 1 down to 0, the
    // reverse of Load.
    for (int part = kPartCount; part-- > 0;)
        WithdrawPart(static_cast<Part>(part));
    fLoaded = false;
    std::erase(LoadedPlugIns(), this);
}

bool PlugIn::RegisterPart(Part part) {
    switch (part) {
    case kImplementationsPart:
        return host::RegisterImplementations(fImplementations);
    case kClassesPart:
        return host::RegisterClasses(fDescription.classes);
    case kAddInsPart:
        return host::RegisterAddIns(fDescription.addIns);
    case kServicesPart:
        // Unlike the other parts, this one reports no refusal, so it never starts a rollback
        // itself.
        for (const ServiceDescription& service : fDescription.services)
            host::RegisterServiceProvider(service.service, service.provider);
        return true;
    case kResourcesPart:
        return host::RegisterResources(fID, fDescription.resources);
    case kPartCount:
        break;
    }
    return true;
}

void PlugIn::WithdrawPart(Part part) {
    switch (part) {
    case kImplementationsPart:
        host::UnregisterImplementations(fImplementations);
        break;
    case kClassesPart:
        host::UnregisterClasses(fDescription.classes);
        break;
    case kAddInsPart:
        host::UnregisterAddIns(fDescription.addIns);
        break;
    case kServicesPart:
        for (auto service = fDescription.services.rbegin(); service != fDescription.services.rend();
             ++service)
            host::UnregisterServiceProvider(service->service, service->provider);
        break;
    case kResourcesPart:
        // Goes by plug-in ID alone, which works because RegisterResources accepts one set for each
        // ID.
        host::UnregisterResources(fID);
        break;
    case kPartCount:
        break;
    }
}

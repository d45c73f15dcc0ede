/*
 * Compares what a plug-in declares with what the host answers at the moment of the call. Parts
 * walks the implementations, classes, add-ins, services and resources and pairs a printable name
 * for each with a yes or no. PartsWhere keeps the names with the wanted answer, so the two public
 * functions split the same list between them.
 */
#include "host/testing/test_plug_in.h"

#include <cstdio>

#include "host/services.h"
#include "host/session.h"

namespace host::testing {
namespace {

// The id is printed in hexadecimal, so a class with id 26 becomes "class 0x1A". Text beyond 47
// characters is cut off.
std::string Named(const char* kind, uint32 id) {
    char text[48];
    std::snprintf(text, sizeof text, "%s 0x%X", kind, static_cast<unsigned>(id));
    return text;
}

// Tells only that some provider answers for this service and class, not which plug-in it came
// from.
bool AnswersProvider(const ServiceDescription& service) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    return InterfacePtr<IPMUnknown>(
               registry->QueryServiceProviderByClassID(service.service, service.provider))
        .get();
}

bool AnswersResource(const CompiledResource& resource) {
    Handle handle = Get1Resource(resource.type, resource.id);
    ReleaseResource(handle);
    // The handle is only compared with null here; its contents are not read after the release.
    return handle != nullptr;
}

// Every part of the plug-in, named, with whether the host answers it now as the plug-in has it.
std::vector<std::pair<std::string, bool>> Parts(const PlugIn& plugIn) {
    std::vector<std::pair<std::string, bool>> parts;
    for (const ImplementationInfo& info : plugIn.GetImplementations()) {
        const ImplementationInfo* found = FindImplementation(info.id);
        // The id alone is not enough: the create function must be the plug-in's own, so another
        // implementation under the same id counts as not registered.
        parts.emplace_back(Named("implementation", static_cast<uint32>(info.id)),
                           found && found->create == info.create);
    }
    const PluginDescription& description = plugIn.GetDescription();
    for (const ClassDescription& cls : description.classes)
        parts.emplace_back(Named("class", static_cast<uint32>(cls.id)), IsClassRegistered(cls.id));
    for (const AddIn& addIn : description.addIns) {
        for (const InterfaceBinding& binding : addIn.interfaces) {
            // The interface has to resolve to this add-in's implementation; if the class answers
            // it with a different one, the part counts as not registered.
            parts.emplace_back(Named("add-in to class", static_cast<uint32>(addIn.cls)) +
                                   Named(" interface", static_cast<uint32>(binding.iid)),
                               ResolveInterface(addIn.cls, binding.iid) == binding.impl);
        }
    }
    for (const ServiceDescription& service : description.services) {
        parts.emplace_back(Named("service", static_cast<uint32>(service.service)) +
                               Named(" provider", static_cast<uint32>(service.provider)),
                           AnswersProvider(service));
    }
    for (const CompiledResource& resource : description.resources)
        parts.emplace_back(Named("resource", resource.type) + " " + std::to_string(resource.id),
                           AnswersResource(resource));
    return parts;
}

// Names keep the order in which Parts lists them, and the result is empty when no part has the
// wanted answer.
std::vector<std::string> PartsWhere(const PlugIn& plugIn, bool registered) {
    std::vector<std::string> names;
    for (const auto& [name, answered] : Parts(plugIn)) {
        if (answered == registered)
            names.push_back(name);
    }
    return names;
}

}  // namespace

std::vector<std::string> UnregisteredParts(const PlugIn& plugIn) { return PartsWhere(plugIn, false); }

std::vector<std::string> RegisteredParts(const PlugIn& plugIn) { return PartsWhere(plugIn, true); }

}  // namespace host::testing

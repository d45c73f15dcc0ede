#include "host/plugin_loader.h"

#include <dlfcn.h>

#include <exception>

#include "host/plug_in.h"

namespace host {
namespace {

// Asks the plug-in to load; an exception from its code is a refusal, not a crash of the host.
// The reason names the plug-in's library.
bool LoadPlugIn(PlugIn& plugIn, ISession* session, std::string& error) {
    const std::string name = plugIn.GetModulePath() + ": its plug-in ";
    try {
        if (plugIn.Load(session))
            return true;
        error = plugIn.GetLoadError().empty() ? name + "refused to load" : plugIn.GetLoadError();
    } catch (const std::exception& e) {
        error = name + "threw while loading: " + e.what();
    } catch (...) {
        error = name + "threw while loading";
    }
    // Its library is about to close: nothing registered for it may stay.
    plugIn.PlugIn::Unload();
    return false;
}

}  // namespace

PlugIn* PlugInLoader::Load(const std::string& path, ISession* session, std::string& error) {
    // The library's code stays mapped after it unloads: objects that its implementations made
    // on the session's or a document's objects go only when those do, after the plug-in.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* reason = dlerror();
        error = path + ": cannot be opened: " + (reason ? reason : "unknown reason");
        return nullptr;
    }
    auto* getPlugIn = reinterpret_cast<PlugIn* (*)()>(dlsym(handle, "GetPlugIn"));
    PlugIn* plugIn = getPlugIn ? getPlugIn() : nullptr;
    if (!plugIn || !LoadPlugIn(*plugIn, session, error)) {
        if (!getPlugIn)
            error = path + ": it has no GetPlugIn";
        else if (!plugIn)
            error = path + ": its GetPlugIn answers no plug-in";
        dlclose(handle);
        return nullptr;
    }
    fLibraries.push_back({handle, plugIn});
    return plugIn;
}

void PlugInLoader::UnloadAll() {
    while (!fLibraries.empty()) {
        const Library last = fLibraries.back();
        fLibraries.pop_back();
        try {
            last.plugIn->Unload();
        } catch (...) {
            // Its own unloading failed half-way: what the host registered for it goes all the
            // same, as its code is about to go.
            last.plugIn->PlugIn::Unload();
        }
        dlclose(last.handle);
    }
}

}  // namespace host

#pragma once
// The host program's plug-in loader: opens plug-in libraries by path, loads the plug-in each
// one's GetPlugIn answers, and at the end unloads them the last first and closes the libraries.

#include <string>
#include <vector>

class ISession;
class PlugIn;

namespace host {

class PlugInLoader {
public:
    PlugInLoader() = default;
    PlugInLoader(const PlugInLoader&) = delete;
    PlugInLoader& operator=(const PlugInLoader&) = delete;
    ~PlugInLoader() { UnloadAll(); }

    // Opens the library at `path` and loads its plug-in. Null, with the reason in `error`, when
    // the library cannot be opened, has no GetPlugIn or its plug-in refuses to load; the
    // library is closed again then.
    PlugIn* Load(const std::string& path, ISession* session, std::string& error);
    // Unloads the plug-ins the last loaded first, closing each one's library.
    void UnloadAll();

private:
    struct Library {
        void* handle;
        PlugIn* plugIn;
    };
    std::vector<Library> fLibraries;
};

}  // namespace host

#pragma once
// The host's list of loaded plug-ins (270 on the session): what a plug-in asks to find out
// whether another one is there, and of which version.

#include <optional>

#include "host/pm_string.h"
#include "host/pm_unknown.h"

class IPlugInList : public IPMUnknown {
public:
    enum { kDefaultIID = 270 };
    // The version text of the loaded plug-in `id`, as its PLUGIN resource names it; nothing for
    // a plug-in that is not loaded or names no version. The text is not translatable.
    virtual std::optional<PMString> GetPluginVersion(PluginID id) const = 0;
};

namespace host {
// The version `IPlugInList` answers for `id`, as UTF-8; nothing as there.
std::optional<std::string> PlugInVersion(PluginID id);
}  // namespace host

/*
 * Answers the version of a plug-in as text. An override set by a test is consulted first;
 * otherwise the plug-in's registered resources are read until a record gives a version. The
 * interface class turns that answer into a string object.
 */
#include "host/plugin_list.h"

#include <map>

#include "host/boss.h"
#include "host/resources.h"
#include "host/testing/plugin_list.h"
#include "host_lifecycle.h"

namespace {

// Versions a test gave in place of the loaded plug-ins' own; nothing stands for no answer.
std::map<PluginID, std::optional<std::string>>& VersionOverrides() {
    static std::map<PluginID, std::optional<std::string>> overrides;
    return overrides;
}

class PlugInList final : public CPMUnknown<IPlugInList> {
public:
    using CPMUnknown::CPMUnknown;
    std::optional<PMString> GetPluginVersion(PluginID id) const override {
        const std::optional<std::string> version = host::PlugInVersion(id);
        if (!version)
            return std::nullopt;
        PMString text(version->c_str());
        // A version is plain data, not a key: with the flag off, Translate leaves the text alone.
        text.SetTranslatable(kFalse);
        return text;
    }
};

}  // namespace

namespace host {

std::optional<std::string> PlugInVersion(PluginID id) {
    // An override that holds no value also ends the search here, so a test can hide the version of
    // a loaded plug-in.
    if (const auto found = VersionOverrides().find(id); found != VersionOverrides().end())
        return found->second;
    for (const CompiledResource& resource : FindPlugInResources(id, kPlugInResourceType)) {
        PlugInRecord record;
        // A record that cannot be read or has an empty version is passed over, and the next one
        // gets its turn.
        if (ReadPlugInRecord({resource.bytes, resource.size}, record) && !record.version.empty())
            return record.version;
    }
    return std::nullopt;
}

IPMUnknown* MakePlugInList(Boss* boss) { return new PlugInList(boss); }

}  // namespace host

namespace host::testing {

void OverridePlugInVersion(PluginID id, std::optional<std::string> version) {
    VersionOverrides()[id] = std::move(version);
}

void ClearPlugInVersionOverrides() { VersionOverrides().clear(); }

}  // namespace host::testing

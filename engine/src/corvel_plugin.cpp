#include "engine/corvel_plugin.h"

#include "docmodel/host_tag_scanner.h"
#include "foundation/corvel_ids.h"
#include "foundation/download_support.h"

// The core's resources, compiled from resources/corvel.rsrc.
extern const std::span<const CompiledResource> kCorvelResources;

namespace {

CorvelPlugIn gCorvelPlugIn;

}  // namespace

CorvelPlugIn::CorvelPlugIn() : PlugIn(kCorvelPluginID, PluginDescription{.resources = kCorvelResources}) {}

void CorvelPlugIn::Unload() {
    UnloadCURL();
    FreeHostTagNames();
    PlugIn::Unload();
}

extern "C" PlugIn* GetPlugIn() { return &gCorvelPlugIn; }

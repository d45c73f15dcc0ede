#include "engine/corvel_plugin.h"

#include "corvel_classes.h"

#include "docmodel/host_tag_scanner.h"
#include "foundation/corvel_ids.h"
#include "foundation/download_support.h"
#include "mark_attribute.h"

// The core's resources, compiled from resources/corvel.rsrc.
extern const std::span<const CompiledResource> kCorvelResources;

namespace {

CorvelPlugIn gCorvelPlugIn;

}  // namespace

CorvelPlugIn::CorvelPlugIn()
    : PlugIn(kCorvelPluginID, PluginDescription{.classes = CorvelClasses(), .resources = kCorvelResources}) {}

bool16 CorvelPlugIn::Load(ISession* session) {
    if (IsLoaded())
        return kTrue;
    if (!PlugIn::Load(session))
        return kFalse;
    ResetMarkStampCounter();
    return kTrue;
}

void CorvelPlugIn::Unload() {
    UnloadCURL();
    FreeHostTagNames();
    PlugIn::Unload();
}

extern "C" PlugIn* GetPlugIn() { return &gCorvelPlugIn; }

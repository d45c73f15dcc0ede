/*
 * Ties a plug-in's resources to its loaded state: Load registers them once, Unload or destruction
 * withdraws them, and a failed Load can be repeated.
 */
#include "host/plug_in.h"

PlugIn::PlugIn(PluginID id, const PluginDescription& description) : fID(id), fDescription(description) {}

PlugIn::~PlugIn() { Unload(); }

bool16 PlugIn::Load(ISession*) {
    if (fLoaded)
        return kTrue;
    if (!host::RegisterResources(fID, fDescription.resources))
        return kFalse;
    fLoaded = true;
    return kTrue;
}

void PlugIn::Unload() {
    if (!fLoaded)
        return;
    host::UnregisterResources(fID);
    fLoaded = false;
}

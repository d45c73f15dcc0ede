#include "ui/corvel_ui_plugin.h"

#include <optional>

#include "foundation/corvel_ids.h"
#include "foundation/download_support.h"
#include "foundation/resource_context.h"
#include "host/alerts.h"
#include "host/plugin_list.h"
#include "host/session.h"
#include "plugin/ui_classes.h"
#include "ui/corvel_ui_ids.h"
#include "ui/web_portal.h"

// The user-interface plug-in's resources, compiled from resources/corvel_ui.rsrc.
extern const std::span<const CompiledResource> kCorvelUIResources;

const char kCorvelUIVersionMismatchText[] =
    "The Corvel UI plug-in is unable to load because its version does not match that of the core "
    "Corvel plug-in. Please remove and then reinstall Corvel, or contact Zq Software for assistance.";

namespace {

CorvelUIPlugIn gCorvelUIPlugIn;

}  // namespace

CorvelUIPlugIn::CorvelUIPlugIn()
    : PlugIn(kCorvelUIPluginID, PluginDescription{.classes = CorvelUIClasses(),
                                                  .addIns = CorvelUIAddIns(),
                                                  .services = CorvelUIServices(),
                                                  .resources = kCorvelUIResources,
                                                  .actionComponent = kCorvelUIActionComponentBoss,
                                                  .implementations = CorvelUIImplementations()}) {}

bool16 CorvelUIPlugIn::Load(ISession* session) {
    if (IsLoaded())
        return kTrue;
    if (!PlugIn::Load(session))
        return kFalse;
    // Without a session or its plug-in list there is nothing to compare: the host vouches for
    // the plug-ins it loads.
    if (!session)
        return kTrue;
    InterfacePtr<IPlugInList> list(session, UseDefaultIID());
    if (!list)
        return kTrue;
    const std::optional<PMString> core = list->GetPluginVersion(kCorvelPluginID);
    const std::optional<PMString> own = list->GetPluginVersion(kCorvelUIPluginID);
    if (core && own && core->IsEqual(*own))
        return kTrue;
    PMString message(kCorvelUIVersionMismatchText);
    message.SetTranslatable(kFalse);
    CAlert::ErrorAlert(message);
    PlugIn::Unload();
    return kFalse;
}

void CorvelUIPlugIn::Unload() {
    // No fetch thread outlives the plug-in's code, and libcurl is cleaned up after the last.
    StopNewsNotifier();
    UnloadCURL();
    CloseResourceMap();
    PlugIn::Unload();
}

extern "C" PlugIn* GetPlugIn() { return &gCorvelUIPlugIn; }

#include "engine/corvel_plugin.h"

#include "corvel_classes.h"
#include "corvel_script_provider.h"
#include "engine_impl_ids.h"

#include "docmodel/host_tag_scanner.h"
#include "engine/prototype_lock.h"
#include "foundation/corvel_ids.h"
#include "foundation/download_support.h"
#include "foundation/resource_context.h"
#include "host/locale_setting.h"
#include "host/session.h"
#include "host/subject.h"
#include "mark_attribute.h"
#include "xpresstags/bramo_registration.h"

// The core's resources, compiled from resources/corvel.rsrc.
extern const std::span<const CompiledResource> kCorvelResources;

namespace {

constexpr int32 kRefusedLocaleFlag = 0x400;

CorvelPlugIn gCorvelPlugIn;

}  // namespace

CorvelPlugIn::CorvelPlugIn()
    : PlugIn(kCorvelPluginID, PluginDescription{.classes = CorvelClasses(),
                                                .addIns = CorvelAddIns(),
                                                .services = CorvelServices(),
                                                .resources = kCorvelResources,
                                                .implementations = CorvelImplementations()}) {
    // The language's output makes the XPress Tags reader through the document model.
    RegisterBramoScanner();
}

bool16 CorvelPlugIn::Load(ISession* session) {
    if (IsLoaded())
        return kTrue;
    // A host set up with this locale flag is one the core does not run in.
    if ((MLocaleSetting::GetLocale() & kRefusedLocaleFlag) != 0)
        return kFalse;
    if (!PlugIn::Load(session))
        return kFalse;
    ResetMarkStampCounter();
    // Locked prototypes need the cryptography ready; when it cannot be, they refuse on use.
    InitLockCryptography();
    // The session carries the document-list observer only while its implementation is
    // registered; without it there is nothing to attach.
    InterfacePtr<IObserver> observer(session ? session : GetExecutionContextSession(),
                                     IID_ICORVELDOCLISTOBSERVER);
    if (observer)
        observer->AutoAttach();
    // Scripts reach imports and the header update through the provider.
    RegisterCorvelScriptProvider();
    return kTrue;
}

void CorvelPlugIn::Unload() {
    if (IsLoaded()) {
        InterfacePtr<IObserver> observer(GetExecutionContextSession(), IID_ICORVELDOCLISTOBSERVER);
        if (observer)
            observer->AutoDetach();
    }
    UnregisterCorvelScriptProvider();
    FreeBadgePictures();
    CloseResourceMap();
    UnloadCURL();
    FreeHostTagNames();
    PlugIn::Unload();
}

extern "C" PlugIn* GetPlugIn() { return &gCorvelPlugIn; }

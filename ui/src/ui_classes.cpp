#include "ui_classes.h"

#include "host/actions.h"
#include "host/command.h"
#include "host/host_ids.h"
#include "host/idle_scheduler.h"
#include "host/plug_in.h"
#include "host/startup_services.h"
#include "host/subject.h"
#include "ui/corvel_ui_ids.h"
#include "ui/ui_preferences.h"
#include "ui/web_portal.h"

namespace {

const ClassDescription kClasses[] = {
    {kCorvelUIActionComponentBoss,
     ClassID{},
     {{PMIID{IActionComponent::kDefaultIID}, kCorvelUIActionComponentImpl},
      {PMIID{ISuppressedUI::kDefaultIID}, kCorvelUISuppressedUIImpl}}},
    // The news notifier; every object answers ISubject and IK2ServiceProvider through the host.
    {kZqWebPortalProviderBoss,
     ClassID{},
     {{IID_IZQWEBPORTAL, kZqWebPortalImpl},
      {PMIID{IIdleTask::kDefaultIID}, kZqWebPortalIdleTaskImpl},
      {PMIID{IObserver::kDefaultIID}, kZqWebPortalObserverImpl},
      {PMIID{IStartupShutdownService::kDefaultIID}, kZqWebPortalStartupShutdownServiceImpl}}},
    // The command that sets the plug-in's preferences, with the values it sets.
    {kCorvelUISetPrefsCmdBoss,
     ClassID{},
     {{PMIID{ICommand::kDefaultIID}, kCorvelUISetPrefsCmdImpl},
      {IID_ICORVELUIPREFERENCES, kCorvelUIPreferencesImpl}}},
};

// The plug-in's stored preferences live on the session workspace.
const AddIn kAddIns[] = {
    {host::kSessionWorkspaceBoss, {{IID_ICORVELUIPREFERENCES, kCorvelUIPersistPreferencesImpl}}},
};

// The notifier provides its own service and is a start-up service.
const ServiceDescription kServices[] = {
    {kZqWebPortalService, kZqWebPortalProviderBoss},
    {kStartupShutdownService, kZqWebPortalProviderBoss},
};

}  // namespace

std::span<const ClassDescription> CorvelUIClasses() { return kClasses; }

std::span<const AddIn> CorvelUIAddIns() { return kAddIns; }

std::span<const ServiceDescription> CorvelUIServices() { return kServices; }

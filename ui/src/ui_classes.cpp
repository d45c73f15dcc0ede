#include "ui_classes.h"

#include "host/actions.h"
#include "host/idle_scheduler.h"
#include "host/plug_in.h"
#include "host/startup_services.h"
#include "host/subject.h"
#include "ui/corvel_ui_ids.h"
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
};

// The notifier provides its own service and is a start-up service.
const ServiceDescription kServices[] = {
    {kZqWebPortalService, kZqWebPortalProviderBoss},
    {kStartupShutdownService, kZqWebPortalProviderBoss},
};

}  // namespace

std::span<const ClassDescription> CorvelUIClasses() { return kClasses; }

std::span<const AddIn> CorvelUIAddIns() { return {}; }

std::span<const ServiceDescription> CorvelUIServices() { return kServices; }

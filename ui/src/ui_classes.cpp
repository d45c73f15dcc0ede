#include "ui_classes.h"

#include "host/actions.h"
#include "ui/corvel_ui_ids.h"

namespace {

const ClassDescription kClasses[] = {
    {kCorvelUIActionComponentBoss,
     ClassID{},
     {{PMIID{IActionComponent::kDefaultIID}, kCorvelUIActionComponentImpl},
      {PMIID{ISuppressedUI::kDefaultIID}, kCorvelUISuppressedUIImpl}}},
};

}  // namespace

std::span<const ClassDescription> CorvelUIClasses() { return kClasses; }

std::span<const AddIn> CorvelUIAddIns() { return {}; }

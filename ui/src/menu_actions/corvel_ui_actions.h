#pragma once
// The plug-in's menu actions: which are enabled for the selection, and what each does. Every
// action is a step onto the core's selection suite or the host's text editing; the host's menu
// asks the component (host/actions.h).

#include <span>

#include "host/actions.h"
#include "host/object_model.h"

class CorvelUIActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    // Enables the actions whose condition the selection meets (prototype and name-story also
    // checked when so), and leaves every other action as it is.
    void UpdateActionStates(IActiveContext* context, ActionStateList* list, GSysPoint mousePoint,
                            IPMUnknown* widget) override;
    void DoAction(IActiveContext* context, ActionID action, GSysPoint mousePoint,
                  IPMUnknown* widget) override;
};

// Holds back the lock action, whatever its state, and asks the web-portal menu for its own.
class CorvelUISuppressedUI : public CSuppressedUI {
public:
    using CSuppressedUI::CSuppressedUI;
    bool16 IsActionDisabled(ActionID action) const override;
};

// The action component's and its suppressed-UI answers' implementations.
std::span<const ImplementationInfo> MenuActionImplementations();

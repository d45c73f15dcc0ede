#pragma once
// The plug-in's menu actions: which are enabled for the selection, and what each does. Every
// action is a step onto the core's selection suite or the host's text editing; the host's menu
// asks the component (host/actions.h).

#include "host/actions.h"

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

// Holds back the lock action, whatever its state; nothing else.
class CorvelUISuppressedUI : public CPMUnknown<ISuppressedUI> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsWidgetDisabled(const IPMUnknown*) const override { return kFalse; }
    bool16 IsWidgetHidden(const IPMUnknown*) const override { return kFalse; }
    bool16 IsDragDisabled(const IPMUnknown*) const override { return kFalse; }
    bool16 IsDropDisabled(const IPMUnknown*) const override { return kFalse; }
    bool16 IsActionDisabled(ActionID action) const override;
    bool16 IsMenuHidden(ActionID) const override { return kFalse; }
    void Reset() override {}
};

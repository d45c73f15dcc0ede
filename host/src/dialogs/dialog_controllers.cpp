// The bases of plug-ins' dialog controllers and observers.

#include "host/dialogs.h"

#include "dialog_state.h"

// Borrowed, as the reference ends with the InterfacePtr; callers must not release it.
IPanelControlData* CDialogController::GetPanel() const {
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    return panel.get();
}

WidgetID CDialogController::ValidateDialog() {
    // The temporary pointer holds the context until the call returns. The context is null without
    // a session, and is passed on all the same.
    return ValidateDialogFields(host::QueryCurrentActiveContext().get());
}

// A panel's controller selects the widget in the panel's dialog.
void CDialogController::SelectDialogWidget(WidgetID widget) {
    InterfacePtr<host::IDialogState> state{this, UseDefaultIID()};
    // Only a panel's state has an owner. Switching to the owner's state puts the focus on the
    // dialog, where CDialogObserver::Update also puts it.
    if (state && state->Owner())
        state = InterfacePtr<host::IDialogState>{state->Owner(), UseDefaultIID()};
    if (state)
        state->Focus() = widget;
}

IPanelControlData* AbstractDialogObserver::GetPanel() const {
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    return panel.get();
}

void AbstractDialogObserver::AttachToWidget(WidgetID widget, PMIID protocol, IPanelControlData* panel) {
    // A missing panel or widget becomes a null subject, so attaching to a button the dialog lacks
    // does nothing.
    InterfacePtr<ISubject> subject(panel ? panel->FindWidget(widget, 9999) : nullptr, UseDefaultIID());
    if (subject)
        subject->AttachObserver(this, protocol, GetObserverIID());
}

void AbstractDialogObserver::DetachFromWidget(WidgetID widget, PMIID protocol, IPanelControlData* panel) {
    InterfacePtr<ISubject> subject(panel ? panel->FindWidget(widget, 9999) : nullptr, UseDefaultIID());
    if (subject)
        subject->DetachObserver(this, protocol, GetObserverIID());
}

void CDialogObserver::AutoAttach() {
    // The base attaches first here and detaches last in AutoDetach.
    AbstractDialogObserver::AutoAttach();
    AttachToWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
    AttachToWidget(kCancelButton_WidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
}

void CDialogObserver::AutoDetach() {
    DetachFromWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
    DetachFromWidget(kCancelButton_WidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
    AbstractDialogObserver::AutoDetach();
}

void CDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown*) {
    // Lets through only a button that has just turned true.
    if (change != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA)
        return;
    InterfacePtr<IControlView> button(subject, UseDefaultIID());
    if (!button)
        return;
    const WidgetID widget = button->GetWidgetID();
    if (widget != kOKButtonWidgetID && widget != kCancelButton_WidgetID)
        return;
    InterfacePtr<IDialogController> controller(this, UseDefaultIID());
    InterfacePtr<IDialog> dialog(this, UseDefaultIID());
    InterfacePtr<host::IDialogState> state(this, UseDefaultIID());
    if (widget == kCancelButton_WidgetID) {
        if (controller)
            controller->CancelDialog();
        // The panels are told before Close, since after it none counts as shown.
        host::CancelShownPanels(dialog.get());
        dialog->Close();
        return;
    }
    // The dialog's own fields first, then those of each panel shown, in the panels' order.
    WidgetID refused = controller ? controller->ValidateDialog() : kInvalidWidgetID;
    // Panels are asked only once the dialog's own fields pass, so the first refusal decides.
    if (refused == kInvalidWidgetID)
        refused = host::ValidateShownPanels(dialog.get());
    if (refused != kInvalidWidgetID) {
        // The focus is set on the dialog even when a panel refused, and nothing has been applied
        // by then.
        state->Focus() = refused;
        return;
    }
    // Queried once, so that the dialog and its panels apply to the same context.
    InterfacePtr<IActiveContext> context = host::QueryCurrentActiveContext();
    if (controller)
        controller->ApplyDialog(context.get(), widget);
    // Runs without a dialog controller too, and before Close for the same reason as cancelling.
    host::ApplyShownPanels(dialog.get(), context.get(), widget);
    dialog->Close();
}

// The bases of plug-ins' dialog controllers and observers.

#include "host/dialogs.h"

#include "dialog_state.h"
#include "host/session.h"

// The InterfacePtr gives its reference back on return, so callers get a borrowed pointer that they
// must not release.
IPanelControlData* CDialogController::GetPanel() const {
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    return panel.get();
}

void CDialogController::SelectDialogWidget(WidgetID widget) {
    // An object without dialog state leaves the call without effect.
    if (InterfacePtr<host::IDialogState> state{this, UseDefaultIID()})
        state->Focus() = widget;
}

IPanelControlData* AbstractDialogObserver::GetPanel() const {
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    return panel.get();
}

// A null panel, a widget that is not found and a widget without a subject all end in a null
// pointer here, and then nothing attaches.
void AbstractDialogObserver::AttachToWidget(WidgetID widget, PMIID protocol, IPanelControlData* panel) {
    InterfacePtr<ISubject> subject(panel ? panel->FindWidget(widget, 9999) : nullptr, UseDefaultIID());
    if (subject)
        subject->AttachObserver(this, protocol, GetObserverIID());
}

// Takes the same protocol and observer IID as AttachToWidget, so that it names the attachment made
// there.
void AbstractDialogObserver::DetachFromWidget(WidgetID widget, PMIID protocol, IPanelControlData* panel) {
    InterfacePtr<ISubject> subject(panel ? panel->FindWidget(widget, 9999) : nullptr, UseDefaultIID());
    if (subject)
        subject->DetachObserver(this, protocol, GetObserverIID());
}

void CDialogObserver::AutoAttach() {
    AbstractDialogObserver::AutoAttach();
    AttachToWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
    AttachToWidget(kCancelButton_WidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
}

// Undoes AutoAttach in reverse: the two buttons first, the base class last.
void CDialogObserver::AutoDetach() {
    DetachFromWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
    DetachFromWidget(kCancelButton_WidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
    AbstractDialogObserver::AutoDetach();
}

void CDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown*) {
    // Only a button switching to its true state counts; other changes and protocols reaching this
    // observer are ignored.
    if (change != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA)
        return;
    InterfacePtr<IControlView> button(subject, UseDefaultIID());
    if (!button)
        return;
    const WidgetID widget = button->GetWidgetID();
    if (widget != kOKButtonWidgetID && widget != kCancelButton_WidgetID)
        return;
    // All three are queried on the observer itself, so it has to sit on the same object as the
    // dialog and its controller.
    InterfacePtr<IDialogController> controller(this, UseDefaultIID());
    InterfacePtr<IDialog> dialog(this, UseDefaultIID());
    InterfacePtr<host::IDialogState> state(this, UseDefaultIID());
    // Cancel skips validation, so a dialog with refused entries can still be left.
    if (widget == kCancelButton_WidgetID) {
        if (controller)
            controller->CancelDialog();
        dialog->Close();
        return;
    }
    if (controller) {
        const WidgetID refused = controller->ValidateDialog();
        if (refused != kInvalidWidgetID) {
            // The refused widget gets the focus, and the dialog stays open with nothing applied.
            state->Focus() = refused;
            return;
        }
        InterfacePtr<ISession> session(GetExecutionContextSession(), UseDefaultIID());
        // Without a session the context is null, and the controller is still asked to apply.
        InterfacePtr<IActiveContext> context(session ? session->QueryActiveContext() : nullptr);
        controller->ApplyDialog(context.get(), widget);
    }
    dialog->Close();
}

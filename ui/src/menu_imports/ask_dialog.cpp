/*
 * Asks one question in a modal dialog and hands back the answer. AskWithDialog puts the prompt and
 * the default answer on the panel before the dialog runs; the controller copies them into the
 * fields, and copies the typed text back when the dialog is confirmed. The observer watches the
 * refuse button, which clears the panel's flag and closes the dialog. AskWithDialog then reads the
 * flag first and the answer only if the flag still stands.
 */
#include "menu_imports/ask_dialog.h"

#include "foundation/corvel_ids.h"
#include "menu_imports/ask_dialog_parts.h"
#include "ui/dialog_kit.h"

namespace {

// The controller, the observer and AskWithDialog all reach the shared data this way, so the
// objects they pass must lead to the same panel's data.
template <class I>
InterfacePtr<I> PanelData(const IPMUnknown* panel) {
    return InterfacePtr<I>(panel, UseDefaultIID());
}

}  // namespace

void AskDlgController::InitializeDialogFields(IActiveContext*) {
    InterfacePtr<IAskPromptStringData> prompt = PanelData<IAskPromptStringData>(this);
    InterfacePtr<IAskAnswerStringData> answer = PanelData<IAskAnswerStringData>(this);
    const auto setText = [this](WidgetID widget, const PMString& text) {
        InterfacePtr<ITextControlData> data(static_cast<ITextControlData*>(
            QueryWidgetInterface(widget, PMIID{ITextControlData::kDefaultIID})));
        if (data)
            data->SetString(text, kTrue, kFalse);
    };
    if (prompt)
        setText(kAskPromptWidgetID, prompt->Get());
    if (answer) {
        // The default is shown first and the stored answer emptied after it. A dialog closed
        // without being confirmed therefore leaves an empty answer, not the default.
        setText(kAskAnswerWidgetID, answer->Get());
        answer->Set(PMString());
    }
    // Every run starts as one that counts, so an earlier refusal does not carry over.
    if (InterfacePtr<IBoolData> counts = PanelData<IBoolData>(this))
        counts->Set(kTrue);
}

void AskDlgController::ApplyDialogFields(IActiveContext*, WidgetID) {
    InterfacePtr<ITextControlData> field(static_cast<ITextControlData*>(
        QueryWidgetInterface(kAskAnswerWidgetID, PMIID{ITextControlData::kDefaultIID})));
    // Replaces the empty answer left by InitializeDialogFields.
    if (InterfacePtr<IAskAnswerStringData> answer = PanelData<IAskAnswerStringData>(this); answer && field)
        answer->Set(field->GetString());
}

void AskDlgObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kAskRefuseWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
}

// Undoes AutoAttach in reverse order, with the same widget and protocol.
void AskDlgObserver::AutoDetach() {
    DetachFromWidget(kAskRefuseWidgetID, IID_IBOOLEANCONTROLDATA, GetPanel());
    CDialogObserver::AutoDetach();
}

void AskDlgObserver::Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) {
    CDialogObserver::Update(change, subject, protocol, changedBy);
    // Only a control that goes to its true state is of interest here.
    if (change != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA)
        return;
    InterfacePtr<IControlView> button(subject, UseDefaultIID());
    if (!button || button->GetWidgetID() != kAskRefuseWidgetID)
        return;
    // The flag is cleared before the dialog closes, because AskWithDialog reads it as soon as the
    // modal run is over.
    if (InterfacePtr<IBoolData> counts = PanelData<IBoolData>(this))
        counts->Set(kFalse);
    if (InterfacePtr<IDialog> dialog{this, UseDefaultIID()})
        dialog->Close();
}

// `answer` must not be null, since it is read for the default text.
bool16 AskWithDialog(const WideString& prompt, WideString* answer) {
    K2Dialog dialog(kAskDialogID, kCorvelUIPluginID, 1, 0);
    InterfacePtr<IPanelControlData> panel(dialog.QueryPanel());
    if (!panel)
        return kTrue;
    PMString promptText(prompt.GrabUTF16Buffer(), prompt.Length());
    promptText.SetTranslatable(kFalse);
    PMString answerText(answer->GrabUTF16Buffer(), answer->Length());
    answerText.SetTranslatable(kFalse);
    InterfacePtr<IAskAnswerStringData> answerData = PanelData<IAskAnswerStringData>(panel.get());
    if (InterfacePtr<IAskPromptStringData> promptData = PanelData<IAskPromptStringData>(panel.get()))
        promptData->Set(promptText);
    // Has to be set before RunModal, as the controller reads it while filling the fields.
    if (answerData)
        answerData->Set(answerText);
    if (!dialog.RunModal(kFalse))
        return kTrue;
    InterfacePtr<IBoolData> counts = PanelData<IBoolData>(panel.get());
    // A panel without the flag is treated as a refusal.
    if (!counts || !counts->Get())
        return kFalse;
    if (answerData)
        *answer = WideString(answerData->Get());
    return kTrue;
}

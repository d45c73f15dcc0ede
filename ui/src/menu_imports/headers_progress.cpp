/*
 * Shows a header update in a modeless dialog and lets the user cancel it.
 * UpdateHeadersWithProgress opens the dialog, builds a progress object over it and passes that to
 * the suite's update. The range has to be set before the current record, since the percentage is
 * worked out from both. Cancelling is read from the panel's boolean data after events have been
 * processed. The progress object holds a reference to the dialog, so the dialog must outlive it.
 */
#include "menu_imports/headers_progress.h"

#include <memory>
#include <string>

#include "engine/corvel_suite.h"
#include "foundation/corvel_ids.h"
#include "host/command_data.h"
#include "menu_imports/import_progress.h"

namespace {

// How long the dialog stays when records start and when the update is done; clicks do not
// shorten it.
constexpr int32 kPhaseWaitMilliseconds = 500;

template <class I>
InterfacePtr<I> FindWidget(IPanelControlData* panel, WidgetID widget) {
    // A null panel gives a null pointer, so callers test the result before using it.
    return InterfacePtr<I>(panel ? panel->FindWidget(widget, 9999) : nullptr, UseDefaultIID());
}

}  // namespace

UpdateHeadersDialog::UpdateHeadersDialog() : K2Dialog(kUpdateHeadersDialogID, kCorvelUIPluginID, 1, 0) {
    if (IDialog* dialog = GetDialog())
        dialog->SetDefaultButton(kProgressCancelWidgetID);
}

bool UpdateHeadersDialog::OpenModeless() {
    if (IDialog* dialog = GetDialog())
        dialog->SetDialogKind(IDialog::kModeless);
    return Open();
}

CUpdateHeadersProgress::CUpdateHeadersProgress(K2Dialog& dialog)
    : fDialog(dialog), fPanel(dialog.QueryPanel()) {}

// The panel goes before the dialog, which its owner closes.
CUpdateHeadersProgress::~CUpdateHeadersProgress() { fPanel = {}; }

void CUpdateHeadersProgress::SetRange(int32 first, int32 last) {
    fFirstRecord = first;
    fLastRecord = last;
}

// The record counts as the step and as the position.
void CUpdateHeadersProgress::SetCurrent(int32 current) {
    // The shown percentage starts at -1, which no result equals, so the first call sets the bar.
    // With records 0 to 199, records 1 and 2 both give 1 percent and the second leaves the bar
    // alone.
    const int16 percent = ProgressPercent(fFirstRecord, fLastRecord, current);
    if (percent != fShownPercent) {
        if (InterfacePtr<IProgressBarControlData> bar =
                FindWidget<IProgressBarControlData>(fPanel.get(), kHeadersProgressBarWidgetID))
            bar->SetValue(percent);
        fShownPercent = percent;
    }
    if (InterfacePtr<ITextControlData> step =
            FindWidget<ITextControlData>(fPanel.get(), kHeadersStepWidgetID)) {
        // Widened before adding, as 2147483647 + 1 would overflow an int32.
        PMString text(std::to_string(int64{current} + 1).c_str());
        text.SetTranslatable(kFalse);
        step->SetString(text, kTrue, kFalse);
    }
    fDialog.Redraw();
}

void CUpdateHeadersProgress::SetPhase(int32) {}

bool16 CUpdateHeadersProgress::IsCancelled() {
    // Events come first, so that a click still waiting can set the flag read below. A panel
    // without boolean data counts as not cancelled.
    fDialog.ProcessEvents(0, false);
    InterfacePtr<IBoolData> cancelled(fPanel.get(), UseDefaultIID());
    return cancelled && cancelled->Get() ? kTrue : kFalse;
}

void ActionHeadersProgress::SetPhase(int32 phase) {
    constexpr int32 kRecordsFollow = 1;
    constexpr int32 kDone = 2;
    if (phase == kRecordsFollow) {
        // The button is enabled before it is made the selected widget.
        if (InterfacePtr<IControlView> cancel = FindWidget<IControlView>(Panel(), kProgressCancelWidgetID))
            cancel->Enable(kTrue, kTrue);
        if (InterfacePtr<IDialogController> controller{Dialog().GetDialog(), UseDefaultIID()})
            controller->SelectDialogWidget(kProgressCancelWidgetID);
        Dialog().ProcessEvents(kPhaseWaitMilliseconds, false);
    } else if (phase == kDone) {
        Dialog().ProcessEvents(kPhaseWaitMilliseconds, false);
    }
}

int32 UpdateHeadersWithProgress(ICorvelSuite* suite) {
    if (!suite)
        return kFailure;
    UpdateHeadersDialog dialog;
    if (!dialog.OpenModeless())
        return suite->Update(nullptr);
    // Declared after the dialog and so destroyed before it, which releases the panel while the
    // dialog still exists.
    ActionHeadersProgress progress(dialog);
    return suite->Update(&progress);
}

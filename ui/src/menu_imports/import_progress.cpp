/*
 * Drives the modeless progress dialog of an import: status text, record number, percentage bar and
 * cancel flag. The record range is set first; record updates are then turned into a percentage and
 * limited by time, so that a fast import does not spend its time redrawing. The dialog only reacts
 * while events are processed, which the record, status and cancel calls do themselves. The menu's
 * variant adds a source name for imports from text and switches the cancel button with the phases.
 */
#include "menu_imports/import_progress.h"

#include <algorithm>
#include <string>

#include "dialogs/ui_strings.h"
#include "foundation/resource_context.h"
#include "foundation/zq_file.h"
#include "host/clock.h"
#include "ui/corvel_ui_ids.h"

namespace {

// Record updates are shown at most this often; cancel polls that come between them redraw at
// most every kCancelPollInterval.
constexpr int64 kRedrawInterval = 100000000;
// Both intervals are in nanoseconds, the unit of Now(): a tenth and about a fifteenth of a second.
constexpr int64 kCancelPollInterval = 66666666;

int64 Now() { return host::GetClock().MonotonicNanoseconds(); }

PMString Untranslated(std::string text) {
    PMString string(text.c_str());
    string.SetTranslatable(kFalse);
    return string;
}

// The status texts of the import's phases: the items of the progress list, and around the
// source for the record phases.
struct PhaseText {
    int32 before;
    int32 after;  // 0: the phase shows no source
};
// The index is the phase, 0 to 8. Phase 5 has no text, so SetPhase skips it, and phases 6 and 7
// put the source between two items.
constexpr PhaseText kPhaseTexts[] = {
    {7, 0}, {8, 0}, {10, 0}, {9, 0}, {11, 0}, {0, 0}, {5, 6}, {3, 4}, {23, 0},
};

}  // namespace

int16 ProgressPercent(int32 first, int32 last, int32 position) {
    // An empty range counts as finished, which also keeps the span below at 1 or more.
    if (position == last || last < first)
        return 100;
    const int64 span = int64{last} - first + 1;
    // The record at the position counts as done: for records 1 to 4, position 1 gives 100 / 4 = 25
    // and position 3 gives 300 / 4 = 75. Positions outside the range are clamped, so 6 gives 150
    // and then 100. The 64-bit span holds ranges such as 0 to 2147483647, whose length does not
    // fit an int32.
    const int64 percent = ((int64{position} - first) * 100 + 100) / span;
    return static_cast<int16>(std::clamp<int64>(percent, 0, 100));
}

CDataImportProgress::CDataImportProgress(const PMString& sourceName)
    : fDialog(kImportProgressDialogID, kCorvelUIPluginID, 1, 0), fSourceName(sourceName) {
    if (IDialog* dialog = fDialog.GetDialog()) {
        dialog->SetDefaultButton(WidgetID{0});
        dialog->SetDialogKind(IDialog::kModeless);
        fDialog.Open();
        fPanel = InterfacePtr<IPanelControlData>(fDialog.QueryPanel());
    }
    // Both limits start from now, so record updates before the last one are first shown after a
    // tenth of a second.
    const int64 now = Now();
    fNextRedraw = now + kRedrawInterval;
    fNextCancelPoll = now + kCancelPollInterval;
}

// The panel goes before the dialog closes.
CDataImportProgress::~CDataImportProgress() { fPanel = {}; }

bool CDataImportProgress::IsOpen() const {
    const IDialog* dialog = fDialog.GetDialog();
    return dialog && dialog->IsOpen() && fPanel;
}

bool CDataImportProgress::WasCancelled() const {
    InterfacePtr<IBoolData> cancelled(fPanel.get(), UseDefaultIID());
    return cancelled && cancelled->Get();
}

void CDataImportProgress::SetRecordRange(int32 first, int32 last) {
    fFirstRecord = first;
    fLastRecord = last;
}

void CDataImportProgress::SetCurrentRecord(int32 shown, int32 position) {
    // The last record passes whatever the time, so the bar does not stop short of 100.
    if (position < fLastRecord && Now() <= fNextRedraw)
        return;
    const int16 percent = ProgressPercent(fFirstRecord, fLastRecord, position);
    if (percent != fShownPercent) {
        if (InterfacePtr<IProgressBarControlData> bar =
                Widget<IProgressBarControlData>(kImportProgressBarWidgetID))
            bar->SetValue(percent);
        SetText(kImportPercentWidgetID, Untranslated(std::to_string(percent) + "%"));
        fShownPercent = percent;
    }
    SetText(kImportRecordWidgetID, Untranslated(std::to_string(shown)));
    fDialog.ProcessEvents(0, false);
    // The clock is read again because processing events takes time; the interval counts from the
    // end of the redraw.
    fNextRedraw = Now() + kRedrawInterval;
}

void CDataImportProgress::SetPhase(int32 phase) {
    if (phase < 0 || phase >= static_cast<int32>(std::size(kPhaseTexts)) || kPhaseTexts[phase].before == 0)
        return;
    const PhaseText& text = kPhaseTexts[phase];
    PMString status;
    {
        // The resource context is needed only while the strings are read, and the block ends it
        // before SetStatusText processes events.
        const ZqResourceContext resources;
        AppendResourceString(&status, kProgressStringList, text.before);
        if (text.after != 0) {
            // The path is preferred once SetSourceFile has set it. Phase 6, for example, shows
            // item 5, the source and item 6.
            status.Append(fSourcePath.IsEmpty() ? fSourceName : fSourcePath);
            AppendResourceString(&status, kProgressStringList, text.after);
        }
    }
    // The text may contain a path or a name, which must be shown as it is.
    status.SetTranslatable(kFalse);
    if (!status.IsEmpty())
        SetStatusText(status);
}

bool16 CDataImportProgress::IsCancelled() {
    const int64 now = Now();
    // Events are processed only when both times have passed, since a recent record update has
    // already done so. The flag itself is read on each call.
    if (fNextCancelPoll < now && fNextRedraw < now) {
        fDialog.ProcessEvents(0, false);
        fNextCancelPoll = Now() + kCancelPollInterval;
    }
    return WasCancelled() ? kTrue : kFalse;
}

void CDataImportProgress::SetSourceName(const PMString& name) { fSourceName = name; }

PMString CDataImportProgress::GetSourceName() { return fSourceName; }

void CDataImportProgress::SetSourceFile(const ZqFile& file) {
    file.GetPathPMString(fSourcePath, true);
    // A name given earlier is kept, while the path is replaced each time.
    if (fSourceName.IsEmpty())
        file.GetNamePMString(fSourceName);
}

void CDataImportProgress::SetStatusText(const PMString& text) {
    SetText(kImportStatusWidgetID, text);
    // Lets the dialog show the text now, as the import may not process events again for a while.
    fDialog.ProcessEvents(0, false);
}

void CDataImportProgress::SetStatusFromResource(int16 list, int32 item) {
    PMString status;
    {
        const ZqResourceContext resources;
        AppendResourceString(&status, list, item);
    }
    SetStatusText(status);
}

void CDataImportProgress::Wait(int32 milliseconds, bool stopOnClick) {
    fDialog.ProcessEvents(milliseconds, stopOnClick);
}

void CDataImportProgress::SetText(WidgetID widget, const PMString& text) {
    if (InterfacePtr<ITextControlData> data = Widget<ITextControlData>(widget))
        data->SetString(text, kTrue, kFalse);
}

// ---- The menu's imports ----

ActionImportProgress::ActionImportProgress(ActionID action) {
    int32 item = 0;
    if (action == kCorvelUIImportFoundStoryActionID)
        item = kStoryTextSourceString;
    else if (action == kCorvelUIImportClipboardActionID)
        item = kClipboardSourceString;
    // Other actions keep the name as it is, and SetSourceFile can fill in an empty one later.
    if (item == 0)
        return;
    PMString name;
    {
        const ZqResourceContext resources;
        AppendResourceString(&name, kProgressStringList, item);
    }
    SetSourceName(name);
}

void ActionImportProgress::SetPhase(int32 phase) {
    constexpr int32 kRecordLoopStarts = 5;
    constexpr int32 kRecordLoopEnded = 8;
    if (phase == kRecordLoopStarts || phase == kRecordLoopEnded) {
        InterfacePtr<IDialogController> controller(Dialog().GetDialog(), UseDefaultIID());
        // Phase 5 enables cancel and phase 8 disables it again. The button is enabled before it is
        // selected.
        if (InterfacePtr<IControlView> cancel = Widget<IControlView>(kProgressCancelWidgetID))
            cancel->Enable(phase == kRecordLoopStarts ? kTrue : kFalse, kTrue);
        if (controller && phase == kRecordLoopStarts)
            controller->SelectDialogWidget(kProgressCancelWidgetID);
    }
    // The base class does nothing for phase 5, whose table entry is empty, but shows item 23 for
    // phase 8.
    CDataImportProgress::SetPhase(phase);
}

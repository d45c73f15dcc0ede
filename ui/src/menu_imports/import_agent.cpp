/*
 * Answers the questions of one import run with dialogs and collects what the run reports. The
 * choice of file, the workbook options and the prompts each open a dialog and return the user's
 * answer, while the Report methods only store values in public members for the caller to read. The
 * progress object passed in is borrowed and may be null. The header dialog and its progress are
 * owned here, and at most one pair exists at a time.
 */
#include "menu_imports/import_agent.h"

#include "dialogs/ui_strings.h"
#include "engine/import_callbacks.h"
#include "host/alerts.h"
#include "host/command_data.h"
#include "host/pm_string.h"
#include "host/preferences.h"
#include "host/string_utils.h"
#include "menu_imports/ask_dialog.h"
#include "menu_imports/excel_options_dialog.h"
#include "menu_imports/headers_progress.h"
#include "menu_imports/import_progress.h"
#include "menu_imports/open_file_dialogs.h"
#include "ui/dialog_kit.h"
#include "ui/ui_preferences.h"

namespace {

constexpr PluginID kUIPlugIn{0x157901};

InterfacePtr<ICorvelUIPreferences> SessionUIPreferences() {
    return InterfacePtr<ICorvelUIPreferences>(
        static_cast<ICorvelUIPreferences*>(QuerySessionPreferences(IID_ICORVELUIPREFERENCES)));
}

}  // namespace

ActionImportAgent::ActionImportAgent(CDataImportProgress* progress, ClassID fileDialogClass)
    : fFileDialogClass(fileDialogClass), fProgress(progress) {}

// Covers a run that ends without closing its header progress.
ActionImportAgent::~ActionImportAgent() { CloseHeadersProgress(nullptr); }

bool16 ActionImportAgent::ChooseDataFile(IDFile* file, int16* isWorkbook, ImportOptions* runOptions) {
    return ChooseImportFile(fFileDialogClass, runOptions, file, isWorkbook) ? kTrue : kFalse;
}

bool16 ActionImportAgent::ChooseWorkbookOptions(ICorvelExcelOptions* options) {
    const InterfacePtr<ICorvelUIPreferences> preferences = SessionUIPreferences();
    if (!preferences || !options || !preferences->GetShowExcelOptions())
        return kTrue;
    K2Dialog dialog(kExcelOptionsDialogResourceID, kUIPlugIn, 0, 0);
    InterfacePtr<IPanelControlData> panel(dialog.QueryPanel());
    if (!panel)
        return kTrue;
    PMString title;
    SetKeyWithParameters(&title, "1579ExcelOptDlgTitle", fProgress ? fProgress->GetSourceName() : PMString());
    dialog.SetTitle(title);
    InterfacePtr<IPointerData> pointer(panel.get(), UseDefaultIID());
    InterfacePtr<IBoolData> confirmed(panel.get(), UseDefaultIID());
    // The choices are only lent to the panel: the pointer is set for the run of the dialog and
    // cleared right after it, so the panel keeps no pointer to them.
    if (pointer)
        pointer->Set(options);
    // Cleared first, so that only the controller's ApplyDialogFields can make it true; a dialog
    // closed without applying leaves it false.
    if (confirmed)
        confirmed->Set(kFalse);
    const bool ran = dialog.RunModal(kFalse);
    if (pointer)
        pointer->Set(nullptr);
    // A dialog that did not run does not stop the import, whereas one that ran without being
    // confirmed answers kFalse.
    if (!ran)
        return kTrue;
    return confirmed && confirmed->Get() ? kTrue : kFalse;
}

bool16 ActionImportAgent::Ask(const WideString& prompt, WideString* answer) {
    return AskWithDialog(prompt, answer);
}

void ActionImportAgent::ShowError(const PMString& text) {
    // Translate changes the string, so it works on a copy.
    PMString message = text;
    message.Translate();
    CAlert::ErrorAlert(message);
}

IHeadersUpdateProgress* ActionImportAgent::OpenHeadersProgress() {
    if (fProgress)
        fProgress->SetStatusFromResource(kProgressStringList, kUpdatingHeadersString);
    CloseHeadersProgress(nullptr);
    fHeadersDialog = new UpdateHeadersDialog();
    // The close above has set fHeadersProgress to null, so a dialog that fails to open answers
    // null. The dialog object stays until the next close.
    if (!fHeadersDialog->OpenModeless())
        return fHeadersProgress;
    fHeadersProgress = new ActionHeadersProgress(*fHeadersDialog);
    return fHeadersProgress;
}

void ActionImportAgent::CloseHeadersProgress(IHeadersUpdateProgress*) {
    // The progress refers to the dialog and holds its panel, so it is deleted first. Setting both
    // pointers to null makes repeated calls harmless.
    delete fHeadersProgress;
    fHeadersProgress = nullptr;
    delete fHeadersDialog;
    fHeadersDialog = nullptr;
}

void ActionImportAgent::ReportItemCounts(bool overset, int32 frames, int32 cells) {
    // Tells a run that reported zero counts from one that reported none.
    countsReported = true;
    storyOverset = overset;
    oversetFrames = frames;
    oversetCells = cells;
}

void ActionImportAgent::ReportDataNotice(int32 kind, int32, int32, const PMString& text) {
    notices.emplace_back(kind, text);
}

void ActionImportAgent::ReportStatistics(int32 records, int64 elapsed, int32 execs) {
    recordCount = records;
    elapsedNanoseconds = elapsed;
    execCount = execs;
}

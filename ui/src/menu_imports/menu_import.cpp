#include "menu_imports/menu_import.h"

#include "dialogs/ui_strings.h"
#include "engine/corvel_suite.h"
#include "engine/data_import_preferences.h"
#include "foundation/resource_context.h"
#include "host/actions.h"
#include "host/alerts.h"
#include "host/application.h"
#include "host/error_utils.h"
#include "host/preferences.h"
#include "host/preflight.h"
#include "host/selection.h"
#include "host/session.h"
#include "host/utils_boss.h"
#include "menu_imports/import_agent.h"
#include "menu_imports/import_progress.h"
#include "menu_imports/import_reports.h"
#include "menu_imports/open_file_dialogs.h"
#include "ui/corvel_ui_ids.h"

namespace {

// The status of a failure whose message the core showed already.
constexpr int32 kFailureShown = static_cast<int32>(kCorvelPrefix);

// Overset text: a warning when preflight already watches the document; else the question
// whether to turn it on, and on "Yes" preflight on and its panel shown.
void ReportOverset(IActiveContext* context, PMString message) {
    InterfacePtr<IPanelMgr> panels(GetExecutionContextApplication(), UseDefaultIID());
    InterfacePtr<IPreflightUtils> preflight = UtilsBoss::QueryUtils<IPreflightUtils>();
    IDataBase* document = context ? context->GetContextDocument() : nullptr;
    const bool panelShown = panels && panels->IsPanelWithWidgetIDShown(kPreflightPanelWidgetID);
    const bool preflightOn = preflight && document && preflight->IsPreflightOn(document);
    PMString more;
    if (panelShown && preflightOn) {
        SetKeyUntranslatable(&more, "1579M25NBPrflght");
        message.Append(more);
        CAlert::WarningAlert(message);
        return;
    }
    SetKeyUntranslatable(&more, "1579M25AskPrflght");
    message.Append(more);
    PMString yes("Yes");
    PMString no("No");
    if (CAlert::ModalAlert(message, yes, no, PMString(), 1, 2) != 1)
        return;
    if (preflight && document && !preflightOn)
        preflight->SetPreflightOn(document, kTrue);
    if (panels)
        panels->ShowPanelByWidgetID(kPreflightPanelWidgetID);
}

}  // namespace

ImportEnding EndOfImport(int32 status, bool cancelPressed, const ActionImportAgent& agent,
                         const ImportOptions& options, bool showExecs, bool workbook) {
    const bool cancelled = status == kCancel || cancelPressed;
    ImportEnding ending;
    ProgressString final = kFinishedString;
    ending.firstItem = kFinishingString;
    if (cancelled) {
        ending.firstItem = kCancellingString;
        final = kCancelledString;
    } else if (status != kSuccess) {
        ending.firstItem = kFailingString;
        final = kFailedString;
    }
    const ZqResourceContext resources;
    AppendResourceString(&ending.text, kProgressStringList, final);
    if (!options.skipImportSummary && agent.recordCount >= 2)
        AppendImportTiming(&ending.text, agent.recordCount, agent.elapsedNanoseconds,
                           showExecs ? agent.execCount : 0, workbook);
    if (!options.skipImportSummary)
        ending.waitMilliseconds = cancelled ? 1000 : status == kSuccess ? 3000 : 0;
    return ending;
}

void RunImportWithSuite(ICorvelSuite* suite, const ImportOptions& runOptions, IActiveContext* context,
                        IPMStream* data, ActionID action, bool dump) {
    const bool commandAtStart = IsCommandKeyPressed();
    ImportOptions options = runOptions;
    ActionImportProgress progress(action);
    if (!suite || !progress.IsOpen())
        return;
    const bool workbook = action == kCorvelUIImportWorkbookActionID;
    ActionImportAgent agent(&progress, workbook ? kCorvelUIExcelFileDialogBoss : kCorvelUITextFileDialogBoss);
    const int32 status = suite->Import(data, &options, dump ? 1 : 0, &agent, &progress);
    const bool failed = status != kSuccess && status != kCancel;

    // A dialog closed meanwhile was the user's cancel: nothing more is said.
    if (!progress.IsOpen())
        return;
    progress.Wait(0, false);
    if (failed && status != kFailureShown)
        agent.ShowError(ErrorUtils::PMGetErrorString(status));
    // What the run read that the user may not have meant, as warnings; the notice of undecodable
    // characters says more than the plain count does.
    bool undecodableTold = false;
    for (const auto& [kind, text] : agent.notices) {
        CAlert::WarningAlert(text);
        undecodableTold = undecodableTold || kind == kNoticeUndecodable;
    }
    if (agent.decodingErrors > 0 && !undecodableTold)
        agent.ShowError(DecodingErrorMessage(agent.decodingErrors));
    if (!options.skipOversetReport && agent.countsReported) {
        const PMString message = OversetMessage(agent.storyOverset, agent.oversetFrames, agent.oversetCells);
        if (agent.oversetFrames == 0 && agent.oversetCells == 0) {
            if (!message.IsEmpty())
                CAlert::WarningAlert(message);
        } else {
            ReportOverset(context, message);
        }
    }
    const ImportEnding ending =
        EndOfImport(status, progress.WasCancelled(), agent, options, commandAtStart, workbook);
    progress.SetStatusFromResource(kProgressStringList, ending.firstItem);
    progress.SetStatusText(ending.text);
    progress.Wait(ending.waitMilliseconds, true);
    // The failure the alert showed stays in the global error code, where the host learns the
    // action's outcome; a success or a cancel leaves none, whatever a step of the run left.
    ErrorUtils::PMSetGlobalErrorCode(failed ? status : kSuccess);
}

void RunMenuImport(IActiveContext* context, IPMStream* data, ActionID action, bool dump) {
    InterfacePtr<ISelectionManager> manager(context ? context->QueryContextSelection() : nullptr);
    InterfacePtr<ICorvelSuite> suite(manager.get(), IID_ICORVELSUITE);
    InterfacePtr<IDataImportPreferences> preferences(
        static_cast<IDataImportPreferences*>(QueryPreferences(IID_IDATAIMPORTPREFERENCES, context)));
    if (!suite || !preferences)
        return;
    ImportOptions options;
    SetImportOptionsDefaults(&options);
    preferences->GetOptions(&options);
    RunImportWithSuite(suite.get(), options, context, data, action, dump);
}

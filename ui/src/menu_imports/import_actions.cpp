// The menu's import actions: a data file, a workbook, the clipboard's text, or the text of the
// story the prototype's page shows beside it.

#include "menu_imports/import_actions.h"

#include <memory>

#include "engine/corvel_suite.h"
#include "host/actions.h"
#include "host/alerts.h"
#include "host/error_utils.h"
#include "host/selection.h"
#include "host/session.h"
#include "menu_imports/import_text_sources.h"
#include "menu_imports/menu_import.h"
#include "ui/corvel_ui_ids.h"

namespace {

// Shift and Command held: the core dumps the parse tree.
bool DumpWanted() { return IsShiftKeyPressed() && IsCommandKeyPressed(); }

void ImportFoundStory(IActiveContext* context) {
    InterfacePtr<ISelectionManager> manager(context ? context->QueryContextSelection() : nullptr);
    InterfacePtr<ICorvelSuite> suite(manager.get(), IID_ICORVELSUITE);
    if (!suite)
        return;
    UIDRef story;
    const int32 found = suite->FindPrototype(&story);
    if (found != 0) {
        // No story beside the prototype, or more than one: the alert says which, and the failure
        // stays in the global error code for the host.
        CAlert::ErrorAlert(PMString(found < 0 ? "1579M32" : "1579M6"));
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        return;
    }
    const std::unique_ptr<ImportDataStream> data = ReadStoryTextToStream(story);
    if (data)
        RunMenuImport(context, data->Stream(), kCorvelUIImportFoundStoryActionID, DumpWanted());
}

}  // namespace

bool DoImportAction(IActiveContext* context, ActionID action) {
    if (action == kCorvelUIImportActionID || action == kCorvelUIImportWorkbookActionID) {
        RunMenuImport(context, nullptr, action, DumpWanted());
    } else if (action == kCorvelUIImportClipboardActionID) {
        // Without the clipboard's text there is nothing to import (and no file is asked for).
        const std::unique_ptr<ImportDataStream> data = ReadClipboardTextToStream();
        if (data && data->Length() > 0)
            RunMenuImport(context, data->Stream(), action, false);
    } else if (action == kCorvelUIImportFoundStoryActionID) {
        ImportFoundStory(context);
    } else {
        return false;
    }
    return true;
}

/*
 * Sets the states of the plug-in's menu rows and runs the row that was chosen. UpdateActionStates
 * offers each row to the lock rows' handler first and then to StateFor, whose empty result leaves
 * the row untouched. DoAction passes the action along a chain of handlers; the first that takes it
 * ends the call, and the core's selection suite comes last. No state is kept between calls: the
 * suites are queried again each time, so both paths work from the selection of that moment.
 */
#include "menu_actions/corvel_ui_actions.h"

#include <iterator>
#include <optional>

#include "dialogs/story_dialogs.h"
#include "engine/corvel_suite.h"
#include "host/error_utils.h"
#include "host/selection.h"
#include "host/selection_suites.h"
#include "host/session.h"
#include "host/utils_boss.h"
#include "menu_actions/field_actions.h"
#include "menu_actions/lock_actions.h"
#include "menu_imports/headers_progress.h"
#include "menu_imports/import_actions.h"
#include "menu_imports/import_text_sources.h"
#include "news/web_portal_actions.h"
#include "preferences/preferences_dialog.h"
#include "ui/corvel_ui_ids.h"

namespace {

// The insert actions take consecutive IDs, one for each entry of the table, so the length of the
// table also decides how many IDs count as insert actions. A longer table needs as many free IDs
// after the first.
constexpr int32 kCharacterCount = static_cast<int32>(std::size(kInsertCharacters));

// The character of an insert action; -1 for another action.
int32 InsertedCharacterIndex(ActionID action) {
    // Both IDs are widened to a signed type before the subtraction. The ID just below the first
    // then gives -1 and is turned down, where unsigned arithmetic would wrap to a huge number.
    const auto offset = static_cast<int64>(action) - static_cast<int64>(kCorvelUIInsertCharActionID);
    return offset >= 0 && offset < kCharacterCount ? static_cast<int32>(offset) : -1;
}

// The core's selection suite on the context's selection; null without one (the core is not
// loaded, or nothing is selected).
InterfacePtr<ICorvelSuite> QuerySuite(IActiveContext* context) {
    // A null context gives a null manager and so a null suite, which the callers test for.
    InterfacePtr<ISelectionManager> manager(context ? context->QueryContextSelection() : nullptr);
    return InterfacePtr<ICorvelSuite>(manager.get(), IID_ICORVELSUITE);
}

// The host's text-editing suite of the active selection, when it has one.
InterfacePtr<ITextEditSuite> QueryTextEditSuite() {
    InterfacePtr<ISelectionUtils> utils = UtilsBoss::QueryUtils<ISelectionUtils>();
    return InterfacePtr<ITextEditSuite>(
        utils ? static_cast<ITextEditSuite*>(utils->QuerySuite(PMIID{ITextEditSuite::kDefaultIID}))
              : nullptr);
}

// The state an action takes from the selection; nothing leaves it as the list has it.
std::optional<int32> StateFor(ActionID action, const ICorvelSuite* suite, bool canEditText) {
    // Tested before the suite, because typing a character needs only editable text and works
    // without the core's suite.
    if (InsertedCharacterIndex(action) >= 0)
        return canEditText ? std::optional(kEnabledAction) : std::nullopt;
    if (!suite)
        return std::nullopt;
    // A condition that fails gives no state at all rather than a disabled one, so the row keeps
    // the state the list already has.
    const auto enabledWhen = [](bool16 condition) {
        return condition ? std::optional(kEnabledAction) : std::nullopt;
    };
    switch (static_cast<uint32>(action)) {
    case static_cast<uint32>(kCorvelUIImportActionID):
    case static_cast<uint32>(kCorvelUIImportFoundStoryActionID):
    case static_cast<uint32>(kCorvelUIImportWorkbookActionID):
        return enabledWhen(suite->CanImport());
    case static_cast<uint32>(kCorvelUIImportClipboardActionID):
        // The clipboard is looked at only when the selection can take an import.
        return enabledWhen(suite->CanImport() && ClipboardHasText());
    case static_cast<uint32>(kCorvelUIHeaderDialogActionID):
        return enabledWhen(suite->CanSetMarkRef());
    case static_cast<uint32>(kCorvelUIUpdateHeadersActionID):
        return enabledWhen(suite->CanUpdate());
    case static_cast<uint32>(kCorvelUIPrototypeActionID):
        if (!suite->CanMakePrototype())
            return std::nullopt;
        // The two flags are combined: a selection that is already a prototype gets a row both
        // enabled and checked.
        return suite->IsPrototype() ? kEnabledAction | kSelectedAction : kEnabledAction;
    case static_cast<uint32>(kCorvelUINameStoryActionID):
        if (!suite->CanNameStory())
            return std::nullopt;
        // The null argument asks only whether there is a name, without fetching it.
        return suite->GetStoryName(nullptr) ? kEnabledAction | kSelectedAction : kEnabledAction;
    case static_cast<uint32>(kCorvelUINameSubStoryActionID):
        return enabledWhen(suite->CanNameSubStory());
    case static_cast<uint32>(kCorvelUIClearMarkActionID):
        return enabledWhen(suite->HasMarkRefs());
    default:
        return std::nullopt;
    }
}

}  // namespace

std::span<const ImplementationInfo> MenuActionImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUIActionComponentImpl, &host::MakeImplementation<CorvelUIActionComponent>},
        {kCorvelUISuppressedUIImpl, &host::MakeImplementation<CorvelUISuppressedUI>},
    };
    return kImplementations;
}

// The suites are queried once for the whole list, not for each row. Without a text-editing suite
// the insert rows are left alone.
void CorvelUIActionComponent::UpdateActionStates(IActiveContext* context, ActionStateList* list,
                                                 GSysPoint mousePoint, IPMUnknown* widget) {
    if (!list)
        return;
    const InterfacePtr<ICorvelSuite> suite = QuerySuite(context);
    const InterfacePtr<ITextEditSuite> textEdit = QueryTextEditSuite();
    const bool canEditText = textEdit && textEdit->CanEditText();
    // Runs from the last row to the first: three rows are visited as 2, 1, 0, and an empty list
    // starts at -1 and skips the loop.
    for (int32 n = list->Length() - 1; n >= 0; --n) {
        // A lock row is finished here even if its state was not changed; StateFor must not see it.
        if (UpdateLockActionState(context, *list, n))
            continue;
        if (const std::optional<int32> state = StateFor(list->GetNthAction(n), suite.get(), canEditText))
            list->SetNthActionState(n, *state);
    }
    // The web-portal component gets the whole list after the loop, so a state it sets is the one
    // that stays.
    if (InterfacePtr<IActionComponent> portal = QueryOwnActionComponent(kZqWebPortalInstallActionID))
        portal->UpdateActionStates(context, list, mousePoint, widget);
}

// The order of the handlers matters where two could take the same action. Each answers whether the
// action was its own, not whether it succeeded, so an action that could do nothing still ends the
// chain.
void CorvelUIActionComponent::DoAction(IActiveContext* context, ActionID action, GSysPoint mousePoint,
                                       IPMUnknown* widget) {
    if (InterfacePtr<IActionComponent> own = QueryOwnActionComponent(action))
        return own->DoAction(context, action, mousePoint, widget);
    if (DoLockAction(context, action))
        return;
    if (DoFieldAction(action, widget))
        return;
    // The index has been checked against the length of the table, so it can be used on it
    // directly.
    if (const int32 index = InsertedCharacterIndex(action); index >= 0) {
        const InterfacePtr<ITextEditSuite> textEdit = QueryTextEditSuite();
        // The action is an insert action in any case, so the call ends here instead of trying the
        // later handlers.
        if (!textEdit)
            return;
        WideString text;
        text.Append(kInsertCharacters[index]);
        textEdit->InsertText(text);
        return;
    }
    if (DoImportAction(context, action))
        return;
    if (RunStoryDialogOf(action))
        return;
    if (DoPreferencesAction(action))
        return;
    // Only the actions that work directly on the suite are left; an ID that none of the branches
    // below knows does nothing.
    const InterfacePtr<ICorvelSuite> suite = QuerySuite(context);
    if (!suite)
        return;
    if (action == kCorvelUIPrototypeActionID)
        suite->SetPrototype(suite->IsPrototype() ? kFalse : kTrue);
    else if (action == kCorvelUIClearMarkActionID)
        suite->ClearMark();
    else if (action == kCorvelUIUpdateHeadersActionID) {
        // A failed update leaves its error in the global error code, where the host learns of it;
        // a cancel the user chose is no failure.
        const int32 status = UpdateHeadersWithProgress(suite.get());
        // The status is written on success too, so the code always reflects this update.
        ErrorUtils::PMSetGlobalErrorCode(status == kCancel ? kSuccess : status);
    }
}

// The component's own answer is final when it has one. The temporary pointer to the component
// lives until the declaration is complete, and by then `own` holds its own reference. A component
// without this interface falls through to the lock test.
bool16 CorvelUISuppressedUI::IsActionDisabled(ActionID action) const {
    if (InterfacePtr<ISuppressedUI> own(QueryOwnActionComponent(action).get(), UseDefaultIID()); own)
        return own->IsActionDisabled(action);
    return action == kCorvelUILockPrototypeActionID ? kTrue : kFalse;
}

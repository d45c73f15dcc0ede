// The preferences dialog: its creator, the creators of its four panels, what the panels' common
// controller does, and the menu actions that open it.

#include "preferences/preferences_dialog.h"

#include <vector>

#include "engine/data_import_preferences.h"
#include "foundation/resource_context.h"
#include "host/application.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/persistence.h"
#include "host/preferences.h"
#include "preferences/prefs_panel_controller.h"
#include "ui/corvel_ui_ids.h"

namespace {

constexpr int16 kPrefsPanelListResourceID = 15200;

class CorvelUIPrefsDlgCreator final : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;

    IDialog* CreateDialog() override {
        // Without an application dialog manager there is no dialog, and the caller gets null.
        InterfacePtr<IDialogMgr> manager(GetExecutionContextApplication(), UseDefaultIID());
        if (!manager)
            return nullptr;
        const RsrcSpec spec{0, kCorvelUIPluginID, kViewResourceType, kPrefsDialogResourceID, 1};
        IDialog* dialog = manager->CreateNewDialog(spec, 1, 0);
        // Creation can fail, so the kind is set only on a real dialog; a null one goes back to the
        // caller as it is.
        if (dialog)
            dialog->SetDialogKind(IDialog::kModal);
        return dialog;
    }
    int16 GetOrderedPanelsRsrcID() const override { return kPrefsPanelListResourceID; }
    std::vector<WidgetID> GetOrderedPanelIDs() override {
        // This local lives until the return has its value, so it spans the base class's whole
        // reading of the panel list.
        const ZqResourceContext resources;
        return CDialogCreator::GetOrderedPanelIDs();
    }
};

// A panel creator names its panel's 'VIEW' resource.
template <int16 kPanelView>
class PrefsPanelCreator final : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    // The resource ID is the template argument, so PrefsPanelCreator<15201> and
    // PrefsPanelCreator<15202> are separate classes and each can be registered under its own
    // implementation ID.
    int16 GetPanelRsrcID() const override { return kPanelView; }
};

// Makes the set-preferences command for the preferences, its values theirs; null when it cannot.
InterfacePtr<ICommand> SetPrefsCommandFor(IDataImportPreferences* preferences,
                                          InterfacePtr<IDataImportPreferences>* values) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCorvelSetPrefsCmdBoss));
    InterfacePtr<IUIDData> target(command.get(), UseDefaultIID());
    *values = InterfacePtr<IDataImportPreferences>(command.get(), IID_IDATAIMPORTPREFERENCES);
    // Nothing has been copied yet at this point. `values` may still be set when the target is what
    // is missing, so callers test the returned command and not the values.
    if (!target || !*values)
        return {};
    // The command is aimed at the very object passed in and starts with a full copy of its values.
    // Processed unchanged it writes back what was there; a caller that alters some fields first
    // leaves the others as they were.
    target->Set(host::GetUIDRef(preferences));
    (*values)->CopyFrom(preferences);
    return command;
}

// Gives the panel an action opens. The default WidgetID stands for an action that is not one of
// the four, and DoPreferencesAction tests for exactly that value, so no panel may use it.
WidgetID PanelOfAction(ActionID action) {
    if (action == kCorvelUIDataPrefsActionID)
        return kDataPrefsPanelID;
    if (action == kCorvelUIViewPrefsActionID)
        return kViewPrefsPanelID;
    if (action == kCorvelUIRangePrefsActionID)
        return kRangePrefsPanelID;
    if (action == kCorvelUIGeneralPrefsActionID)
        return kGeneralPrefsPanelID;
    return WidgetID{};
}

}  // namespace

InterfacePtr<IDataImportPreferences> PrefsPanelController::QueryPanelPreferences(IActiveContext* context) {
    InterfacePtr<IDataImportPreferences> preferences(
        static_cast<IDataImportPreferences*>(QueryPreferences(IID_IDATAIMPORTPREFERENCES, context)));
    // The storing command carries the preferences' own values, so it changes none of them.
    if (preferences && preferences->NeedsSaving()) {
        ICommandSequence* sequence =
            CmdUtils::BeginAutoUndoSequence(host::GetUIDRef(preferences.get()).GetDataBase());
        InterfacePtr<IDataImportPreferences> values;
        if (InterfacePtr<ICommand> command = SetPrefsCommandFor(preferences.get(), &values))
            CmdUtils::ProcessCommand(command.get());
        // The sequence is ended whether or not the command could be made, since it was begun
        // before that was known.
        CmdUtils::EndAutoUndoSequence(sequence);
    }
    return preferences;
}

// The panel's own part is the virtual ApplyFieldsToPreferences; the rest is the same for the four
// panels. For the Range panel, the copy gets a new first and last record while the view mode and
// the separators travel along unchanged. Without preferences or a command nothing is applied.
void PrefsPanelController::ApplyDialogFields(IActiveContext* context, WidgetID) {
    InterfacePtr<IDataImportPreferences> preferences = QueryPanelPreferences(context);
    if (!preferences)
        return;
    InterfacePtr<IDataImportPreferences> values;
    InterfacePtr<ICommand> command = SetPrefsCommandFor(preferences.get(), &values);
    if (!command)
        return;
    // The fields go into the command's copy, not into the stored preferences, and must be there
    // before the command is processed.
    ApplyFieldsToPreferences(values.get());
    CmdUtils::ProcessCommand(command.get());
}

bool DoPreferencesAction(ActionID action) {
    const WidgetID panel = PanelOfAction(action);
    // An action that is not ours is refused before a dialog object is made, which leaves it to the
    // caller.
    if (panel == WidgetID{})
        return false;
    K2SelectableDialog dialog(kCorvelUIPrefsDialogBoss, kCorvelUIPrefsPanelService);
    dialog.RunModalAtPanel(panel);
    // True says that the action was one of the four, not that the user confirmed the dialog.
    return true;
}

std::span<const ImplementationInfo> PreferencesDialogImplementations() {
    // Built on the first call and kept for the life of the program, because the returned span
    // points into this vector.
    static const std::vector<ImplementationInfo> kImplementations = [] {
        std::vector<ImplementationInfo> all = {
            {kCorvelUIPrefsDlgCreatorImpl, &host::MakeImplementation<CorvelUIPrefsDlgCreator>},
            {kCorvelUIDataPrefsPanelCreatorImpl, &host::MakeImplementation<PrefsPanelCreator<15201>>},
            {kCorvelUIViewPrefsPanelCreatorImpl, &host::MakeImplementation<PrefsPanelCreator<15202>>},
            {kCorvelUIRangePrefsPanelCreatorImpl, &host::MakeImplementation<PrefsPanelCreator<15203>>},
            {kCorvelUIGeneralPrefsPanelCreatorImpl, &host::MakeImplementation<PrefsPanelCreator<15204>>},
        };
        // Three lists serve four panels, as Range and View share one.
        for (const std::span<const ImplementationInfo> panel :
             {DataPrefsPanelImplementations(), GeneralPrefsPanelImplementations(),
              RangeViewPrefsPanelImplementations()})
            all.insert(all.end(), panel.begin(), panel.end());
        return all;
    }();
    return kImplementations;
}

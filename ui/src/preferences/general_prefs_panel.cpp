// The General panel of the preferences dialog: where pictures sit, missing pictures, the header
// update and the reports after an import, the kind of tagged text, downloads, workbook
// formatting, and the plug-in's own three extra file extensions.

#include "engine/data_import_preferences.h"
#include "host/cmd_utils.h"
#include "host/preferences.h"
#include "host/widget_views.h"
#include "preferences/preferences_dialog.h"
#include "preferences/prefs_panel_controller.h"
#include "ui/corvel_ui_ids.h"
#include "ui/ui_preferences.h"

namespace {

// The downloads limit the box stands for when it is on.
constexpr int16 kDownloadsLimitOn = 0x7FFF;
// The item's index in the tagged-text pop-up; item 0 stands for the other kind.
constexpr int32 kXPressTagsItem = 1;

// The result may be empty, and both users test it: filling the panel then skips the extensions,
// and applying goes on without a comparison.
InterfacePtr<ICorvelUIPreferences> SessionUIPreferences() {
    return InterfacePtr<ICorvelUIPreferences>(
        static_cast<ICorvelUIPreferences*>(QuerySessionPreferences(IID_ICORVELUIPREFERENCES)));
}

// Serves two stores. The import options go to the preferences object that ApplyFieldsToPreferences
// receives, while the three extensions belong to the session's own preferences and are changed
// through a command.
class CorvelUIGeneralPrefsPanelController final : public PrefsPanelController {
public:
    using PrefsPanelController::PrefsPanelController;

    void InitializeDialogFields(IActiveContext* context) override {
        if (InterfacePtr<IDataImportPreferences> preferences = QueryPanelPreferences(context)) {
            SelectListItem(kPicturePositionWidgetID, preferences->GetPicturePosition());
            SetTriState(kIgnoreMissingPicturesWidgetID, preferences->GetIgnoreMissingPictures() != 0);
            // The box is worded the other way round from the setting: ticked means that headers
            // are not updated. Applying inverts it again, so both places have to change together.
            SetTriState(kNoHeaderUpdateWidgetID, !preferences->GetUpdateHeadersAfterImport());
            SetTriState(kSkipOversetReportWidgetID, preferences->GetSkipOversetReport() != 0);
            SetTriState(kShowImportSummaryWidgetID, preferences->GetShowImportSummary() != 0);
            SelectListItem(kTaggedTextKindWidgetID,
                           preferences->GetDefaultIsXPressTagged() ? kXPressTagsItem : 0);
            SetTriState(kLinkDownloadsWidgetID, preferences->GetLinkDownloads() != 0);
            // The box tells only zero from non-zero. A stored limit of 100 shows as on, and
            // applying the panel writes 0x7FFF for it.
            SetTriState(kDownloadsLimitWidgetID, preferences->GetDownloadsLimit() != 0);
            SetTriState(kKeepCellFormattingWidgetID, preferences->GetKeepCellFormatting() != 0);
            // Sets the starting state; from then on the check box's observer follows the clicks.
            EnableWidget(kDownloadsLimitWidgetID, preferences->GetLinkDownloads() != 0);
        }
        // Queried apart from the import options, so the extensions are filled in even when there
        // are no import preferences to show.
        if (InterfacePtr<ICorvelUIPreferences> own = SessionUIPreferences()) {
            SetText(kExtension1WidgetID, own->GetExtension1());
            SetText(kExtension2WidgetID, own->GetExtension2());
            SetText(kExtension3WidgetID, own->GetExtension3());
        }
    }

    // A position the pop-up does not list chooses nothing there, and is kept.
    void ApplyFieldsToPreferences(IDataImportPreferences* preferences) override {
        // With nothing selected the index is negative; passing it on would replace the stored
        // position with a meaningless one.
        if (const int32 position = GetSelectedListItem(kPicturePositionWidgetID); position >= 0)
            preferences->SetPicturePosition(position);
        preferences->SetIgnoreMissingPictures(IsTriStateOn(kIgnoreMissingPicturesWidgetID) ? 1 : 0);
        preferences->SetUpdateHeadersAfterImport(IsTriStateOn(kNoHeaderUpdateWidgetID) ? kFalse : kTrue);
        preferences->SetSkipOversetReport(IsTriStateOn(kSkipOversetReportWidgetID) ? 1 : 0);
        preferences->SetShowImportSummary(IsTriStateOn(kShowImportSummaryWidgetID) ? kTrue : kFalse);
        // A comparison with the one item, so a missing selection is stored as 0 like the first
        // item.
        preferences->SetDefaultIsXPressTagged(
            GetSelectedListItem(kTaggedTextKindWidgetID) == kXPressTagsItem ? 1 : 0);
        preferences->SetLinkDownloads(IsTriStateOn(kLinkDownloadsWidgetID) ? 1 : 0);
        // Read from the box whether or not it is greyed: the observer changes whether the box is
        // enabled, not its state, so a ticked limit survives switching link downloads off.
        preferences->SetDownloadsLimit(IsTriStateOn(kDownloadsLimitWidgetID) ? kDownloadsLimitOn : 0);
        preferences->SetKeepCellFormatting(IsTriStateOn(kKeepCellFormattingWidgetID) ? 1 : 0);
    }

    // The import options as every panel applies them; then the extensions, by a command of their
    // own only when one of them changed.
    void ApplyDialogFields(IActiveContext* context, WidgetID closingWidget) override {
        // The base class handles the import options first. The early returns below therefore skip
        // the extensions alone.
        PrefsPanelController::ApplyDialogFields(context, closingWidget);
        const PMString first = Text(kExtension1WidgetID);
        const PMString second = Text(kExtension2WidgetID);
        const PMString third = Text(kExtension3WidgetID);
        // All three have to match for the command to be skipped. Without stored preferences there
        // is nothing to compare with, and the command is tried.
        if (InterfacePtr<ICorvelUIPreferences> stored = SessionUIPreferences();
            stored && first.IsEqual(stored->GetExtension1()) && second.IsEqual(stored->GetExtension2()) &&
            third.IsEqual(stored->GetExtension3()))
            return;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCorvelUISetPrefsCmdBoss));
        // The command object carries its own values under the same interface ID as the stored
        // ones. They are filled in here, and the stored preferences are not written to directly.
        InterfacePtr<ICorvelUIPreferences> values(command.get(), IID_ICORVELUIPREFERENCES);
        if (!values)
            return;
        // The three are set even if one alone differs, since the command carries the full set:
        // after an edit to the second, the first and third go along with their present text.
        values->SetExtension1(first);
        values->SetExtension2(second);
        values->SetExtension3(third);
        CmdUtils::ProcessCommand(command.get());
    }
};

// Greys the downloads-limit box at once while downloads are not linked.
class CorvelUILinkDownloadsCheckBoxObserver final : public CObserver {
public:
    using CObserver::CObserver;

    // The subject is asked of this same object, so the observer sits on the check box it watches.
    // Detaching has to name the same protocol and observer ID to undo this.
    void AutoAttach() override {
        CObserver::AutoAttach();
        if (InterfacePtr<ISubject> subject(this, UseDefaultIID()); subject)
            subject->AttachObserver(this, PMIID{ITriStateControlData::kDefaultIID}, GetObserverIID());
    }
    void AutoDetach() override {
        // Detaches its own subject before the base class detaches, the reverse of AutoAttach.
        if (InterfacePtr<ISubject> subject(this, UseDefaultIID()); subject)
            subject->DetachObserver(this, PMIID{ITriStateControlData::kDefaultIID}, GetObserverIID());
        CObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject*, PMIID protocol, IPMUnknown*) override {
        if (protocol != PMIID{ITriStateControlData::kDefaultIID})
            return;
        // The limit box is a different widget, so the way to it leads up to the enclosing panel
        // and down again by widget ID. If the parent, the panel or the box isn't found, nothing
        // changes.
        InterfacePtr<IWidgetParent> parent(this, UseDefaultIID());
        InterfacePtr<IPanelControlData> panel(parent ? static_cast<IPanelControlData*>(parent->QueryParentFor(
                                                           PMIID{IPanelControlData::kDefaultIID}))
                                                     : nullptr);
        InterfacePtr<IControlView> limit(panel ? panel->FindWidget(kDownloadsLimitWidgetID, 9999) : nullptr,
                                         UseDefaultIID());
        // Only the message for the ticked state enables the box; any other change on this protocol
        // greys it.
        if (limit)
            limit->Enable(change == kTrueStateMessage ? kTrue : kFalse, kTrue);
    }
};

}  // namespace

// Registers the check box's observer next to the controller, as both classes are private to this
// file.
std::span<const ImplementationInfo> GeneralPrefsPanelImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUIGeneralPrefsPanelControllerImpl,
         &host::MakeImplementation<CorvelUIGeneralPrefsPanelController>},
        {kCorvelUILinkDownloadsCheckBoxObserverImpl,
         &host::MakeImplementation<CorvelUILinkDownloadsCheckBoxObserver>},
    };
    return kImplementations;
}

// The Range panel (the records an import takes) and the View panel (how often the layout is
// drawn while an import runs) of the preferences dialog.

#include "dialogs/ui_strings.h"
#include "engine/data_import_preferences.h"
#include "preferences/preferences_dialog.h"
#include "preferences/prefs_panel_controller.h"
#include "preferences/range_fields.h"
#include "ui/corvel_ui_ids.h"
#include "ui/preference_conversions.h"

namespace {

// The modes the cluster's three buttons stand for, from kViewNeverWidgetID on.
constexpr int32 kViewModeButtons = 3;

// The range crosses this controller as text: it is formatted into the two fields, checked there,
// and parsed again when it is applied. Applying does no check of its own here and relies on
// ValidateDialogFields having accepted the same text.
class CorvelUIRangePrefsPanelController final : public PrefsPanelController {
public:
    using PrefsPanelController::PrefsPanelController;

    void InitializeDialogFields(IActiveContext* context) override {
        InterfacePtr<IDataImportPreferences> preferences = QueryPanelPreferences(context);
        if (!preferences)
            return;
        ShowRangeFields(*this, kFirstRecordPrefsWidgetID, kLastRecordPrefsWidgetID,
                        preferences->GetFirstRecord(), preferences->GetLastRecord());
    }

    WidgetID ValidateDialogFields(IActiveContext*) override {
        return CheckRangeFields(*this, kFirstRecordPrefsWidgetID, kLastRecordPrefsWidgetID);
    }

    void ApplyFieldsToPreferences(IDataImportPreferences* preferences) override {
        ApplyRange(preferences, Text(kFirstRecordPrefsWidgetID), Text(kLastRecordPrefsWidgetID));
    }
};

// The mode is stored as a number but shown as a button, and the two are tied by the button's
// distance from kViewNeverWidgetID. The three button IDs must therefore stay consecutive and in
// mode order.
class CorvelUIViewPrefsPanelController final : public PrefsPanelController {
public:
    using PrefsPanelController::PrefsPanelController;

    // A mode no button stands for (3 or more, or a negative one) chooses none, and is kept.
    void InitializeDialogFields(IActiveContext* context) override {
        InterfacePtr<IDataImportPreferences> preferences = QueryPanelPreferences(context);
        if (!preferences)
            return;
        const int32 mode = preferences->GetViewMode();
        InterfacePtr<IClusterPanelData> modes = Widget<IClusterPanelData>(kViewModeClusterWidgetID);
        // Mode 2 gives 0x157920 + 2 = 0x157922, which is kViewEveryWidgetID. Without the upper
        // bound, mode 3 would give 0x157923, the ID of the frequency field.
        if (modes && mode >= 0 && mode < kViewModeButtons)
            modes->Select(WidgetID{static_cast<uint32>(kViewNeverWidgetID) + static_cast<uint32>(mode)});
        SetNumberText(kViewFrequencyWidgetID, preferences->GetViewFrequency());
    }

    WidgetID ValidateDialogFields(IActiveContext*) override {
        // GetNumberText answers -1 for text it does not accept. The frequency is checked whatever
        // mode is chosen, so a bad number holds up the dialog even under "never".
        if (GetNumberText(kViewFrequencyWidgetID) != -1)
            return kInvalidWidgetID;
        ShowErrorAlert("1579M17");
        return kViewFrequencyWidgetID;
    }

    void ApplyFieldsToPreferences(IDataImportPreferences* preferences) override {
        InterfacePtr<IClusterPanelData> modes = Widget<IClusterPanelData>(kViewModeClusterWidgetID);
        const auto chosen = static_cast<uint32>(modes ? modes->GetSelectedID() : kInvalidWidgetID);
        const auto never = static_cast<uint32>(kViewNeverWidgetID);
        // The reverse of the selection above: 0x157921 is stored as 1. An ID outside the three
        // buttons writes nothing, so a mode such as 5, which no button shows, keeps the value the
        // command copied.
        if (chosen >= never && chosen < never + kViewModeButtons)
            preferences->SetViewMode(static_cast<int32>(chosen - never));
        // The frequency is written in every mode, so it is still there when the user returns to
        // the mode that uses it.
        preferences->SetViewFrequency(GetNumberText(kViewFrequencyWidgetID));
    }
};

// Typing a frequency chooses the mode that uses it.
class CorvelUIViewPrefPanelObserver final : public AbstractDialogObserver {
public:
    using AbstractDialogObserver::AbstractDialogObserver;

    void AutoAttach() override {
        AbstractDialogObserver::AutoAttach();
        // AutoDetach must name the same widget, interface and panel, and it undoes the two
        // attachments in reverse order.
        AttachToWidget(kViewFrequencyWidgetID, PMIID{ITextControlData::kDefaultIID}, GetPanel());
    }
    void AutoDetach() override {
        DetachFromWidget(kViewFrequencyWidgetID, PMIID{ITextControlData::kDefaultIID}, GetPanel());
        AbstractDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject*, PMIID protocol, IPMUnknown*) override {
        // Only a text change reported through the text control's interface counts; other
        // notifications must not move the mode.
        if (change != kTextChangeStateMessage || protocol != PMIID{ITextControlData::kDefaultIID})
            return;
        if (InterfacePtr<IClusterPanelData> modes =
                PanelWidget<IClusterPanelData>(GetPanel(), kViewModeClusterWidgetID))
            modes->Select(kViewEveryWidgetID);
    }
};

}  // namespace

std::span<const ImplementationInfo> RangeViewPrefsPanelImplementations() {
    // Static, because the returned span refers to this array after the call. The Range panel has a
    // controller only.
    static const ImplementationInfo kImplementations[] = {
        {kCorvelUIRangePrefsPanelControllerImpl,
         &host::MakeImplementation<CorvelUIRangePrefsPanelController>},
        {kCorvelUIViewPrefsPanelControllerImpl, &host::MakeImplementation<CorvelUIViewPrefsPanelController>},
        {kCorvelUIViewPrefPanelObserverImpl, &host::MakeImplementation<CorvelUIViewPrefPanelObserver>},
    };
    return kImplementations;
}

#pragma once
// What the preferences dialog's four panels share: the preferences they show and change, and
// the one command that applies a panel.

#include <span>

#include "host/object_model.h"
#include "ui/dialog_kit.h"

class IDataImportPreferences;

// The interface of the panel's widget, referenced; null without it.
template <class I>
InterfacePtr<I> PanelWidget(IPanelControlData* panel, WidgetID widget) {
    return InterfacePtr<I>(panel ? panel->FindWidget(widget, 9999) : nullptr, UseDefaultIID());
}

class PrefsPanelController : public K2ZqDialogController {
public:
    using K2ZqDialogController::K2ZqDialogController;

    // Writes the panel's fields, and only those, into `preferences`.
    virtual void ApplyFieldsToPreferences(IDataImportPreferences* preferences) = 0;

    // One set-preferences command on the context's preferences, carrying them with this panel's
    // fields written in.
    void ApplyDialogFields(IActiveContext* context, WidgetID closingWidget) override;

protected:
    // The data-import preferences of the context (the front document's, else the session's),
    // referenced; null without them. Preferences that were never stored are stored once first,
    // in an auto-undo sequence, so that the panel starts from what is saved.
    static InterfacePtr<IDataImportPreferences> QueryPanelPreferences(IActiveContext* context);
};

// Each panel's implementations: its creator, controller and observer.
std::span<const ImplementationInfo> DataPrefsPanelImplementations();
std::span<const ImplementationInfo> GeneralPrefsPanelImplementations();
std::span<const ImplementationInfo> RangeViewPrefsPanelImplementations();

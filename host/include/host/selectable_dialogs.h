#pragma once
// Dialogs with switchable panels. A plug-in registers a dialog creator (1582) for the dialog
// creator service under the dialog's class, and one panel creator (1544) per panel for a panel
// service of its own. The dialog's switcher (1580), set up with that panel service, makes one
// panel from each panel creator's 'VIEW' resource (a view with `panel`, host/dialog_views.h), in
// the order of the dialog creators' panel lists; its controller (1578) shows one panel at a
// time. A panel has its own widgets, data, controller and observer: the panel's controller is
// initialised when the open dialog first shows the panel. OK validates every panel shown so
// far, in the order of the list; the first that refuses is shown again with the widget it names
// focused and the dialog stays open; else each applies in that order and the dialog closes.
// Cancel applies nothing.

#include <vector>

#include "host/dialogs.h"

// The service dialog creators are registered for, each under its dialog's class.
constexpr ServiceID kDialogCreatorService{0x698};

// Makes one kind of dialog with switchable panels (1582).
class IDialogCreator : public IPMUnknown {
public:
    enum { kDefaultIID = 1582 };
    // A new dialog with one reference; null when it cannot be made.
    virtual IDialog* CreateDialog() = 0;
    // The panel list ('PNLS' resource) that orders the dialog's panels; 0 for none.
    virtual int16 GetOrderedPanelsRsrcID() const = 0;
    // The IDs of the panels in the order the dialog shows them.
    virtual std::vector<WidgetID> GetOrderedPanelIDs() = 0;
};

// The base of plug-ins' dialog creators.
class CDialogCreator : public CPMUnknown<IDialogCreator> {
public:
    using CPMUnknown::CPMUnknown;
    int16 GetOrderedPanelsRsrcID() const override { return 0; }
    // The panel list GetOrderedPanelsRsrcID names, read from the current resources (a creator
    // makes its plug-in's resources current around the call, MResourceAccess); empty when there
    // is none.
    std::vector<WidgetID> GetOrderedPanelIDs() override;
};

// Names the panel that one provider of a panel service makes (1544).
class IPanelCreator : public IPMUnknown {
public:
    enum { kDefaultIID = 1544 };
    // The panel's 'VIEW' resource, in the plug-in of the dialog the panel joins.
    virtual int16 GetPanelRsrcID() const = 0;
};

// The base of plug-ins' panel creators.
class CPanelCreator : public CPMUnknown<IPanelCreator> {
public:
    using CPMUnknown::CPMUnknown;
};

// The panels of a dialog (1580), on the dialog's panel.
class ISelectableDialogSwitcher : public IPMUnknown {
public:
    enum { kDefaultIID = 1580 };
    // Makes the dialog's panels anew: one for each provider of `panelService` that answers
    // `creatorIID` with a panel view, reached as `panelIID`, its controller as `controllerIID`.
    // The first panel is the current one. A dialog that is open keeps the panels it has.
    virtual void SetUpPanels(ServiceID panelService, PMIID creatorIID, PMIID panelIID,
                             PMIID controllerIID) = 0;
    virtual int32 GetPanelCount() const = 0;
    // The n-th panel's ID in the order the dialog shows them; none past the end.
    virtual WidgetID GetNthPanelID(int32 n) const = 0;
    // The panel, not referenced; null when the dialog has none of that ID.
    virtual IPanelControlData* GetPanel(WidgetID panelID) const = 0;
    // The panel shown; none without panels.
    virtual WidgetID GetCurrentPanelID() const = 0;
};

// Switches a dialog's panels (1578), on the dialog's panel.
class ISelectableDialogController : public IPMUnknown {
public:
    enum { kDefaultIID = 1578 };
    // The panel of the dialog the selectable dialog opens over (null: none), kept as it is.
    virtual void SetParentPanel(IPanelControlData* parent) = 0;
    virtual IPanelControlData* GetParentPanel() const = 0;
    // Shows the panel; an open dialog initialises the panel the first time it shows it. False,
    // changing nothing, when the dialog has no panel of that ID.
    virtual bool16 SwitchToPanel(WidgetID panelID) = 0;
};

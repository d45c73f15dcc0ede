#pragma once
// What the stand-in keeps of a dialog and of each widget, behind their public interfaces.

#include <string>
#include <vector>

#include "host/dialog_views.h"
#include "host/session.h"

namespace host {

class IWidgetState : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(2704) };
    virtual WidgetRecord& Record() = 0;
    virtual std::vector<bool>& ItemsOn() = 0;
    virtual int32& RedrawCount() = 0;
    virtual int32& Value() = 0;
    // The lines a static text's line breaker gave for its text.
    virtual std::vector<std::string>& Lines() = 0;
    // The dialog that holds the widget, not referenced.
    virtual IPMUnknown*& Parent() = 0;
};

class IDialogState : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(2705) };
    virtual void SetUp(const RsrcSpec& spec, const ViewRecord& view) = 0;
    virtual const RsrcSpec& Spec() const = 0;
    virtual bool IsModeless() const = 0;
    // The panel's ID its view names; none for a dialog.
    virtual WidgetID PanelID() const = 0;
    virtual WidgetID& Focus() = 0;
    virtual std::string& LastAlert() = 0;
    virtual int32 UpdateCount() const = 0;
    // The dialog a panel belongs to; null for a dialog.
    virtual IDialog* Owner() const = 0;
    virtual void SetOwner(IDialog* owner) = 0;
};

// The observers that the panel's widgets carry (a view's WIDGET-IMPL of 282) attach, when the
// dialog or panel is shown, or detach, when it closes.
void AttachWidgetObservers(IPanelControlData* panel, bool attach);

// The session's active context, referenced; null without one.
InterfacePtr<IActiveContext> QueryCurrentActiveContext();

// A panel of `owner` made from the 'VIEW' resource `spec` names, with the controller, observer
// and data the view names; null when the view is missing, malformed, names no panel ID or names
// an implementation nobody registered.
IPanelControlData* MakePanel(const RsrcSpec& spec, IDialog* owner);

// What a dialog's panels take part in (selectable_dialogs.cpp); nothing for a dialog without
// panels. At open, after the dialog's own initialisation: the current panel is shown.
void ShowCurrentPanel(IDialog* dialog);
// At close: the observers of the panels shown detach, and no panel counts as shown.
void HidePanels(IDialog* dialog);
// At OK: the shown panels' controllers validate in list order; the first that refuses is shown
// and the widget it names answered.
WidgetID ValidateShownPanels(IDialog* dialog);
void ApplyShownPanels(IDialog* dialog, IActiveContext* context, WidgetID closingWidget);
void CancelShownPanels(IDialog* dialog);

// Each open dialog hears of every alert shown while it is open.
void NoteAlertForOpenDialogs(const std::string& text);

// The rest of the user-interface stand-in, registered with the dialogs: the alert utility
// (alerts.cpp), and widgets' views and the ports of windows (widget_views.cpp).
void RegisterAlertClasses();
void RegisterWidgetViewClasses();

constexpr ClassID kDialogBoss = HostClass(2700);
constexpr ClassID kWidgetBoss = HostClass(2701);
constexpr ClassID kDialogWindowBoss = HostClass(2702);
constexpr ClassID kPanelBoss = HostClass(2703);

}  // namespace host

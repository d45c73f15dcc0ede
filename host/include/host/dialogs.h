#pragma once
// Dialogs and their widgets. The application's dialog manager (284) makes a dialog from a plug-in's
// 'VIEW' resource (host/dialog_views.h): an object whose panel holds the widgets, whose window
// takes a title, and whose controller and observer are the plug-in's implementations that the
// resource names. Nothing is drawn: a dialog is a model that the person at the screen (the
// scripted user, host/scripted_user.h) reads and changes.

#include <string>
#include <vector>

#include "host/command_data.h"
#include "host/geometry.h"
#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/resources.h"
#include "host/subject.h"

class IActiveContext;
class IDialog;
class IPMFont;
class IPanelControlData;

// The widgets every dialog may hold by these IDs: its OK and Cancel buttons.
constexpr WidgetID kOKButtonWidgetID{kHostPrefix + 0x0F01};
constexpr WidgetID kCancelButton_WidgetID{kHostPrefix + 0x0F02};
// No widget: what ValidateDialogFields answers when the fields may be applied.
constexpr WidgetID kInvalidWidgetID{0};
constexpr WidgetID kDefaultWidgetId{0};

// What a widget posts to the observers attached to it when the user changes it (the change,
// on the protocol of the interface that changed). Setting a widget without notification posts
// nothing.
constexpr PMIID IID_IBOOLEANCONTROLDATA{0x602};  // a button was pressed
constexpr ClassID kTrueStateMessage{0x768};      // pressed, on, chosen
constexpr ClassID kFalseStateMessage{0x767};     // off
constexpr ClassID kTextChangeStateMessage{1931};
constexpr ClassID kPopupChangeStateMessage{1909};

// Where a plug-in's resource lives: the locale, the plug-in, the type, the ID and a further value,
// passed to the host as they are.
struct RsrcSpec {
    int32 locale = 0;
    PluginID plugin{};
    ResType type = 0;
    int16 id = 0;
    int32 value = 0;
};

// The application's dialog manager (284).
class IDialogMgr : public IPMUnknown {
public:
    enum { kDefaultIID = 284 };
    // A new dialog of the 'VIEW' resource with one reference; the two values are kept as they
    // are (a resource that cannot be found or read: null).
    virtual IDialog* CreateNewDialog(const RsrcSpec& spec, int32 first, int32 second) = 0;
};

class IWindow : public IPMUnknown {
public:
    enum { kDefaultIID = 274 };
    virtual void SetTitle(const PMString& title) = 0;
    virtual PMString GetTitle() const = 0;
    // Draws what changed; each call is counted.
    virtual void Update() = 0;
};

// Leads to a dialog's window when the dialog itself does not answer 274 (1547).
class IWindowLink : public IPMUnknown {
public:
    enum { kDefaultIID = 1547 };
    virtual IWindow* QueryWindow() const = 0;
};

class IDialog : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2706) };
    enum DialogKind : int32 { kModal = 0, kModeless = 2 };
    // Shows the dialog in front of `parent` (null: the application), runs its controller's
    // initialisation and attaches its observer. A dialog that is open already stays as it is.
    virtual void Open(IPanelControlData* parent) = 0;
    virtual bool16 IsOpen() const = 0;
    // Detaches the observer and hides the dialog; nothing when it is not open.
    virtual void Close() = 0;
    // Waits for the user to close the dialog (the flag is the host's, kept as it is): the scripted
    // user acts on it now. Nothing waits: a dialog its user leaves open is closed, cancelled.
    virtual void WaitForDialog(bool16 flag) = 0;
    // The button that Return presses; kOKButtonWidgetID unless set.
    virtual void SetDefaultButton(WidgetID button) = 0;
    // kModeless (2) keeps the dialog open while its opener works; kModal otherwise.
    virtual void SetDialogKind(int32 kind) = 0;
    virtual IPanelControlData* QueryPanel() const = 0;
};

// A panel: the widgets of a dialog (1543).
class IPanelControlData : public IPMUnknown {
public:
    enum { kDefaultIID = 1543 };
    // The widget with the ID within `depth` levels (1: the panel's own widgets), not referenced
    // for the caller; null when there is none.
    virtual IPMUnknown* FindWidget(WidgetID id, int32 depth) const = 0;
    virtual int32 Length() const = 0;
    virtual IPMUnknown* GetWidget(int32 index) const = 0;
    // The dialog the panel belongs to, not referenced.
    virtual IDialog* GetDialog() const = 0;
};

// What every widget answers.
class IControlView : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2707) };
    virtual WidgetID GetWidgetID() const = 0;
    virtual void Enable(bool16 enable, bool16 redraw = kTrue) = 0;
    virtual void Disable(bool16 redraw = kTrue) { Enable(kFalse, redraw); }
    virtual bool16 IsEnabled() const = 0;
    virtual void ShowView(bool16 show = kTrue) = 0;
    virtual void HideView() { ShowView(kFalse); }
    virtual bool16 IsVisible() const = 0;
    // How often the widget was drawn anew.
    virtual int32 GetRedrawCount() const = 0;
};

// A widget's text (1539): static texts, text edits, combo boxes and links.
class ITextControlData : public IPMUnknown {
public:
    enum { kDefaultIID = 1539 };
    virtual void SetString(const PMString& text, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual PMString GetString() const = 0;
};

// Breaks a static text into the lines it shows. A static text whose view names a breaker asks it
// for its lines, with the width the view gives, whenever its text is set.
class IStaticTextLineBreaker : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2780) };
    // Breaks `text` into lines no wider than `width` points in `font` (null: the dialog's font).
    virtual void BreakLines(const PMString& text, const IPMFont* font, PMReal width) = 0;
    virtual int32 CountLines() const = 0;
    // The line at `index`; empty past the last.
    virtual PMString GetLine(int32 index) const = 0;
    // Its measured width (x) and height (y); zero past the last.
    virtual PMPoint GetLineSize(int32 index) const = 0;
};

// A check box's state (0x62B): 0 off, 1 mixed, 2 on. Clusters of radio buttons answer it too,
// for their chosen button (on when one is chosen). A radio button answers it for itself: turning
// it on turns the other buttons of its cluster off first, each posting its own change.
class ITriStateControlData : public IPMUnknown {
public:
    enum { kDefaultIID = 0x62B };
    enum TriState : int32 { kUnselected = 0, kUnknown = 1, kSelected = 2 };
    virtual void SetState(int32 state, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual int32 GetState() const = 0;
    bool16 IsSelected() const { return GetState() == kSelected; }
};

// The items of a pop-up, combo box, string list or cluster (1591).
class IStringListControlData : public IPMUnknown {
public:
    enum { kDefaultIID = 1591 };
    virtual int32 Length() const = 0;
    virtual PMString GetString(int32 index) const = 0;
    virtual void AddString(const PMString& item) = 0;
    virtual void Clear() = 0;
};

// The chosen item of the same widgets, and which items may be chosen (1590).
class IDropDownListController : public IPMUnknown {
public:
    enum { kDefaultIID = 1590 };
    // -1 deselects all; an index past the items does nothing.
    virtual void Select(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual int32 GetSelected() const = 0;
    // An item that is off cannot be chosen by the user.
    virtual void EnableItem(int32 index, bool16 on) = 0;
    virtual bool16 IsItemEnabled(int32 index) const = 0;
};

// A progress bar's range and value.
class IProgressBarControlData : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2708) };
    virtual void SetRange(int32 minimum, int32 maximum) = 0;
    virtual void SetValue(int32 value) = 0;
    virtual int32 GetValue() const = 0;
    virtual int32 GetMaximum() const = 0;
};

// The radio buttons of a cluster, by their widget IDs (the cluster's own widget).
class IClusterPanelData : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2709) };
    // The button of the cluster that is on; kInvalidWidgetID when none is.
    virtual WidgetID GetSelectedID() const = 0;
    // Turns the button on (its cluster's others off); nothing for a widget not in the cluster.
    virtual void Select(WidgetID button, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
};

// A dialog's or panel's controller, the plug-in's implementation that the 'VIEW' resource names
// (1571). Observers reach it on the dialog to validate, apply and focus a widget themselves.
class IDialogController : public IPMUnknown {
public:
    enum { kDefaultIID = 1571 };
    // When the dialog opens.
    virtual void InitializeDialog(IActiveContext* context) = 0;
    // At OK: kInvalidWidgetID lets the dialog apply and close; another widget's ID keeps it open
    // with that widget focused.
    virtual WidgetID ValidateDialog() = 0;
    virtual void ApplyDialog(IActiveContext* context, WidgetID closingWidget) = 0;
    // At Cancel, before the dialog closes.
    virtual void CancelDialog() = 0;
    // The user's reset: the fields show again what the dialog opened with.
    virtual void ResetDialog(IActiveContext* context) = 0;
    // Makes the widget the dialog's selected one, which Return and typing go to; a refused OK
    // selects the widget it names.
    virtual void SelectDialogWidget(WidgetID widget) = 0;
};

// The application's window manager (267): the frontmost window, and windows put behind and
// brought forward again.
class IWindowMgr : public IPMUnknown {
public:
    enum { kDefaultIID = 267 };
    // The frontmost window, referenced; null when no window is open.
    virtual IWindow* QueryFrontWindow() const = 0;
    virtual void DeactivateWindow(IWindow* window) = 0;
    virtual void ReactivateWindow(IWindow* window) = 0;
};

// The base of plug-ins' dialog controllers: the panel of their dialog and its initialisation.
class CDialogController : public CPMUnknown<IDialogController> {
public:
    using CPMUnknown::CPMUnknown;
    void InitializeDialog(IActiveContext* context) override { InitializeDialogFields(context); }
    // Validates with the active context.
    WidgetID ValidateDialog() override;
    void ApplyDialog(IActiveContext* context, WidgetID closingWidget) override {
        ApplyDialogFields(context, closingWidget);
    }
    void CancelDialog() override {}
    void ResetDialog(IActiveContext* context) override { ResetDialogFields(context); }
    void SelectDialogWidget(WidgetID widget) override;

    virtual void InitializeDialogFields(IActiveContext*) {}
    virtual void ResetDialogFields(IActiveContext*) {}
    virtual WidgetID ValidateDialogFields(IActiveContext*) { return kInvalidWidgetID; }
    virtual void ApplyDialogFields(IActiveContext*, WidgetID) {}

protected:
    // The panel of the controller's dialog (the same object), not referenced.
    IPanelControlData* GetPanel() const;
};

// The base of dialog observers: attaching to and detaching from the widgets of the dialog's
// panel. The observer is the dialog's own object (the 'VIEW' resource names its implementation).
class AbstractDialogObserver : public CObserver {
public:
    using CObserver::CObserver;
    void AttachToWidget(WidgetID widget, PMIID protocol, IPanelControlData* panel);
    void DetachFromWidget(WidgetID widget, PMIID protocol, IPanelControlData* panel);

protected:
    IPanelControlData* GetPanel() const;
};

// Attaches to the dialog's OK and Cancel buttons. OK asks the controller to validate: a widget it
// names is focused and the dialog stays open, else the controller applies and the dialog closes.
// Cancel tells the controller and closes. Derived observers call the base's operations first.
class CDialogObserver : public AbstractDialogObserver {
public:
    using AbstractDialogObserver::AbstractDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, IPMUnknown* changedBy) override;
};

namespace host {

// The kinds of widget a 'VIEW' resource holds.
enum class WidgetKind : int32 {
    kStaticText,
    kTextEdit,
    kCheckBox,
    kCluster,
    kPopUp,
    kComboBox,
    kStringList,
    kButton,
    kProgressBar,
    kLink,
    kIcon,
    kRadioButton,
};
// The resource file's word for the kind ("text-edit"), and back; false for an unknown word.
const char* WidgetKindName(WidgetKind kind);
bool FindWidgetKind(std::string_view name, WidgetKind& kind);

// A dialog as the person at the screen sees it, over the dialog object; what its steps do posts to
// the observers as a click or a typed text would. Each step answers an empty text when it could be
// taken, else why not ("the dialog has no widget 0x157939").
class DialogModel {
public:
    explicit DialogModel(IDialog* dialog);
    IDialog* Dialog() const { return fDialog; }
    // The ID of the 'VIEW' resource the dialog was made from.
    int16 ResourceID() const;
    PluginID PlugIn() const;
    PMString Title() const;
    bool IsOpen() const;
    bool IsModeless() const;
    WidgetID FocusedWidget() const;
    // The label the view gives the widget; empty without such a widget.
    std::string Label(WidgetID widget) const;
    // The panel shown of a dialog with switchable panels; none for other dialogs.
    WidgetID CurrentPanel() const;
    // The text of the last alert shown while the dialog was open; empty when none was.
    std::string LastAlert() const;

    std::string SetText(WidgetID widget, const PMString& text);
    // 0 off, 1 mixed, 2 on.
    std::string Check(WidgetID widget, int32 state);
    std::string Select(WidgetID widget, int32 index);
    std::string Click(WidgetID widget);
    std::string Ok();
    // Presses Cancel; a dialog without a Cancel button is closed as Escape or its close box
    // closes it: the controller is told, and the dialog closes.
    std::string Cancel();
    // The host's reset of the dialog: its controller shows the fields anew.
    std::string Reset();
    // Shows another panel of a dialog that has switchable panels (host/selectable_dialogs.h).
    std::string SwitchPanel(int32 panelID);
    // What a person reads in the dialog's own widgets and those of the panel shown: each visible
    // widget that shows words, with its ID and kind: static texts, text edits, combo boxes and
    // links with their texts, check boxes and radio buttons with their labels and on, off or
    // mixed, pop-ups and lists with the item chosen and its index; and the tip of a widget that
    // has one. One line each, indented.
    std::vector<std::string> VisibleWidgets() const;
    // Its ID and title, the panel shown in a dialog with switchable panels, then VisibleWidgets.
    std::vector<std::string> VisibleTexts() const;

private:
    IDialog* fDialog;
};

// One creation of a dialog as the dialog manager recorded it.
struct DialogCreation {
    PluginID plugin{};
    int16 resourceID = 0;
    int32 first = 0;
    int32 second = 0;
    bool made = false;
};
// The dialogs made so far in the process.
std::vector<DialogCreation> DialogCreations();
// The dialogs open now, oldest first.
std::vector<IDialog*> OpenDialogs();

}  // namespace host

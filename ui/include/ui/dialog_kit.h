#pragma once
// The plug-in's dialog kit. K2Dialog makes a dialog from a 'VIEW' resource of a plug-in and runs
// it modal or keeps it open while its opener works; open kit dialogs form one stack, each opened
// in front of the one below it, which comes back to the front when it closes.
// K2SelectableDialog does the same for a dialog with switchable panels, opened at a chosen panel.
// K2ZqDialogController is the base of the plug-in's dialog and panel controllers, with helpers
// that reach the widgets of their panel by ID.

#include "host/dialogs.h"
#include "host/selectable_dialogs.h"

class K2Dialog {
public:
    // Makes the dialog of 'VIEW' resource `resourceID` of `plugin`; the two values go to the
    // host's dialog manager as they are. Without the resource there is no dialog: Open answers
    // false and the helpers do nothing.
    K2Dialog(int16 resourceID, PluginID plugin, int32 first, int32 second);
    virtual ~K2Dialog();
    K2Dialog(const K2Dialog&) = delete;
    K2Dialog& operator=(const K2Dialog&) = delete;

    // Puts the dialog on the stack, sends the frontmost window behind and opens the dialog in
    // front of the kit dialog below it. False when there is no dialog or it did not open; the
    // dialog is then off the stack again and the window it sent behind back in front.
    bool Open();
    // When the dialog is open: waits for the user to close it, then runs the closed hook.
    void WaitForClose(bool16 flag);
    // Open, and when it opened WaitForClose; answers what Open answered. Whether the user
    // confirmed is read from the panel's data.
    bool RunModal(bool16 flag);
    void SetTitle(const PMString& title);
    // Lets the application process events (ProcessModalWindowEvents); true when a click ended it.
    bool ProcessEvents(int32 milliseconds, bool stopOnClick);
    // Asks the dialog's window to update and redraws the application's modal window.
    void Redraw();

    IDialog* GetDialog() const { return fHostDialog.get(); }
    // The dialog's panel, referenced; null without a dialog.
    IPanelControlData* QueryPanel() const;
    bool WasOpened() const { return fOpened; }
    bool IsStillOpen() const { return fStillOpen; }
    // The kit dialog on top of the stack; null when none is open.
    static K2Dialog* Top();

protected:
    // Keeps a dialog made elsewhere (one reference taken over; null: none).
    explicit K2Dialog(IDialog* dialog);
    // When the dialog closed: the window sent behind comes back to the front and the dialog
    // leaves the stack.
    virtual void Closed();

private:
    void Unlink();

    bool fOpened = false;
    bool fStillOpen = false;
    InterfacePtr<IDialog> fHostDialog;
    K2Dialog* fPrevious = nullptr;
    InterfacePtr<IWindow> fSavedWindow;
};

class K2SelectableDialog : public K2Dialog {
public:
    // Makes the dialog through the dialog creator registered for `dialogClass` and gives its
    // switcher the panel service its panel creators are registered for. Without a creator, or
    // one that makes nothing, there is no dialog.
    K2SelectableDialog(ClassID dialogClass, int32 panelService);

    // A panel ID other than 0 first shows that panel, the switcher knowing the panel of the kit
    // dialog it opens over; then Open.
    bool OpenAtPanel(WidgetID panel);
    // OpenAtPanel, and when it opened waits for the user to close the dialog.
    bool RunModalAtPanel(WidgetID panel);
};

class K2ZqDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    ~K2ZqDialogController() override = default;

    // The widget's interface, referenced; null when the panel has no such widget or the widget
    // lacks the interface.
    IPMUnknown* QueryWidgetInterface(WidgetID widget, PMIID iid) const;
    template <class I>
    InterfacePtr<I> Widget(WidgetID widget) const {
        return InterfacePtr<I>(static_cast<I*>(QueryWidgetInterface(widget, PMIID{I::kDefaultIID})));
    }
    // Sets the text field's text; its observers are told only when `notify` says so.
    void SetText(WidgetID widget, const PMString& text, bool16 notify = kFalse) const;
    // The text field's text, not translatable; empty without the field.
    PMString Text(WidgetID widget) const;
    void EnableWidget(WidgetID widget, bool16 enable) const;
    // Every widget from `first` to `last` inclusive; nothing when first > last.
    void EnableWidgetRange(WidgetID first, WidgetID last, bool16 enable) const;
    void SetNumberText(WidgetID widget, int32 number) const;
    // The widget's text as a whole number; -1 when it is not one (or beyond 32 bits).
    int32 GetNumberText(WidgetID widget) const;
    // When the list is empty: the items of the plug-in's string list from item 1 up to the
    // first empty one.
    void FillStringList(WidgetID widget, int16 stringList) const;
    // Chooses the item; a negative index chooses none.
    void SelectListItem(WidgetID widget, int32 index) const;
    // -1 without such a widget.
    int32 GetSelectedListItem(WidgetID widget) const;
    void SetListItemState(WidgetID widget, int32 index, bool16 on) const;
    // A check box or radio button on or off, without telling the dialog's observers.
    void SetTriState(WidgetID widget, bool16 on) const;
    // False without such a widget.
    bool16 IsTriStateOn(WidgetID widget) const;
    // Turns the cluster's button on (the others off), without telling the observers.
    void SelectClusterWidget(WidgetID cluster, WidgetID button) const;
    // The cluster's button that is on; kInvalidWidgetID when none is or without the cluster.
    WidgetID GetSelectedClusterWidget(WidgetID cluster) const;
};

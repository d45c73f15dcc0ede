// Dialogs made from 'VIEW' resources, their widgets and windows, the dialog and window managers.

#include "host/dialogs.h"

#include <algorithm>

#include "dialog_state.h"
#include "host/application.h"
#include "host/boss.h"
#include "host/object_model.h"
#include "host/scripted_user.h"
#include "host/selectable_dialogs.h"
#include "host/session.h"
#include "host/testing/dialogs.h"
#include "host/widget_views.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

struct WindowEvent {
    bool reactivated;
    std::string title;
};

// Process-wide state shared by the managers, the dialogs and the test hooks. `open` and `windows`
// run in parallel: entry n of one belongs to entry n of the other. Open appends to both and Unlist
// erases from both, so code that touches one must touch the other. The dialogs are held uncounted,
// the windows counted.
struct DialogsState {
    // One record for a call of CreateNewDialog, including the calls that made no dialog.
    std::vector<DialogCreation> creations;
    // Open dialogs, oldest first, and their windows; the last window is the frontmost.
    std::vector<IDialog*> open;
    std::vector<InterfacePtr<IWindow>> windows;
    std::vector<testing::WindowEvent> windowEvents;
    // Opens that tests made fail, from the next one.
    int32 failingOpens = 0;
};

// A function-local static is built on first use, so it does not depend on the order of static
// initialisation. In classes derived from WidgetPart the member State() hides this function and
// gives the widget's state instead; classes derived from DialogPart still reach this one.
DialogsState& State() {
    static DialogsState state;
    return state;
}

// ---- Widgets ----

class WidgetState final : public CPMUnknown<IWidgetState> {
public:
    using CPMUnknown::CPMUnknown;
    // The accessors hand out references, so the other interfaces of the widget read and write this
    // one copy directly. Nothing here counts a redraw or tells an observer; that is left to the
    // caller.
    WidgetRecord& Record() override { return fRecord; }
    std::vector<bool>& ItemsOn() override { return fItemsOn; }
    int32& RedrawCount() override { return fRedraws; }
    int32& Value() override { return fValue; }
    std::vector<std::string>& Lines() override { return fLines; }
    IPMUnknown*& Parent() override { return fParent; }

private:
    // Not counted: the parent keeps its widgets through counted pointers, and a counted pointer
    // back would form a cycle that never lets go.
    IPMUnknown* fParent = nullptr;
    WidgetRecord fRecord;
    std::vector<std::string> fLines;
    std::vector<bool> fItemsOn;
    int32 fRedraws = 0;
    int32 fValue = 0;
};

// The base of a widget's interfaces: its state, and the change it posts to its observers.
template <class I>
class WidgetPart : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;

protected:
    IWidgetState* State() const {
        InterfacePtr<IWidgetState> state(this, UseDefaultIID());
        return state.get();  // the widget keeps it
    }
    WidgetRecord& Record() const { return State()->Record(); }
    // The redraw is counted before the observers run, so an observer that reads the count finds
    // this change in it. The two flags are independent: a silent change can still count a redraw.
    // A widget that answers no ISubject skips the message.
    void Changed(bool16 invalidate, bool16 notify, ClassID change, PMIID protocol) const {
        if (invalidate)
            ++State()->RedrawCount();
        if (!notify)
            return;
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        if (subject)
            subject->Change(change, protocol, const_cast<WidgetPart*>(this));
    }
};

class ControlView final : public WidgetPart<IControlView> {
public:
    using WidgetPart::WidgetPart;
    WidgetID GetWidgetID() const override { return Record().id; }
    // Counts a redraw only when asked to, while ShowView below counts one on every call, even when
    // the visibility stays the same.
    void Enable(bool16 enable, bool16 redraw) override {
        Record().enabled = enable != kFalse;
        if (redraw)
            ++State()->RedrawCount();
    }
    bool16 IsEnabled() const override { return Record().enabled; }
    void ShowView(bool16 show) override {
        Record().visible = show != kFalse;
        ++State()->RedrawCount();
    }
    bool16 IsVisible() const override { return Record().visible; }
    int32 GetRedrawCount() const override { return State()->RedrawCount(); }
};

class TextControlData final : public WidgetPart<ITextControlData> {
public:
    using WidgetPart::WidgetPart;
    // The text and its broken lines are stored before the message goes out, so an observer that
    // reads the widget back gets the new text. There is no comparison with the old text: setting
    // the same string again notifies again.
    void SetString(const PMString& text, bool16 invalidate, bool16 notify) override {
        Record().text = text.GetUTF8String();
        BreakLines(text);
        Changed(invalidate, notify, kTextChangeStateMessage, PMIID{ITextControlData::kDefaultIID});
    }
    PMString GetString() const override {
        PMString text(Record().text.c_str());
        // The stored text is literal. Marking the copy as not translatable keeps it from being
        // looked up as a string key.
        text.SetTranslatable(kFalse);
        return text;
    }

private:
    // A static text with a line breaker keeps the lines it answers.
    void BreakLines(const PMString& text) const {
        // The interface is there when the widget's record named a line breaker. Since MakeWidget
        // copies the record without calling SetString, the lines stay empty until the first
        // SetString.
        InterfacePtr<IStaticTextLineBreaker> breaker(this, UseDefaultIID());
        if (!breaker)
            return;
        breaker->BreakLines(text, nullptr, Record().width);
        std::vector<std::string>& lines = State()->Lines();
        // The lines of the previous text are dropped first, so a shorter text leaves none of them
        // behind.
        lines.clear();
        for (int32 n = 0; n < breaker->CountLines(); ++n)
            lines.push_back(breaker->GetLine(n).GetUTF8String());
    }
};

// The radio buttons of the cluster, in the order of the widgets of the dialog or panel that
// holds it.
std::vector<IWidgetState*> ClusterButtons(IPMUnknown* parent, WidgetID cluster) {
    // The pointers in the result are not counted. They hold as long as the parent keeps its
    // widgets, so use them at once and don't store them.
    std::vector<IWidgetState*> buttons;
    InterfacePtr<IPanelControlData> panel(parent, UseDefaultIID());
    // A parent that answers no panel interface gives an empty list, because the loop condition
    // tests `panel` before it asks for the length.
    for (int32 i = 0; panel && i < panel->Length(); ++i) {
        InterfacePtr<IWidgetState> widget(panel->GetWidget(i), UseDefaultIID());
        if (widget && widget->Record().kind == WidgetKind::kRadioButton &&
            widget->Record().cluster == cluster)
            buttons.push_back(widget.get());
    }
    return buttons;
}

class TriStateControlData final : public WidgetPart<ITriStateControlData> {
public:
    using WidgetPart::WidgetPart;
    void SetState(int32 state, bool16 invalidate, bool16 notify) override {
        // Out-of-range values are pulled to the nearest end: on a check box 5 is stored as 2 and
        // -1 as 0.
        state = std::clamp(state, 0, 2);
        if (Record().kind == WidgetKind::kRadioButton) {
            // A radio button is on or off; the one turned on turns the others of its cluster off.
            state = state == kSelected ? kSelected : kUnselected;
            if (state == kSelected) {
                // The others go off before this button goes on, so their observers hear of it
                // first, at a moment when no button of the cluster is on. The nested SetState
                // passes kUnselected, which never enters this branch, so the recursion stops after
                // one level.
                for (IWidgetState* other : ClusterButtons(State()->Parent(), Record().cluster)) {
                    InterfacePtr<ITriStateControlData> button(other, UseDefaultIID());
                    if (other != State() && button->GetState() == kSelected)
                        button->SetState(kUnselected, invalidate, notify);
                }
            }
        }
        Record().state = state;
        // The message has two forms for up to three states: anything other than kSelected is
        // posted as kFalseStateMessage. An observer that must tell the remaining states apart has
        // to call GetState. The message is posted even when the state did not change.
        Changed(invalidate, notify, Record().state == kSelected ? kTrueStateMessage : kFalseStateMessage,
                PMIID{ITriStateControlData::kDefaultIID});
    }
    int32 GetState() const override { return Record().state; }
};

class ClusterPanelData final : public WidgetPart<IClusterPanelData> {
public:
    using WidgetPart::WidgetPart;
    // A cluster stores no selection of its own. It is worked out from the buttons whose `cluster`
    // equals this widget's id, so it cannot drift from their states; kInvalidWidgetID means that
    // none is on.
    WidgetID GetSelectedID() const override {
        for (IWidgetState* button : ClusterButtons(State()->Parent(), Record().id)) {
            if (button->Record().state == ITriStateControlData::kSelected)
                return button->Record().id;
        }
        return kInvalidWidgetID;
    }
    // Goes through the button's own SetState, which turns the rest of the cluster off and posts
    // the messages from the buttons, not from the cluster. An id that is not a button of this
    // cluster changes nothing.
    void Select(WidgetID id, bool16 invalidate, bool16 notify) override {
        for (IWidgetState* button : ClusterButtons(State()->Parent(), Record().id)) {
            if (button->Record().id == id) {
                InterfacePtr<ITriStateControlData>(button, UseDefaultIID())
                    ->SetState(ITriStateControlData::kSelected, invalidate, notify);
                return;
            }
        }
    }
};

class StringListControlData final : public WidgetPart<IStringListControlData> {
public:
    using WidgetPart::WidgetPart;
    int32 Length() const override { return static_cast<int32>(Record().items.size()); }
    // An index out of range gives an empty string, not a failure.
    PMString GetString(int32 index) const override {
        PMString text;
        if (index >= 0 && index < Length())
            text = PMString(Record().items[static_cast<std::size_t>(index)].c_str());
        text.SetTranslatable(kFalse);
        return text;
    }
    // Items and their on/off flags must stay the same length, because the flags are looked up by
    // item index. A new item starts enabled.
    void AddString(const PMString& item) override {
        Record().items.push_back(item.GetUTF8String());
        State()->ItemsOn().push_back(true);
    }
    // The selection goes back to -1 along with the items, since an old index would point past the
    // end of the emptied list. No observer is told.
    void Clear() override {
        Record().items.clear();
        Record().selected = -1;
        State()->ItemsOn().clear();
    }
};

class DropDownListController final : public WidgetPart<IDropDownListController> {
public:
    using WidgetPart::WidgetPart;
    void Select(int32 index, bool16 invalidate, bool16 notify) override {
        // With three items, 2 selects the last one and 3 is ignored, leaving the old selection.
        // Negative values pass this test and are folded into -1 below, which stands for no
        // selection: -7 is stored as -1.
        if (index >= static_cast<int32>(Record().items.size()))
            return;
        Record().selected = std::max(index, -1);
        // A combo box's list fills in its text field: the choice reads as if it had been typed.
        if (Record().kind == WidgetKind::kComboBox) {
            // Observers of a combo box get the text change message from SetString and not the
            // popup message, because of the early return. Clearing the selection with a negative
            // index leaves the typed text as it is and posts nothing.
            InterfacePtr<ITextControlData> text(this, UseDefaultIID());
            if (index >= 0 && text)
                text->SetString(PMString(Record().items[static_cast<std::size_t>(index)].c_str()), invalidate,
                                notify);
            return;
        }
        Changed(invalidate, notify, kPopupChangeStateMessage, PMIID{IStringListControlData::kDefaultIID});
    }
    int32 GetSelected() const override { return Record().selected; }
    // An index outside the list is ignored here, and IsItemEnabled answers false for it.
    void EnableItem(int32 index, bool16 on) override {
        std::vector<bool>& itemsOn = State()->ItemsOn();
        if (index >= 0 && index < static_cast<int32>(itemsOn.size()))
            itemsOn[static_cast<std::size_t>(index)] = on != kFalse;
    }
    bool16 IsItemEnabled(int32 index) const override {
        const std::vector<bool>& itemsOn = State()->ItemsOn();
        return index >= 0 && index < static_cast<int32>(itemsOn.size()) &&
               itemsOn[static_cast<std::size_t>(index)];
    }
};

class ProgressBarControlData final : public WidgetPart<IProgressBarControlData> {
public:
    using WidgetPart::WidgetPart;
    // The maximum is never stored below the minimum, because std::clamp in SetValue is undefined
    // when its bounds are crossed: SetRange(10, 4) gives the range 10 to 10. The current value is
    // left alone until the next SetValue.
    void SetRange(int32 minimum, int32 maximum) override {
        fMinimum = minimum;
        Record().maximum = std::max(maximum, minimum);
    }
    // With a range of 0 to 100, a value of 130 is stored as 100. Every call counts a redraw, even
    // when the value stays the same, and no observer is told.
    void SetValue(int32 value) override {
        State()->Value() = std::clamp(value, fMinimum, Record().maximum);
        ++State()->RedrawCount();
    }
    int32 GetValue() const override { return State()->Value(); }
    int32 GetMaximum() const override { return Record().maximum; }

private:
    int32 fMinimum = 0;
};

// The interfaces that only some kinds of widget answer.
void HideWhatTheKindLacks(Boss* widget, WidgetKind kind) {
    // The widget class lists the interfaces of every kind, and this switches off those that do not
    // fit. Callers can then tell what a widget can do by asking for an interface and testing for
    // null. A new kind must be added to the groups below, or it loses the interfaces they guard.
    const bool text = kind == WidgetKind::kStaticText || kind == WidgetKind::kTextEdit ||
                      kind == WidgetKind::kComboBox || kind == WidgetKind::kLink;
    // A combo box is in both the text and the list group: its controller writes the chosen item
    // through the text interface of the same widget.
    const bool list = kind == WidgetKind::kPopUp || kind == WidgetKind::kComboBox ||
                      kind == WidgetKind::kStringList || kind == WidgetKind::kCluster;
    const bool triState =
        kind == WidgetKind::kCheckBox || kind == WidgetKind::kCluster || kind == WidgetKind::kRadioButton;
    if (!text)
        widget->SetHasInterface(PMIID{ITextControlData::kDefaultIID}, false);
    if (!list) {
        widget->SetHasInterface(PMIID{IStringListControlData::kDefaultIID}, false);
        widget->SetHasInterface(PMIID{IDropDownListController::kDefaultIID}, false);
    }
    if (!triState)
        widget->SetHasInterface(PMIID{ITriStateControlData::kDefaultIID}, false);
    if (kind != WidgetKind::kProgressBar)
        widget->SetHasInterface(PMIID{IProgressBarControlData::kDefaultIID}, false);
    if (kind != WidgetKind::kStaticText)
        widget->SetHasInterface(PMIID{IStaticTextView::kDefaultIID}, false);
    if (kind != WidgetKind::kCluster)
        widget->SetHasInterface(PMIID{IClusterPanelData::kDefaultIID}, false);
}

// A widget of `record` in the dialog `parent`, with the plug-in's implementations it names.
InterfacePtr<IControlView> MakeWidget(const WidgetRecord& record, IPMUnknown* parent) {
    Boss* boss = new Boss(kWidgetBoss, nullptr, kInvalidUID);
    HideWhatTheKindLacks(boss, record.kind);
    // These come from the resource. ReadView has already checked that the implementations are
    // registered, so a view that names an unknown one never gets this far.
    for (const DataRecord& impl : record.impls)
        boss->SetImplementation(impl.iid, impl.impl);
    InterfacePtr<IWidgetState> state(
        static_cast<IWidgetState*>(boss->Query(PMIID{IWidgetState::kDefaultIID})));
    if (record.lineBreaker != ImplementationID{})
        boss->SetImplementation(PMIID{IStaticTextLineBreaker::kDefaultIID}, record.lineBreaker);
    // A copy, so later changes to the widget do not touch the view it was read from.
    state->Record() = record;
    state->Parent() = parent;
    // Gives each item of the resource its flag, the equal length that AddString and EnableItem
    // rely on.
    state->ItemsOn().assign(record.items.size(), true);
    // This counted pointer is what keeps the new widget once the function returns; DialogState
    // stores it in its list.
    return InterfacePtr<IControlView>(state.get(), UseDefaultIID());
}

// ---- Windows ----

class DialogWindow final : public CPMUnknown<IWindow> {
public:
    using CPMUnknown::CPMUnknown;
    void SetTitle(const PMString& title) override { fTitle = title; }
    PMString GetTitle() const override { return fTitle; }
    // Nothing is drawn: the call is only counted, and DialogWindowUpdates reads the count.
    void Update() override { ++fUpdates; }
    int32 Updates() const { return fUpdates; }

private:
    PMString fTitle;
    int32 fUpdates = 0;
};

// ---- Dialogs ----

class DialogState final : public CPMUnknown<IDialogState> {
public:
    using CPMUnknown::CPMUnknown;
    // Must run once, before the other methods are used: Window() is null until then, and a second
    // call would append the widgets again. Panels take this path too, so they also get a window of
    // their own.
    void SetUp(const RsrcSpec& spec, const ViewRecord& view) override {
        fSpec = spec;
        fModeless = view.modeless;
        fPanelID = view.panel;
        fWindow = CreateObject2<IWindow>(kDialogWindowBoss);
        PMString title(view.title.c_str());
        fWindow->SetTitle(title);
        // The widgets keep the resource's order, which is the order FindWidget searches and in
        // which a cluster's buttons are listed. Each gets this object as parent, from which
        // ClusterButtons asks for the panel interface.
        for (const WidgetRecord& record : view.widgets)
            fWidgets.push_back(MakeWidget(record, this));
    }
    const RsrcSpec& Spec() const override { return fSpec; }
    bool IsModeless() const override { return fModeless; }
    WidgetID PanelID() const override { return fPanelID; }
    WidgetID& Focus() override { return fFocus; }
    std::string& LastAlert() override { return fLastAlert; }
    int32 UpdateCount() const override {
        // The cast holds because fWindow is created from kDialogWindowBoss, whose IWindow
        // implementation is registered as DialogWindow.
        return fWindow ? static_cast<const DialogWindow*>(fWindow.get())->Updates() : 0;
    }
    IDialog* Owner() const override { return fOwner; }
    void SetOwner(IDialog* owner) override { fOwner = owner; }

    void SetModeless(bool modeless) { fModeless = modeless; }
    // The dialog stops answering IWindow itself, but its window stays and can still be reached
    // through IWindowLink.
    void HideOwnWindow() { GetBoss()->SetHasInterface(PMIID{IWindow::kDefaultIID}, false); }
    IWindow* Window() const { return fWindow.get(); }
    const std::vector<InterfacePtr<IControlView>>& Widgets() const { return fWidgets; }
    bool fOpen = false;
    WidgetID fDefaultButton = kOKButtonWidgetID;
    // The parent given to the last Open that succeeded. It is not counted, and Close does not
    // clear it.
    IPanelControlData* fParent = nullptr;

private:
    RsrcSpec fSpec;
    bool fModeless = false;
    WidgetID fPanelID{};
    WidgetID fFocus{};
    std::string fLastAlert;
    // A panel's dialog, which keeps the panel.
    IDialog* fOwner = nullptr;
    InterfacePtr<IWindow> fWindow;
    std::vector<InterfacePtr<IControlView>> fWidgets;
};

template <class I>
class DialogPart : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;

protected:
    // The downcast relies on DialogState being the implementation registered for IDialogState on
    // both the dialog and the panel class. The returned pointer is not counted; the object that
    // owns this interface keeps it.
    DialogState* Dialog() const {
        InterfacePtr<IDialogState> state(this, UseDefaultIID());
        return static_cast<DialogState*>(state.get());
    }
};

class HostDialog final : public DialogPart<IDialog> {
public:
    using DialogPart::DialogPart;
    // A dialog whose last reference goes while it is open leaves the open dialogs.
    ~HostDialog() override { Unlist(); }
    void Open(IPanelControlData* parent) override {
        DialogState* state = Dialog();
        if (state->fOpen)
            return;
        // A failed open leaves no trace but the lowered counter: IsOpen stays false, and a
        // WaitForDialog that follows returns at once.
        if (State().failingOpens > 0) {
            --State().failingOpens;
            return;
        }
        // The dialog is marked and listed as open before any plug-in code runs, so a controller
        // that looks at the open dialogs finds this one, and a nested Open does nothing.
        state->fOpen = true;
        state->fParent = parent;
        DialogsState& all = State();
        all.open.push_back(this);
        all.windows.emplace_back(InterfacePtr<IWindow>(state->Window(), UseDefaultIID()));
        // The controller fills in the fields before the observers are attached, so an observer
        // that attaches in AutoAttach is not told of the initial values as if the user had entered
        // them.
        if (InterfacePtr<IDialogController> controller{this, UseDefaultIID()})
            controller->InitializeDialog(QueryCurrentActiveContext().get());
        if (InterfacePtr<IObserver> observer{this, UseDefaultIID()})
            observer->AutoAttach();
        AttachWidgetObservers(InterfacePtr<IPanelControlData>(QueryPanel()).get(), true);
        ShowCurrentPanel(this);
        // A modeless dialog has no WaitForDialog to drive it, so the scripted user gets it here,
        // once everything is attached. The user may close it before Open returns.
        if (state->IsModeless()) {
            if (IScriptedUser* user = GetScriptedUser()) {
                DialogModel model(this);
                user->OnModeless(model);
            }
        }
    }
    bool16 IsOpen() const override { return Dialog()->fOpen; }
    void Close() override {
        // Detaching the observer may let go of the dialog's last references (a dialog its owner
        // let go of while open): it lives until the close is done.
        const InterfacePtr<IDialog> keepAlive(this, UseDefaultIID());
        DialogState* state = Dialog();
        if (!state->fOpen)
            return;
        // Undoes the steps of Open in reverse: panels, then the widgets' observers, then the
        // dialog's own. The dialog still counts as open and listed while they detach.
        HidePanels(this);
        AttachWidgetObservers(InterfacePtr<IPanelControlData>(QueryPanel()).get(), false);
        if (InterfacePtr<IObserver> observer{this, UseDefaultIID()})
            observer->AutoDetach();
        state->fOpen = false;
        Unlist();
    }
    void WaitForDialog(bool16) override {
        // Covers a dialog whose Open was made to fail, as well as one that is already closed.
        if (!IsOpen())
            return;
        DialogModel model(this);
        // Without a scripted user the dialog goes straight to the cancel below.
        IScriptedUser* user = GetScriptedUser();
        if (user)
            user->OnModal(model);
        // Nothing waits: a dialog its user left open is cancelled.
        if (IsOpen())
            model.Cancel();
        // Cancelling can leave the dialog open, so it is then closed outright.
        if (IsOpen())
            Close();
    }
    void SetDefaultButton(WidgetID button) override { Dialog()->fDefaultButton = button; }
    // Overrides what the resource says. Call it before Open, which reads the setting to decide
    // whether to hand the dialog to the scripted user.
    void SetDialogKind(int32 kind) override { Dialog()->SetModeless(kind == kModeless); }
    // The reference is counted and passes to the caller, who must release it; callers here wrap it
    // in an InterfacePtr.
    IPanelControlData* QueryPanel() const override {
        return InterfacePtr<IPanelControlData>(this, UseDefaultIID()).forget();
    }

private:
    // Does nothing when the dialog is not listed, so the destructor can call it after Close
    // already has. It compares only the address and does not ask the object for its state, which
    // may be gone during destruction.
    void Unlist() {
        DialogsState& all = State();
        const auto at = std::find(all.open.begin(), all.open.end(), static_cast<IDialog*>(this));
        if (at != all.open.end()) {
            // The window goes first: its index is computed from `at`, which is no longer valid
            // once `open` has been erased from.
            all.windows.erase(all.windows.begin() + (at - all.open.begin()));
            all.open.erase(at);
        }
    }
};

// The dialog's own window interface passes to its window.
class DialogOwnWindow final : public DialogPart<IWindow> {
public:
    using DialogPart::DialogPart;
    void SetTitle(const PMString& title) override { Dialog()->Window()->SetTitle(title); }
    PMString GetTitle() const override { return Dialog()->Window()->GetTitle(); }
    void Update() override { Dialog()->Window()->Update(); }
};

class WindowLink final : public DialogPart<IWindowLink> {
public:
    using DialogPart::DialogPart;
    IWindow* QueryWindow() const override {
        return InterfacePtr<IWindow>(Dialog()->Window(), UseDefaultIID()).forget();
    }
};

class PanelControlData final : public DialogPart<IPanelControlData> {
public:
    using DialogPart::DialogPart;
    // A dialog's own widgets, then at a depth of 2 or more its panels' widgets in list order.
    IPMUnknown* FindWidget(WidgetID id, int32 depth) const override {
        // Depth counts the levels still to search. With 1 only the object's own widgets are looked
        // at; with 2 those of its panels as well. An own widget wins over a panel's widget with
        // the same id.
        if (depth < 1)
            return nullptr;
        for (const InterfacePtr<IControlView>& widget : Dialog()->Widgets()) {
            if (widget->GetWidgetID() == id)
                return widget.get();
        }
        // The dialog class lists a switcher and the panel class does not, so the search normally
        // ends at the panels even if depth is left over.
        InterfacePtr<ISelectableDialogSwitcher> switcher(this, UseDefaultIID());
        const int32 panels = depth > 1 && switcher ? switcher->GetPanelCount() : 0;
        for (int32 n = 0; n < panels; ++n) {
            IPanelControlData* panel = switcher->GetPanel(switcher->GetNthPanelID(n));
            if (IPMUnknown* widget = panel->FindWidget(id, depth - 1))
                return widget;
        }
        return nullptr;
    }
    int32 Length() const override { return static_cast<int32>(Dialog()->Widgets().size()); }
    IPMUnknown* GetWidget(int32 index) const override {
        const auto& widgets = Dialog()->Widgets();
        return index >= 0 && index < Length() ? widgets[static_cast<std::size_t>(index)].get() : nullptr;
    }
    IDialog* GetDialog() const override {
        // A panel has no IDialog of its own and answers with its owner; a dialog has no owner and
        // answers with itself. Neither pointer is counted for the caller.
        if (IDialog* owner = Dialog()->Owner())
            return owner;
        InterfacePtr<IDialog> dialog(this, UseDefaultIID());
        return dialog.get();
    }
};

// ---- Dialogs and panels from their views ----

// The view of the resource, when it can be read and names only registered implementations.
bool ReadView(const RsrcSpec& spec, ViewRecord& view) {
    {
        // The inner block limits the access to the plug-in's resources to the time it takes to
        // read the bytes.
        const MResourceAccess access(spec.plugin);
        Handle resource = Get1Resource(kViewResourceType, spec.id);
        if (!resource)
            return false;
        std::string error;
        const bool read = ReadViewBytes(
            std::string_view(*resource, static_cast<std::size_t>(GetHandleSize(resource))), view, error);
        // Comes after the parsing, which reads straight from the handle's memory, and before the
        // result is tested, so the resource is released on failure too.
        ReleaseResource(resource);
        if (!read)
            return false;
    }
    // A zero id means that the view names none, which is allowed. An unregistered one rejects the
    // whole view before any object is created, so the callers have nothing to undo.
    for (const ImplementationID impl : {view.controller, view.observer}) {
        if (impl != ImplementationID{} && !FindImplementation(impl))
            return false;
    }
    for (const WidgetRecord& widget : view.widgets) {
        if (widget.lineBreaker != ImplementationID{} && !FindImplementation(widget.lineBreaker))
            return false;
        for (const DataRecord& impl : widget.impls) {
            if (!FindImplementation(impl.impl))
                return false;
        }
    }
    return true;
}

// Gives the new object the view's controller, observer, data and widgets.
InterfacePtr<IDialogState> SetUpFromView(Boss* boss, const RsrcSpec& spec, const ViewRecord& view) {
    // The class tables list no controller or observer, so a view that names none leaves the object
    // without them, and Open and Close test for null.
    if (view.controller != ImplementationID{})
        boss->SetImplementation(PMIID{IDialogController::kDefaultIID}, view.controller);
    if (view.observer != ImplementationID{})
        boss->SetImplementation(PMIID{IObserver::kDefaultIID}, view.observer);
    for (const DataRecord& data : view.data)
        boss->SetImplementation(data.iid, data.impl);
    InterfacePtr<IDialogState> state(
        static_cast<IDialogState*>(boss->Query(PMIID{IDialogState::kDefaultIID})));
    state->SetUp(spec, view);
    return state;
}

class DialogMgr final : public CPMUnknown<IDialogMgr> {
public:
    using CPMUnknown::CPMUnknown;
    IDialog* CreateNewDialog(const RsrcSpec& spec, int32 first, int32 second) override {
        // Recorded as not made until Make has answered, so failed attempts show up in the list as
        // well.
        DialogCreation creation{spec.plugin, spec.id, first, second, false};
        IDialog* dialog = Make(spec);
        creation.made = dialog != nullptr;
        State().creations.push_back(creation);
        return dialog;
    }

private:
    static IDialog* Make(const RsrcSpec& spec) {
        ViewRecord view;
        if (!ReadView(spec, view))
            return nullptr;
        Boss* boss = new Boss(kDialogBoss, nullptr, kInvalidUID);
        // Without an observer of its own a dialog still answers its OK and Cancel buttons.
        if (view.observer == ImplementationID{})
            view.observer = kDialogObserverImpl;
        InterfacePtr<IDialogState> state = SetUpFromView(boss, spec, view);
        return InterfacePtr<IDialog>(state.get(), UseDefaultIID()).forget();
    }
};

class WindowMgr final : public CPMUnknown<IWindowMgr> {
public:
    using CPMUnknown::CPMUnknown;
    IWindow* QueryFrontWindow() const override {
        const auto& windows = State().windows;
        // The copy adds a reference and forget() passes it to the caller. The front window is that
        // of the dialog opened last, and null when none is open.
        return windows.empty() ? nullptr : InterfacePtr<IWindow>(windows.back()).forget();
    }
    // Only logged: the order of the windows, and so the front window, stays the same.
    void DeactivateWindow(IWindow* window) override { Log(false, window); }
    void ReactivateWindow(IWindow* window) override { Log(true, window); }

private:
    static void Log(bool reactivated, IWindow* window) {
        // The title is copied as it reads now, so a later SetTitle does not alter the log.
        if (window)
            State().windowEvents.push_back({reactivated, window->GetTitle().GetUTF8String()});
    }
};

IDialogState* StateOf(const IDialog* dialog) {
    InterfacePtr<IDialogState> state(dialog, UseDefaultIID());
    return state.get();
}

}  // namespace

// Covers the panel's own widgets, not those of panels nested in it. Open and Close of a dialog
// call it with true and false as a pair. A null panel and widgets without an observer are skipped.
void AttachWidgetObservers(IPanelControlData* panel, bool attach) {
    for (int32 n = 0; panel && n < panel->Length(); ++n) {
        InterfacePtr<IObserver> observer(panel->GetWidget(n), UseDefaultIID());
        if (observer && attach)
            observer->AutoAttach();
        else if (observer)
            observer->AutoDetach();
    }
}

InterfacePtr<IActiveContext> QueryCurrentActiveContext() {
    InterfacePtr<ISession> session(GetExecutionContextSession(), UseDefaultIID());
    // Null when there is no session, so callers must be ready for an empty context.
    return InterfacePtr<IActiveContext>(session ? session->QueryActiveContext() : nullptr);
}

IPanelControlData* MakePanel(const RsrcSpec& spec, IDialog* owner) {
    ViewRecord view;
    // A view without a panel id is refused even if it reads well, because a panel is looked up by
    // that id.
    if (!ReadView(spec, view) || view.panel == WidgetID{})
        return nullptr;
    InterfacePtr<IDialogState> state = SetUpFromView(new Boss(kPanelBoss, nullptr, kInvalidUID), spec, view);
    // The owner is stored uncounted, since it is the one that keeps the panel. The caller receives
    // the counted reference returned below.
    state->SetOwner(owner);
    return InterfacePtr<IPanelControlData>(state.get(), UseDefaultIID()).forget();
}

void RegisterDialogClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kDialogMgrImpl, &MakeImplementation<DialogMgr>},
        {kWindowMgrImpl, &MakeImplementation<WindowMgr>},
        {kDialogImpl, &MakeImplementation<HostDialog>},
        {kDialogStateImpl, &MakeImplementation<DialogState>},
        {kDialogOwnWindowImpl, &MakeImplementation<DialogOwnWindow>},
        {kDialogWindowImpl, &MakeImplementation<DialogWindow>},
        {kWindowLinkImpl, &MakeImplementation<WindowLink>},
        {kPanelControlDataImpl, &MakeImplementation<PanelControlData>},
        {kWidgetStateImpl, &MakeImplementation<WidgetState>},
        {kControlViewImpl, &MakeImplementation<ControlView>},
        {kTextControlDataImpl, &MakeImplementation<TextControlData>},
        {kTriStateControlDataImpl, &MakeImplementation<TriStateControlData>},
        {kStringListControlDataImpl, &MakeImplementation<StringListControlData>},
        {kDropDownListControllerImpl, &MakeImplementation<DropDownListController>},
        {kProgressBarControlDataImpl, &MakeImplementation<ProgressBarControlData>},
        {kDialogObserverImpl, &MakeImplementation<CDialogObserver>},
        {kClusterPanelDataImpl, &MakeImplementation<ClusterPanelData>},
    };
    // The panel class has neither IDialog nor the switcher, so code that starts from a panel must
    // go through GetDialog to reach its dialog.
    static const ClassDescription kClasses[] = {
        {kDialogBoss,
         ClassID{},
         {{PMIID{IDialog::kDefaultIID}, kDialogImpl},
          {PMIID{IDialogState::kDefaultIID}, kDialogStateImpl},
          {PMIID{IWindow::kDefaultIID}, kDialogOwnWindowImpl},
          {PMIID{IWindowLink::kDefaultIID}, kWindowLinkImpl},
          {PMIID{IPanelControlData::kDefaultIID}, kPanelControlDataImpl},
          {PMIID{ISelectableDialogSwitcher::kDefaultIID}, kSelectableDialogSwitcherImpl},
          {PMIID{ISelectableDialogController::kDefaultIID}, kSelectableDialogControllerImpl}}},
        {kPanelBoss,
         ClassID{},
         {{PMIID{IDialogState::kDefaultIID}, kDialogStateImpl},
          {PMIID{IPanelControlData::kDefaultIID}, kPanelControlDataImpl}}},
        {kDialogWindowBoss, ClassID{}, {{PMIID{IWindow::kDefaultIID}, kDialogWindowImpl}}},
        {kWidgetBoss,
         ClassID{},
         {{PMIID{IWidgetState::kDefaultIID}, kWidgetStateImpl},
          {PMIID{IControlView::kDefaultIID}, kControlViewImpl},
          {PMIID{ITextControlData::kDefaultIID}, kTextControlDataImpl},
          {PMIID{ITriStateControlData::kDefaultIID}, kTriStateControlDataImpl},
          {PMIID{IStringListControlData::kDefaultIID}, kStringListControlDataImpl},
          {PMIID{IDropDownListController::kDefaultIID}, kDropDownListControllerImpl},
          {PMIID{IProgressBarControlData::kDefaultIID}, kProgressBarControlDataImpl},
          {PMIID{IWidgetParent::kDefaultIID}, kWidgetParentImpl},
          {PMIID{IStaticTextView::kDefaultIID}, kStaticTextViewImpl},
          {PMIID{IClusterPanelData::kDefaultIID}, kClusterPanelDataImpl}}},
    };
    // Puts both managers on the application object, so they are queried from it and not created by
    // themselves.
    static const AddIn kAddIns[] = {
        {kApplicationBoss,
         {{PMIID{IDialogMgr::kDefaultIID}, kDialogMgrImpl},
          {PMIID{IWindowMgr::kDefaultIID}, kWindowMgrImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
    RegisterAlertClasses();
    RegisterWidgetViewClasses();
}

void NoteAlertForOpenDialogs(const std::string& text) {
    // Every dialog open at this moment gets the text, replacing the one it had; a dialog opened
    // later does not see it.
    for (IDialog* dialog : State().open)
        StateOf(dialog)->LastAlert() = text;
}

std::vector<DialogCreation> DialogCreations() { return State().creations; }

// The list is a copy and stays steady while dialogs open or close, but its pointers are not
// counted and a dialog may go away behind them.
std::vector<IDialog*> OpenDialogs() { return State().open; }

}  // namespace host

namespace host::testing {

std::vector<WindowEvent> WindowEvents() { return State().windowEvents; }

int32 DialogWindowUpdates(IDialog* dialog) { return StateOf(dialog)->UpdateCount(); }

// Sets the counter and does not add to it. After a count of 2, the next two attempts to open a
// closed dialog do nothing and the third succeeds.
void FailDialogOpens(int32 count) { State().failingOpens = count; }

std::vector<std::string> StaticTextLines(IDialog* dialog, WidgetID widget) {
    InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
    // The large depth lets the search go into the panels too. A missing panel or widget gives an
    // empty list.
    InterfacePtr<IWidgetState> state(panel ? panel->FindWidget(widget, 9999) : nullptr, UseDefaultIID());
    return state ? state->Lines() : std::vector<std::string>{};
}

IPanelControlData* DialogParent(IDialog* dialog) {
    return static_cast<DialogState*>(StateOf(dialog))->fParent;
}

void HideDialogOwnWindow(IDialog* dialog) { static_cast<DialogState*>(StateOf(dialog))->HideOwnWindow(); }

// The loop walks a copy because Close removes the dialog from the shared list, which would spoil
// an iteration over it. The state is replaced only afterwards, so whatever closing adds to the
// logs is cleared as well, together with any opens still set to fail.
void ResetDialogs() {
    // Dialogs a test left open are closed, so their observers let go of their widgets.
    for (IDialog* dialog : std::vector<IDialog*>(State().open))
        dialog->Close();
    State() = DialogsState{};
    SetScriptedUser(nullptr);
}

}  // namespace host::testing

// The host panel with its two text fields, the key focus, the widget utilities and the field
// commands.

#include "host/host_fields.h"

#include <algorithm>

#include "host/application.h"
#include "host/boss.h"
#include "host/command.h"
#include "host/object_model.h"
#include "host/session.h"
#include "host/subject.h"
#include "host/utils_boss.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

constexpr ClassID kHostFieldsPanelBoss = HostClass(2850);
constexpr ClassID kHostTextFieldBoss = HostClass(2851);
constexpr ClassID kHostEditBoxBoss = HostClass(2852);

// What the stand-in keeps of each widget of the host panel.
class IHostWidgetState : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(2852) };
    WidgetID id{};
    // A counted pointer here would form a cycle with `children`, and neither widget would ever be
    // freed.
    IPMUnknown* parent = nullptr;  // the panel or field that holds the widget, not referenced
    std::vector<InterfacePtr<IControlView>> children;
    PMString text;
    int32 start = 0;
    int32 end = 0;
    bool enabled = true;
    bool visible = true;
    // Counts the redraws asked for; nothing is drawn.
    int32 redraws = 0;
};

class HostWidgetState final : public CPMUnknown<IHostWidgetState> {
public:
    using CPMUnknown::CPMUnknown;
};

// The base of a host widget's interfaces: its state.
template <class I>
class HostWidgetPart : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;

protected:
    // Every interface of one widget reaches the same state object through this query, so text set
    // through one is seen by the selection and view interfaces. A widget class that binds one of
    // these parts must therefore bind IHostWidgetState as well.
    IHostWidgetState& State() const {
        InterfacePtr<IHostWidgetState> state(this, UseDefaultIID());
        return *state.get();  // the widget keeps it
    }
};

class HostControlView final : public HostWidgetPart<IControlView> {
public:
    using HostWidgetPart::HostWidgetPart;
    WidgetID GetWidgetID() const override { return State().id; }
    // The enabled state changes either way; `redraw` only decides whether a redraw is counted.
    void Enable(bool16 enable, bool16 redraw) override {
        State().enabled = enable != kFalse;
        State().redraws += redraw ? 1 : 0;
    }
    bool16 IsEnabled() const override { return State().enabled; }
    // Counts a redraw on each call, even if the visibility stays the same.
    void ShowView(bool16 show) override {
        State().visible = show != kFalse;
        ++State().redraws;
    }
    bool16 IsVisible() const override { return State().visible; }
    int32 GetRedrawCount() const override { return State().redraws; }
};

class HostTextControlData final : public HostWidgetPart<ITextControlData> {
public:
    using HostWidgetPart::HostWidgetPart;
    // A new text leaves the selection within it.
    void SetString(const PMString& text, bool16 invalidate, bool16 notify) override {
        IHostWidgetState& state = State();
        state.text = text;
        state.text.SetTranslatable(kFalse);
        // The length is in UTF-16 units, as are the selection's offsets. A selection of 1 to 8
        // becomes 1 to 3 when the new text has 3 units, and one of 5 to 8 becomes the empty
        // selection 3 to 3.
        const int32 length = state.text.NumUTF16TextChars();
        state.start = std::min(state.start, length);
        state.end = std::min(state.end, length);
        state.redraws += invalidate ? 1 : 0;
        // Observers are told last, so that they read the new text and a selection that fits it. A
        // widget without a subject changes silently.
        if (InterfacePtr<ISubject> subject(this, UseDefaultIID()); subject && notify)
            subject->Change(kTextChangeStateMessage, PMIID{ITextControlData::kDefaultIID}, this);
    }
    PMString GetString() const override { return State().text; }
};

class HostTextSelection final : public HostWidgetPart<ITextControlSelection> {
public:
    using HostWidgetPart::HostWidgetPart;
    // Either pointer may be null if the caller wants only the other end.
    void GetSelection(int32* start, int32* end) const override {
        if (start)
            *start = State().start;
        if (end)
            *end = State().end;
    }
    void SetSelection(int32 start, int32 end) override {
        const int32 length = State().text.NumUTF16TextChars();
        // Both ends are brought into the text first and then put in order, which keeps 0 <= start
        // <= end <= length. With 5 units of text, a call with 7 and 2 gives 5 and 2 and is stored
        // as 2 to 5.
        start = std::clamp(start, 0, length);
        end = std::clamp(end, 0, length);
        State().start = std::min(start, end);
        State().end = std::max(start, end);
    }
};

class HostEventHandler final : public CPMUnknown<IEventHandler> {
public:
    using CPMUnknown::CPMUnknown;
};

class HostPanelControlData final : public HostWidgetPart<IPanelControlData> {
public:
    using HostWidgetPart::HostWidgetPart;
    // Searches depth first in the order the children were added, without testing the panel itself.
    // Depth 1 covers the direct children only: from the host panel, the edit box inside field one
    // needs depth 2. The pointer returned carries no reference for the caller, unlike those of the
    // Query methods.
    IPMUnknown* FindWidget(WidgetID id, int32 depth) const override {
        for (const InterfacePtr<IControlView>& child : State().children) {
            if (child->GetWidgetID() == id)
                return child.get();
            InterfacePtr<IPanelControlData> inner(child.get(), UseDefaultIID());
            // Children without a panel interface end the descent here.
            if (IPMUnknown* found = depth > 1 && inner ? inner->FindWidget(id, depth - 1) : nullptr)
                return found;
        }
        return nullptr;
    }
    int32 Length() const override { return static_cast<int32>(State().children.size()); }
    IPMUnknown* GetWidget(int32 index) const override {
        const auto& children = State().children;
        return index >= 0 && index < Length() ? children[static_cast<std::size_t>(index)].get() : nullptr;
    }
    IDialog* GetDialog() const override { return nullptr; }
};

// The widget utilities: a widget itself, then down its panel, then up the panels that hold it.
class WidgetUtils final : public CPMUnknown<IWidgetUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // The nearest holder wins. From the edit box, a search for field two tests the edit box, moves
    // up to field one and its children, then to the host panel, where field two is found. The
    // caller owns the reference it gets.
    IPMUnknown* QueryRelatedWidget(IPMUnknown* widget, WidgetID id, PMIID iid) const override {
        // Over a million levels, so the depth doesn't limit the search in practice.
        constexpr int32 kAnyDepth = 1 << 20;
        for (IPMUnknown* at = widget; at;) {
            // The first widget with the ID ends the search, whether or not it has the interface
            // `iid`.
            if (InterfacePtr<IControlView> view(at, UseDefaultIID()); view && view->GetWidgetID() == id)
                return at->QueryInterface(iid);
            InterfacePtr<IPanelControlData> panel(at, UseDefaultIID());
            if (IPMUnknown* found = panel ? panel->FindWidget(id, kAnyDepth) : nullptr)
                return found->QueryInterface(iid);
            InterfacePtr<IHostWidgetState> state(at, UseDefaultIID());
            // The top panel has a null parent, and an object that is no host widget has no state;
            // both end the loop.
            at = state ? state->parent : nullptr;
        }
        return nullptr;
    }
};

class EventDispatcher final : public CPMUnknown<IEventDispatcher> {
public:
    using CPMUnknown::CPMUnknown;
    IEventHandler* QueryKeyFocusHandler() const override {
        // The copy adds a reference, and forget hands it to the caller, so the dispatcher keeps
        // its own.
        return InterfacePtr<IEventHandler>(fFocus).forget();
    }
    void SetKeyFocus(IEventHandler* handler) override {
        fFocus = InterfacePtr<IEventHandler>(handler, UseDefaultIID());
    }

private:
    InterfacePtr<IEventHandler> fFocus;
};

// A new host widget with its ID, held by `parent`; only widgets of `withPanel` hold others.
InterfacePtr<IControlView> MakeHostWidget(ClassID cls, WidgetID id, IPMUnknown* parent, bool withPanel) {
    Boss* boss = new Boss(cls, nullptr, kInvalidUID);
    // Field one and field two share a class that binds the panel interface. Switching it off for
    // field two makes FocusHandlerOf choose the field's own handler instead of looking for an edit
    // box.
    if (!withPanel)
        boss->SetHasInterface(PMIID{IPanelControlData::kDefaultIID}, false);
    InterfacePtr<IHostWidgetState> state(
        static_cast<IHostWidgetState*>(boss->Query(PMIID{IHostWidgetState::kDefaultIID})));
    state->id = id;
    state->parent = parent;
    // The parent's list holds the reference that keeps the new widget alive, which is why
    // MakeFieldsPanel can ignore some of the results. The top panel has no parent, so its caller
    // must keep what is returned.
    if (InterfacePtr<IHostWidgetState> holder(parent, UseDefaultIID()); holder)
        holder->children.emplace_back(state.get(), UseDefaultIID());
    return InterfacePtr<IControlView>(state.get(), UseDefaultIID());
}

// Builds this tree: the panel holds field one and field two, and field one holds the edit box.
// Each parent must exist before its children, as they are entered in its list when they are made.
InterfacePtr<IPanelControlData> MakeFieldsPanel() {
    InterfacePtr<IControlView> panel =
        MakeHostWidget(kHostFieldsPanelBoss, kHostFieldsPanelWidgetID, nullptr, true);
    InterfacePtr<IControlView> comboBox =
        MakeHostWidget(kHostTextFieldBoss, kHostFieldOneWidgetID, panel.get(), true);
    MakeHostWidget(kHostEditBoxBoss, kEditBoxWidgetID, comboBox.get(), false);
    MakeHostWidget(kHostTextFieldBoss, kHostFieldTwoWidgetID, panel.get(), false);
    return InterfacePtr<IPanelControlData>(panel.get(), UseDefaultIID());
}

// What the application keeps of the host panel: the panel, whether it is shown, and the field
// commands the host received.
class IHostPanels : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(2853) };
    // Empty until HostFieldsPanel is first called; from then on this reference keeps the whole
    // widget tree alive.
    InterfacePtr<IPanelControlData> panel;
    bool shown = false;
    std::vector<FieldCommand> commands;
};

class HostPanels final : public CPMUnknown<IHostPanels> {
public:
    using CPMUnknown::CPMUnknown;
};

// The panels are an add-in of the application's boss, so the state shared by the functions below
// belongs to the application object. The result is empty if the application doesn't have them.
InterfacePtr<IHostPanels> QueryHostPanels() {
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    return InterfacePtr<IHostPanels>(application.get(), UseDefaultIID());
}

// Both commands: the host takes the field's new text.
class FieldCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        // One implementation serves both commands, so the class ID is stored to tell which field
        // the command was for.
        if (InterfacePtr<IHostPanels> panels = QueryHostPanels())
            panels->commands.push_back({GetBoss()->GetClass(), Text(), Value()});
    }
    std::string Describe() const override { return "text=" + Text() + " value=" + std::to_string(Value()); }

private:
    std::string Text() const {
        // Relies on the string and value interfaces that RegisterHostFieldClasses binds to each
        // command class; the pointers are used without a test.
        return InterfacePtr<IStringData>(this, UseDefaultIID())->Get().GetUTF8String();
    }
    int32 Value() const { return InterfacePtr<IFieldCmdValue>(this, UseDefaultIID())->Get(); }
};

}  // namespace

// Makes the panel on the first call and gives the same one afterwards, so texts, selections and
// redraw counts carry over. The application keeps the reference, and the caller must not release
// the pointer.
IPanelControlData* HostFieldsPanel() {
    InterfacePtr<IHostPanels> panels = QueryHostPanels();
    if (!panels)
        return nullptr;
    if (!panels->panel)
        panels->panel = MakeFieldsPanel();
    return panels->panel.get();
}

// Only sets the flag. It neither makes the panel nor changes the visibility of its widgets.
void ShowHostFieldsPanel(bool show) {
    if (InterfacePtr<IHostPanels> panels = QueryHostPanels())
        panels->shown = show;
}

bool IsHostFieldsPanelShown() {
    InterfacePtr<IHostPanels> panels = QueryHostPanels();
    return panels && panels->shown;
}

namespace {

// The handler that takes a field's keys: its panel's edit box, else its own.
InterfacePtr<IEventHandler> FocusHandlerOf(IPMUnknown* field) {
    // Field one has a panel, so its edit box takes the keys; field two has none, so the field
    // itself does. FocusHostField and FocusedHostField must both use this rule, or a focus that
    // was set would not be recognized.
    InterfacePtr<IPanelControlData> inner(field, UseDefaultIID());
    return InterfacePtr<IEventHandler>(inner ? inner->FindWidget(kEditBoxWidgetID, 1) : field,
                                       UseDefaultIID());
}

InterfacePtr<IEventDispatcher> QueryDispatcher() {
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    return InterfacePtr<IEventDispatcher>(application.get(), UseDefaultIID());
}

}  // namespace

// Selects the text of a field and gives it the keys. Only direct children of the panel that have a
// text selection qualify, so the edit box's own ID gives false. In that case neither selection nor
// focus has changed.
bool FocusHostField(WidgetID field, int32 start, int32 end) {
    IPanelControlData* panel = HostFieldsPanel();
    IPMUnknown* widget = panel ? panel->FindWidget(field, 1) : nullptr;
    InterfacePtr<ITextControlSelection> selection(widget, UseDefaultIID());
    if (!selection)
        return false;
    selection->SetSelection(start, end);
    // The selection belongs to the field, while for field one the focus goes to the edit box
    // inside it.
    QueryDispatcher()->SetKeyFocus(FocusHandlerOf(widget).get());
    return true;
}

// Works backwards from the focus: it finds the handler that each field would use and compares it
// with the one the dispatcher holds. The ID is 0 when there is no focus or it belongs to neither
// field.
WidgetID FocusedHostField() {
    InterfacePtr<IEventDispatcher> dispatcher = QueryDispatcher();
    // The pointer comes with a reference, which this InterfacePtr takes over and releases.
    InterfacePtr<IEventHandler> focus(dispatcher ? dispatcher->QueryKeyFocusHandler() : nullptr);
    IPanelControlData* panel = focus ? HostFieldsPanel() : nullptr;
    for (const WidgetID field : {kHostFieldOneWidgetID, kHostFieldTwoWidgetID}) {
        if (panel && FocusHandlerOf(panel->FindWidget(field, 1)).get() == focus.get())
            return field;
    }
    return WidgetID{0};
}

std::vector<FieldCommand> FieldCommands() {
    InterfacePtr<IHostPanels> panels = QueryHostPanels();
    return panels ? panels->commands : std::vector<FieldCommand>();
}

void RegisterHostFieldClasses() {
    // An implementation ID used in the class and add-in tables below needs its entry here.
    static const ImplementationInfo kImplementations[] = {
        {kHostWidgetStateImpl, &MakeImplementation<HostWidgetState>},
        {kHostControlViewImpl, &MakeImplementation<HostControlView>},
        {kHostTextControlDataImpl, &MakeImplementation<HostTextControlData>},
        {kHostTextSelectionImpl, &MakeImplementation<HostTextSelection>},
        {kHostEventHandlerImpl, &MakeImplementation<HostEventHandler>},
        {kHostPanelControlDataImpl, &MakeImplementation<HostPanelControlData>},
        {kWidgetUtilsImpl, &MakeImplementation<WidgetUtils>},
        {kEventDispatcherImpl, &MakeImplementation<EventDispatcher>},
        {kHostPanelsImpl, &MakeImplementation<HostPanels>},
        {kFieldCmdImpl, &MakeImplementation<FieldCmd>},
    };
    const InterfaceBinding state{PMIID{IHostWidgetState::kDefaultIID}, kHostWidgetStateImpl};
    const InterfaceBinding view{PMIID{IControlView::kDefaultIID}, kHostControlViewImpl};
    const InterfaceBinding panel{PMIID{IPanelControlData::kDefaultIID}, kHostPanelControlDataImpl};
    const InterfaceBinding handler{PMIID{IEventHandler::kDefaultIID}, kHostEventHandlerImpl};
    // Both field commands carry the same three interfaces and differ only in class ID.
    const auto fieldCommand = [](ClassID cls) {
        return ClassDescription{cls,
                                ClassID{},
                                {{PMIID{ICommand::kDefaultIID}, kFieldCmdImpl},
                                 {PMIID{IStringData::kDefaultIID}, kStringDataImpl},
                                 {PMIID{IFieldCmdValue::kDefaultIID}, kFieldCmdValueImpl}}};
    };
    // The edit box has no text or selection interface, as these belong to the field around it. The
    // outer panel has no event handler, so it can't take the key focus.
    static const ClassDescription kClasses[] = {
        {kHostFieldsPanelBoss, ClassID{}, {state, view, panel}},
        {kHostTextFieldBoss,
         ClassID{},
         {state,
          view,
          panel,
          handler,
          {PMIID{ITextControlData::kDefaultIID}, kHostTextControlDataImpl},
          {PMIID{ITextControlSelection::kDefaultIID}, kHostTextSelectionImpl},
          {PMIID{ISubject::kDefaultIID}, kSubjectImpl}}},
        {kHostEditBoxBoss, ClassID{}, {state, view, handler}},
        fieldCommand(kHostFieldOneCmdBoss),
        fieldCommand(kHostFieldTwoCmdBoss),
    };
    // The widget utilities join the utilities boss, while the dispatcher and the panels join the
    // application, where QueryDispatcher and QueryHostPanels look for them.
    static const AddIn kAddIns[] = {
        {kUtilsBoss, {{PMIID{IWidgetUtils::kDefaultIID}, kWidgetUtilsImpl}}},
        {kApplicationBoss,
         {{PMIID{IEventDispatcher::kDefaultIID}, kEventDispatcherImpl},
          {PMIID{IHostPanels::kDefaultIID}, kHostPanelsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

#pragma once
// Menu actions: the plug-ins' action components, which say which of their actions are enabled
// and carry them out, the suppressed-UI question, the modifier keys held while an action is
// chosen, and the host's menu that drives them. A plug-in lists its actions in its resources
// (ACTION lines) and names its action component's class in its description.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/boss.h"
#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"

class IActiveContext;

// Action states: enabled, and checked besides.
constexpr int32 kDisabledAction = 0;
constexpr int32 kEnabledAction = 1;
constexpr int32 kSelectedAction = 2;

// The actions whose states a component is asked to update, with their states and menu texts.
class ActionStateList {
public:
    struct Entry {
        ActionID action;
        int32 state = kDisabledAction;
        PMString menuText;
    };
    void Add(ActionID action, int32 state, const PMString& menuText = {});
    int32 Length() const { return static_cast<int32>(fEntries.size()); }
    ActionID GetNthAction(int32 n) const { return fEntries.at(static_cast<std::size_t>(n)).action; }
    int32 GetNthActionState(int32 n) const { return fEntries.at(static_cast<std::size_t>(n)).state; }
    void SetNthActionState(int32 n, int32 state) { fEntries.at(static_cast<std::size_t>(n)).state = state; }
    const PMString& GetNthActionName(int32 n) const {
        return fEntries.at(static_cast<std::size_t>(n)).menuText;
    }
    void SetNthActionName(int32 n, const PMString& text) {
        fEntries.at(static_cast<std::size_t>(n)).menuText = text;
    }

private:
    std::vector<Entry> fEntries;
};

// A point of the screen where the mouse was.
struct GSysPoint {
    int32 x = 0;
    int32 y = 0;
};

class IActionComponent : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2600) };
    // Sets the states (and menu texts) of the component's actions in the list.
    virtual void UpdateActionStates(IActiveContext* context, ActionStateList* list, GSysPoint mousePoint,
                                    IPMUnknown* widget) = 0;
    // Carries out one action.
    virtual void DoAction(IActiveContext* context, ActionID action, GSysPoint mousePoint,
                          IPMUnknown* widget) = 0;
};

// The base of action components: an action it does not know keeps its state and does nothing.
class CActionComponent : public CPMUnknown<IActionComponent> {
public:
    using CPMUnknown::CPMUnknown;
    void UpdateActionStates(IActiveContext*, ActionStateList*, GSysPoint, IPMUnknown*) override {}
    void DoAction(IActiveContext*, ActionID, GSysPoint, IPMUnknown*) override {}
};

// What of the user interface a plug-in holds back while the host runs with its user interface
// suppressed (host::SetUISuppressed); the menu asks the component's object.
class ISuppressedUI : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2601) };
    virtual bool16 IsWidgetDisabled(const IPMUnknown* widget) const = 0;  // 3
    virtual bool16 IsWidgetHidden(const IPMUnknown* widget) const = 0;    // 4
    virtual bool16 IsDragDisabled(const IPMUnknown* widget) const = 0;    // 5
    virtual bool16 IsDropDisabled(const IPMUnknown* widget) const = 0;    // 6
    // 7: the action may not be chosen, whatever its state.
    virtual bool16 IsActionDisabled(ActionID action) const = 0;
    virtual bool16 IsMenuHidden(ActionID action) const = 0;  // 8
    // 9: forgets what it remembered of the widgets.
    virtual void Reset() = 0;
};

// The base of suppressed-UI answers: nothing is held back unless a plug-in says so.
class CSuppressedUI : public CPMUnknown<ISuppressedUI> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsWidgetDisabled(const IPMUnknown*) const override { return kFalse; }
    bool16 IsWidgetHidden(const IPMUnknown*) const override { return kFalse; }
    bool16 IsDragDisabled(const IPMUnknown*) const override { return kFalse; }
    bool16 IsDropDisabled(const IPMUnknown*) const override { return kFalse; }
    bool16 IsActionDisabled(ActionID) const override { return kFalse; }
    bool16 IsMenuHidden(ActionID) const override { return kFalse; }
    void Reset() override {}
};

// The modifier keys held down now.
bool16 IsShiftKeyPressed();
bool16 IsOptionAltKeyPressed();
bool16 IsCommandKeyPressed();

namespace host {

// Holds the keys down (a test, or the host program for one action) until set again.
void SetModifierKeys(bool shift, bool option, bool command);

// Runs the host with its user interface suppressed, or not (the start): while it is, an action
// a plug-in's ISuppressedUI holds back cannot be chosen.
void SetUISuppressed(bool suppressed);
bool IsUISuppressed();

// One action of the menu as a user sees it.
struct MenuAction {
    ActionID id{};
    std::string name;
    PluginID plugin{};
    int32 state = kDisabledAction;
    PMString menuText;
    bool suppressed = false;
    bool Enabled() const { return (state & kEnabledAction) != 0 && !suppressed; }
};

class HostMenu {
public:
    // Every action of the loaded plug-ins, in load order and each plug-in's order, as a user
    // opening the menu now sees it: actions a component decides start disabled and the others
    // enabled, each component then updates its own (with the active context), and while the
    // user interface is suppressed a suppressed-UI answer holds an action back.
    static std::vector<MenuAction> Update();
    // The action of that name, or of that number (decimal or 0x...), as Update finds it.
    static std::optional<MenuAction> Find(std::string_view nameOrNumber);
    // The names of every action the loaded plug-ins list, enabled or not, in Update's order.
    static std::vector<std::string> Names();
    // Whether a loaded plug-in lists the action of that name or number, enabled or not: known
    // before anything is selected, as the plug-ins' action lists do not change while they are
    // loaded.
    static bool Lists(std::string_view nameOrNumber);
    // Carries the action out through its plug-in's component. A failed action leaves its error
    // in the global error code (a cancel the user chose is no failure): `outcome`, when given,
    // receives that code, which is then cleared. False when no loaded plug-in has the action.
    // Without a widget, the action is chosen from the host panel while that is shown
    // (host/host_fields.h), which Update passes to the components too.
    static bool Invoke(ActionID action, GSysPoint mousePoint = {}, IPMUnknown* widget = nullptr,
                       ErrorCode* outcome = nullptr);
};

}  // namespace host

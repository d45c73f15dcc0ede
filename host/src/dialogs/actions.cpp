/*
 * Gathers the actions that loaded plug-ins list in their resources and lets a caller show them as
 * a menu, look one up or run one. Nothing is cached: each query reads the lists again, so plug-ins
 * loaded or unloaded in between are taken into account. The menu's states and names come from each
 * plug-in's action component, made anew for the purpose, while plain listing and lookup of names
 * do without components. The modifier keys and the suppression flag are process-wide values that
 * stay as last set.
 */
#include "host/actions.h"

#include <algorithm>
#include <charconv>

#include "host/error_utils.h"
#include "host/host_fields.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/resources.h"
#include "host/session.h"
#include "model/call_guarded.h"

namespace {

struct ModifierKeys {
    bool shift = false;
    bool option = false;
    bool command = false;
};

// Starts with no key down; the three key queries below answer from it.
ModifierKeys gKeys;

// The actions one loaded plug-in lists, and its component's class.
struct PlugInActions {
    // Kept with the actions so that each menu entry can tell which plug-in it came from.
    PluginID plugin;
    ClassID component;
    std::vector<host::ActionRecord> actions;
};

std::vector<PlugInActions> LoadedActions() {
    std::vector<PlugInActions> all;
    for (const PluginID id : host::LoadedResourcePlugIns()) {
        const PlugIn* plugIn = host::FindLoadedPlugIn(id);
        // A plug-in that is not found gets an empty class, for which MakeComponent later gives
        // null; its actions are still listed.
        PlugInActions entry{id, plugIn ? plugIn->GetDescription().actionComponent : ClassID{}, {}};
        for (const CompiledResource& resource : host::FindPlugInResources(id, kActionListResourceType))
            host::ReadActionList({resource.bytes, resource.size}, entry.actions);
        // Plug-ins without actions are left out, so callers make no component for them.
        if (!entry.actions.empty())
            all.push_back(std::move(entry));
    }
    return all;
}

// A new object of the plug-in's action component class; null for a plug-in without one.
// The widget an action is chosen from: the host panel while it is shown in front.
IPMUnknown* FrontWidget() { return host::IsHostFieldsPanelShown() ? host::HostFieldsPanel() : nullptr; }

// An empty class is answered before CreateObject2 is asked, so callers need only test the pointer
// for null.
InterfacePtr<IActionComponent> MakeComponent(ClassID cls) {
    if (cls == ClassID{})
        return InterfacePtr<IActionComponent>(nullptr);
    return CreateObject2<IActionComponent>(cls);
}

// Reads decimal or 0x hexadecimal: 0x1F gives 31. The value counts only when true is returned,
// since 12a stores 12 before it is refused.
bool ReadNumber(std::string_view text, uint32& value) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        // std::from_chars does not take a 0x prefix itself, even in base 16.
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text has to be digits, so a name that merely starts with a number is not read as
    // one. A bare 0x and a number too large for 32 bits fail too.
    return !text.empty() && status == std::errc{} && end == text.data() + text.size();
}

}  // namespace

void ActionStateList::Add(ActionID action, int32 state, const PMString& menuText) {
    fEntries.push_back({action, state, menuText});
}

bool16 IsShiftKeyPressed() { return gKeys.shift ? kTrue : kFalse; }
bool16 IsOptionAltKeyPressed() { return gKeys.option ? kTrue : kFalse; }
bool16 IsCommandKeyPressed() { return gKeys.command ? kTrue : kFalse; }

namespace host {

void SetModifierKeys(bool shift, bool option, bool command) { gKeys = {shift, option, command}; }

namespace {
bool gUISuppressed = false;
}  // namespace

void SetUISuppressed(bool suppressed) { gUISuppressed = suppressed; }
bool IsUISuppressed() { return gUISuppressed; }

// Builds the menu in the order of the plug-ins and, within one, of its action list.
std::vector<MenuAction> HostMenu::Update() {
    std::vector<MenuAction> menu;
    InterfacePtr<IActiveContext> context(GetExecutionContextSession()->QueryActiveContext());
    for (const PlugInActions& plugIn : LoadedActions()) {
        // Entries go in by the order of plugIn.actions, and the loop below pairs them by index. An
        // action marked as deciding for itself starts disabled, until its component enables it.
        ActionStateList list;
        for (const ActionRecord& action : plugIn.actions)
            list.Add(action.id, action.decides ? kDisabledAction : kEnabledAction,
                     PMString(action.key.c_str(), kTranslateDuringCall));
        InterfacePtr<IActionComponent> component = MakeComponent(plugIn.component);
        // Without a component the starting states and names stand as they are.
        if (component)
            CallGuarded("an action component's update",
                        [&] { component->UpdateActionStates(context.get(), &list, {}, FrontWidget()); });
        // Asked for only while the interface is suppressed; otherwise, or when the component lacks
        // ISuppressedUI, the last field of each entry is false.
        InterfacePtr<ISuppressedUI> suppressed(gUISuppressed ? component.get() : nullptr, UseDefaultIID());
        for (int32 n = 0; n < list.Length(); ++n) {
            const ActionRecord& action = plugIn.actions[static_cast<std::size_t>(n)];
            menu.push_back({action.id, action.name, plugIn.plugin, list.GetNthActionState(n),
                            list.GetNthActionName(n), suppressed && suppressed->IsActionDisabled(action.id)});
        }
    }
    return menu;
}

namespace {

// Whether the action is the one a user names by its name, or by its number (decimal or 0x...).
bool IsNamed(ActionID id, const std::string& name, std::string_view nameOrNumber) {
    uint32 number = 0;
    // Text that reads as a number is compared with the ID alone, so an action whose name is 12
    // cannot be found by that name.
    return ReadNumber(nameOrNumber, number) ? static_cast<uint32>(id) == number : name == nameOrNumber;
}

}  // namespace

// Goes through Update, so the entry has its current state, at the price of asking every component.
// The first match in menu order wins.
std::optional<MenuAction> HostMenu::Find(std::string_view nameOrNumber) {
    for (MenuAction& action : Update()) {
        if (IsNamed(action.id, action.name, nameOrNumber))
            return std::move(action);
    }
    return std::nullopt;
}

std::vector<std::string> HostMenu::Names() {
    std::vector<std::string> names;
    for (const PlugInActions& plugIn : LoadedActions())
        for (const ActionRecord& action : plugIn.actions)
            names.push_back(action.name);
    return names;
}

// Reads only the resource lists, so it can answer without running plug-in code for the states.
bool HostMenu::Lists(std::string_view nameOrNumber) {
    for (const PlugInActions& plugIn : LoadedActions())
        for (const ActionRecord& action : plugIn.actions)
            if (IsNamed(action.id, action.name, nameOrNumber))
                return true;
    return false;
}

// The first plug-in that lists the ID handles it and later ones are not tried. True means that the
// action is listed, not that it succeeded: it is also the answer for a plug-in without a
// component, and errors are told through outcome.
bool HostMenu::Invoke(ActionID action, GSysPoint mousePoint, IPMUnknown* widget, ErrorCode* outcome) {
    for (const PlugInActions& plugIn : LoadedActions()) {
        const bool listed = std::any_of(plugIn.actions.begin(), plugIn.actions.end(),
                                        [action](const ActionRecord& a) { return a.id == action; });
        if (!listed)
            continue;
        // A new component for each call, so nothing kept in its members lasts from one action to
        // the next.
        InterfacePtr<IActionComponent> component = MakeComponent(plugIn.component);
        InterfacePtr<IActiveContext> context(GetExecutionContextSession()->QueryActiveContext());
        // A widget the caller names takes precedence over the front panel.
        if (!widget)
            widget = FrontWidget();
        // The action starts with no error of an earlier one, and what it leaves in the global
        // error code is its outcome: handed to the caller, then cleared, so that the next command
        // is not refused for it.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        if (component)
            CallGuarded("an action", [&] { component->DoAction(context.get(), action, mousePoint, widget); });
        if (outcome)
            *outcome = ErrorUtils::PMGetGlobalErrorCode();
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return true;
    }
    return false;
}

}  // namespace host

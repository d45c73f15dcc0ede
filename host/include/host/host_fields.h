#pragma once
// The host's own panel with two text fields that plug-ins' menu actions type into, and what
// such an action needs of the host around them: the widget utilities that find one widget from
// another, the key focus of the application's event dispatcher, a field's text selection and the
// two commands that hand a field's new text to the host. Nothing is drawn: the panel is a model
// that tests and the host program change as a person would (host::FocusHostField).
//
// Field 0x4901 is a combo box: its text part is an edit box of its own (widget 0x60D in the
// field's panel), which takes the key focus. Field 0x4902 is a plain edit box and takes it
// itself.

#include <string>
#include <vector>

#include "host/command_data.h"
#include "host/dialogs.h"

// The edit box inside a text field that has a panel of its own.
constexpr WidgetID kEditBoxWidgetID{0x60D};
// The host panel and its two text fields.
constexpr WidgetID kHostFieldsPanelWidgetID{kHostPrefix + 0x0F10};
constexpr WidgetID kHostFieldOneWidgetID{0x4901};
constexpr WidgetID kHostFieldTwoWidgetID{0x4902};
// The commands that give the host a field's new text (IStringData) with a value (IFieldCmdValue).
constexpr ClassID kHostFieldOneCmdBoss{0x840A};
constexpr ClassID kHostFieldTwoCmdBoss{0x840B};
using IFieldCmdValue = IValueData<int32, 0x841D>;

// The range of a text field's characters that is selected; start and end equal: the caret.
class ITextControlSelection : public IPMUnknown {
public:
    enum { kDefaultIID = 0x62F };
    virtual void GetSelection(int32* start, int32* end) const = 0;
    // Clamps both ends to the text and orders them.
    virtual void SetSelection(int32 start, int32 end) = 0;
};

// What receives a widget's events; the key focus is one of them.
class IEventHandler : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2850) };
};

// The application's event dispatcher: where typed keys go.
class IEventDispatcher : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2851) };
    // The handler that has the key focus, referenced; null when none has.
    virtual IEventHandler* QueryKeyFocusHandler() const = 0;
    // Null: no widget has the key focus.
    virtual void SetKeyFocus(IEventHandler* handler) = 0;
};

// The widget utilities (0x680).
class IWidgetUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 0x680 };
    // The widget with `id` related to `widget` (the widget itself, a widget of its panel at any
    // depth, or of a panel that holds it), as `iid` and referenced; null when there is none or
    // it does not answer `iid`.
    virtual IPMUnknown* QueryRelatedWidget(IPMUnknown* widget, WidgetID id, PMIID iid) const = 0;
};

namespace host {

// One field command as the host received it.
struct FieldCommand {
    ClassID cls{};
    std::string text;
    int32 value = 0;
};

// The host panel of the session, not referenced (its fields empty at first); null without an
// application.
IPanelControlData* HostFieldsPanel();
// Shows the panel in front, or hides it; while it is shown the host's menu passes it to the
// actions it carries out as the widget they were chosen from (HostMenu::Invoke).
void ShowHostFieldsPanel(bool show);
bool IsHostFieldsPanelShown();
// Gives field 0x4901 or 0x4902 of the panel the key focus with [start, end) selected; false for
// another widget.
bool FocusHostField(WidgetID field, int32 start, int32 end);
// The field of the panel whose edit box or self has the key focus; none (0) when neither has.
WidgetID FocusedHostField();
// The field commands processed in the session, oldest first.
std::vector<FieldCommand> FieldCommands();

}  // namespace host

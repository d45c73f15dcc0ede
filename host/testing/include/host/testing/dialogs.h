#pragma once
// What tests read of dialogs and windows, and the scripted user they install.

#include <string>
#include <vector>

#include "host/scripted_user.h"
#include "host/selectable_dialogs.h"

namespace host::testing {

// A window the window manager put behind (deactivated) or brought forward again.
struct WindowEvent {
    bool reactivated;
    std::string title;
    friend bool operator==(const WindowEvent&, const WindowEvent&) = default;
};
std::vector<WindowEvent> WindowEvents();
// How often the dialog's window was asked to update.
int32 DialogWindowUpdates(IDialog* dialog);
// The lines the static text's line breaker gave when its text was last set; none without one.
std::vector<std::string> StaticTextLines(IDialog* dialog, WidgetID widget);
// The next `count` dialogs asked to open stay closed, as when the host cannot show them.
void FailDialogOpens(int32 count);
// The panel the dialog opened in front of; null for none.
IPanelControlData* DialogParent(IDialog* dialog);
// The dialog stops answering the window interface (274) itself; its window is then reached
// through 1547 only.
void HideDialogOwnWindow(IDialog* dialog);
// Closes the dialogs left open, forgets what was recorded and removes the scripted user.
void ResetDialogs();
// Forgets the file dialogs that ran.
void ResetFileDialogs();

// A dialog with switchable panels of views the test installs: a dialog creator of class
// `dialogClass` that makes the dialog of view `dialogView` and orders its panels by the panel
// list `panelList` (0: none), and one panel creator per panel (its class and its view),
// registered for `panelService` in the order given. Forgotten after each test.
struct SelectableDialogSpec {
    ClassID dialogClass{};
    PluginID plugin{};
    int16 dialogView = 0;
    int16 panelList = 0;
    ServiceID panelService{};
    std::vector<std::pair<ClassID, int16>> panels;
};
void RegisterSelectableDialog(const SelectableDialogSpec& spec);
void ForgetSelectableDialogs();

// The person at the screen, for tests: rules written one call at a time, installed while the
// object lives.
//   ScriptedUser user;
//   user.Dialog(15120).Set(kNameWidget, "Smith").Ok();
//   user.Alert("1579WLP", 2);
class ScriptedUser : public RuleUser {
public:
    class DialogSteps {
    public:
        DialogSteps& Set(WidgetID widget, std::string text);
        DialogSteps& Check(WidgetID widget, int32 state);
        DialogSteps& Select(WidgetID widget, int32 index);
        DialogSteps& Click(WidgetID widget);
        DialogSteps& Panel(int32 panelID);
        DialogSteps& Ok();
        DialogSteps& Cancel();
        DialogSteps& Reset();

    private:
        friend class ScriptedUser;
        DialogSteps(ScriptedUser& user, std::size_t rule) : fUser(user), fRule(rule) {}
        DialogSteps& Add(DialogStep step);
        ScriptedUser& fUser;
        std::size_t fRule;
    };

    ScriptedUser();
    ~ScriptedUser() override;
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // A modal dialog's steps; with `poll`, a modeless dialog's at its n-th event poll.
    DialogSteps Dialog(int32 dialogID, int32 poll = 0);
    // A modeless dialog's steps at its first event poll `milliseconds` or more after it opened.
    DialogSteps DialogAfter(int32 dialogID, int32 milliseconds);
    // The answer to the next alert with this key (empty: any alert with more than one button).
    void Alert(std::string key, int16 button, bool dontShowAgain = false);
    // The file chosen in the next open-file dialog, and the steps in its accessory view.
    DialogSteps OpenFile(std::string file);
    void CancelOpenFile();
    // The answer to the next save-file dialog: the file and the type's index; an empty file
    // cancels it.
    void SaveFile(std::string file, int32 typeIndex = 0);
    // Every line the user echoed: its steps and the alerts it saw.
    const std::vector<std::string>& Lines() const { return fLines; }

private:
    std::vector<std::string> fLines;
};

}  // namespace host::testing

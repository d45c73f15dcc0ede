// The person at the screen: dialog models as the user changes them, and the user who answers
// from rules.

#include "host/scripted_user.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "dialog_state.h"
#include "host/clock.h"
#include "host/idle_scheduler.h"
#include "host/selectable_dialogs.h"
#include "host/volumes.h"
#include "host/widget_views.h"
#include "model/utf_text.h"

namespace host {
namespace {

// Borrowed, not owned: nothing here deletes it, so whoever sets a user must replace or clear it
// before destroying it. Null until one is set.
IScriptedUser* gUser = nullptr;

// The longest result, 0xFFFFFFFF, takes 11 characters with its terminator, so the buffer holds any
// value; 255 gives 0xFF.
std::string Hex(uint32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

void SetScriptedUser(IScriptedUser* user) { gUser = user; }
IScriptedUser* GetScriptedUser() { return gUser; }

// ---- DialogModel ----

DialogModel::DialogModel(IDialog* dialog) : fDialog(dialog) {}

namespace {

// The returned pointer carries no reference of its own, since the InterfacePtr lets go on return.
// It is good only while the dialog is alive, so use it at once and do not store it.
IDialogState* StateOf(IDialog* dialog) {
    InterfacePtr<IDialogState> state(dialog, UseDefaultIID());
    return state.get();
}

// The widget a user step acts on, or why it cannot: of a dialog with panels, the user reaches
// the dialog's own widgets and those of the panel shown.
IControlView* FindUsableWidget(IDialog* dialog, WidgetID id, std::string& error) {
    if (!dialog->IsOpen()) {
        error = "the dialog is closed";
        return nullptr;
    }
    InterfacePtr<IPanelControlData> panel(dialog->QueryPanel());
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog, UseDefaultIID());
    // The first search goes one level deep, for the dialog's own widgets. If that fails and the
    // dialog has panels, the shown panel is searched in depth. The last deep search, over the
    // whole dialog, serves only the message: it tells a widget on a panel not shown from one that
    // does not exist.
    IPMUnknown* found = panel->FindWidget(id, 1);
    if (!found && switcher->GetPanelCount() > 0) {
        const WidgetID current = switcher->GetCurrentPanelID();
        found = switcher->GetPanel(current)->FindWidget(id, 9999);
        if (!found && panel->FindWidget(id, 9999)) {
            error = "widget " + Hex(static_cast<uint32>(id)) + " is not on panel " +
                    Hex(static_cast<uint32>(current)) + ", the one shown";
            return nullptr;
        }
    }
    InterfacePtr<IControlView> widget(found, UseDefaultIID());
    if (!widget) {
        error = "the dialog has no widget " + Hex(static_cast<uint32>(id));
        return nullptr;
    }
    // A person cannot use a hidden or disabled widget, so a step on one is an error here even
    // though the widget exists. A widget that is both is reported as hidden.
    if (!widget->IsVisible() || !widget->IsEnabled()) {
        error =
            "widget " + Hex(static_cast<uint32>(id)) + " is " + (widget->IsVisible() ? "disabled" : "hidden");
        return nullptr;
    }
    return widget.get();
}

// The widget must carry an IWidgetState; the result is read from its record without a check for
// null.
WidgetKind KindOf(IControlView* widget) {
    InterfacePtr<IWidgetState> state(widget, UseDefaultIID());
    return state->Record().kind;
}

std::string CannotTake(IControlView* widget, const char* step) {
    return std::string("widget ") + Hex(static_cast<uint32>(widget->GetWidgetID())) + " is a " +
           WidgetKindName(KindOf(widget)) + ", which takes no " + step;
}

}  // namespace

int16 DialogModel::ResourceID() const { return StateOf(fDialog)->Spec().id; }
PluginID DialogModel::PlugIn() const { return StateOf(fDialog)->Spec().plugin; }
PMString DialogModel::Title() const {
    InterfacePtr<IWindowLink> link(fDialog, UseDefaultIID());
    InterfacePtr<IWindow> window(link->QueryWindow());
    return window->GetTitle();
}
bool DialogModel::IsOpen() const { return fDialog->IsOpen() != kFalse; }
bool DialogModel::IsModeless() const { return StateOf(fDialog)->IsModeless(); }
WidgetID DialogModel::FocusedWidget() const { return StateOf(fDialog)->Focus(); }
// Searches in depth and ignores visibility, so it also finds labels that FindUsableWidget would
// refuse to act on. An unknown widget gives an empty string, the same as a widget with an empty
// label.
std::string DialogModel::Label(WidgetID widget) const {
    InterfacePtr<IPanelControlData> panel(fDialog->QueryPanel());
    InterfacePtr<IWidgetState> state(panel ? panel->FindWidget(widget, 9999) : nullptr, UseDefaultIID());
    return state ? state->Record().label : std::string();
}
std::string DialogModel::LastAlert() const { return StateOf(fDialog)->LastAlert(); }

// Like the other user steps below, this returns an empty string on success and otherwise the
// reason the step could not be taken. RunSteps relies on that to decide whether to go on, so a new
// step must never fail silently.
std::string DialogModel::SetText(WidgetID id, const PMString& text) {
    std::string error;
    IControlView* widget = FindUsableWidget(fDialog, id, error);
    if (!widget)
        return error;
    const WidgetKind kind = KindOf(widget);
    if (kind != WidgetKind::kTextEdit && kind != WidgetKind::kComboBox)
        return CannotTake(widget, "text");
    InterfacePtr<ITextControlData> data(widget, UseDefaultIID());
    data->SetString(text, kTrue, kTrue);
    return {};
}

std::string DialogModel::Check(WidgetID id, int32 state) {
    std::string error;
    IControlView* widget = FindUsableWidget(fDialog, id, error);
    if (!widget)
        return error;
    // Radio buttons hold an on or off state too but are refused here; Click is the step that
    // chooses them.
    if (KindOf(widget) != WidgetKind::kCheckBox)
        return CannotTake(widget, "check");
    InterfacePtr<ITriStateControlData> data(widget, UseDefaultIID());
    data->SetState(state, kTrue, kTrue);
    return {};
}

std::string DialogModel::Select(WidgetID id, int32 index) {
    std::string error;
    IControlView* widget = FindUsableWidget(fDialog, id, error);
    if (!widget)
        return error;
    // What can be selected from is decided by the two list interfaces, not by the widget's kind,
    // so a pop-up, a list and a cluster share this path. A widget lacking either interface gets
    // the "takes no select" message.
    InterfacePtr<IDropDownListController> list(widget, UseDefaultIID());
    InterfacePtr<IStringListControlData> items(widget, UseDefaultIID());
    if (!list || !items)
        return CannotTake(widget, "select");
    // The index must be checked before IsItemEnabled and Select see it. A list of 3 items accepts
    // 0 to 2; an empty list refuses every index.
    if (index < 0 || index >= items->Length())
        return "widget " + Hex(static_cast<uint32>(id)) + " has " + std::to_string(items->Length()) +
               " items, counted from 0; there is no item " + std::to_string(index);
    if (!list->IsItemEnabled(index))
        return "item " + std::to_string(index) + " of widget " + Hex(static_cast<uint32>(id)) + " is off";
    list->Select(index, kTrue, kTrue);
    // A cluster has a state of its own besides its list, so choosing an item must also turn the
    // cluster on; the list's selection alone would leave that state as it was.
    if (KindOf(widget) == WidgetKind::kCluster) {
        InterfacePtr<ITriStateControlData> chosen(widget, UseDefaultIID());
        chosen->SetState(ITriStateControlData::kSelected, kTrue, kTrue);
    }
    return {};
}

std::string DialogModel::Click(WidgetID id) {
    std::string error;
    IControlView* widget = FindUsableWidget(fDialog, id, error);
    if (!widget)
        return error;
    const WidgetKind kind = KindOf(widget);
    if (kind == WidgetKind::kRadioButton) {
        // A click chooses the button; choosing the one that is on changes nothing.
        InterfacePtr<ITriStateControlData> button(widget, UseDefaultIID());
        if (!button->IsSelected())
            button->SetState(ITriStateControlData::kSelected, kTrue, kTrue);
        return {};
    }
    if (kind != WidgetKind::kButton && kind != WidgetKind::kLink)
        return CannotTake(widget, "click");
    // A button or link has no value to set here: the click is just a change message sent through
    // the widget's subject, and its effect is up to whatever observes it. That may include closing
    // the dialog, so callers look at IsOpen again afterwards.
    InterfacePtr<ISubject> subject(widget, UseDefaultIID());
    subject->Change(kTrueStateMessage, IID_IBOOLEANCONTROLDATA, widget);
    return {};
}

namespace {

// Any value other than selected or unknown reads as "off".
const char* TriStateWord(int32 state) {
    return state == ITriStateControlData::kSelected  ? "on"
           : state == ITriStateControlData::kUnknown ? "mixed"
                                                     : "off";
}

// What a person reads of one widget, as lines: a text, a field or a link with its text; a check
// box or radio button with its label and state; a pop-up or list with the item chosen; then a
// tip where the widget has one. Nothing for a widget that shows no words (buttons, icons, bars).
void AddWidgetLines(IControlView* widget, std::vector<std::string>& lines) {
    const std::string id = "  " + Hex(static_cast<uint32>(widget->GetWidgetID()));
    const WidgetKind kind = KindOf(widget);
    InterfacePtr<ITextControlData> text(widget, UseDefaultIID());
    InterfacePtr<IStringListControlData> items(widget, UseDefaultIID());
    InterfacePtr<IDropDownListController> list(widget, UseDefaultIID());
    const std::string kindName = WidgetKindName(kind);
    if (kind == WidgetKind::kCheckBox || kind == WidgetKind::kRadioButton) {
        InterfacePtr<IWidgetState> state(widget, UseDefaultIID());
        InterfacePtr<ITriStateControlData> box(widget, UseDefaultIID());
        // Prefers the current text, which may have been changed since the dialog was built, and
        // falls back on the label in the widget's record when there is no text interface.
        const std::string label = text ? text->GetString().GetUTF8String() : state->Record().label;
        lines.push_back(id + " " + kindName + " " + Quoted(label) + " " +
                        TriStateWord(box ? box->GetState() : 0));
    } else if ((kind == WidgetKind::kPopUp || kind == WidgetKind::kStringList) && items && list) {
        // A selection that is negative or past the end of the list is printed as "nothing chosen"
        // and is never used as an index.
        const int32 chosen = list->GetSelected();
        lines.push_back(chosen >= 0 && chosen < items->Length()
                            ? id + " " + kindName + " " + Quoted(items->GetString(chosen).GetUTF8String()) +
                                  " item " + std::to_string(chosen)
                            : id + " " + kindName + " nothing chosen");
    } else if (text) {
        // Combo boxes land here, as their kind is neither pop-up nor list: they print the text in
        // the field, not an item number.
        lines.push_back(id + " " + kindName + " " + Quoted(text->GetString().GetUTF8String()));
    } else {
        // Leaving here skips the tip as well, so a widget without words adds no line even if it
        // has a tip.
        return;
    }
    if (InterfacePtr<ITip> tip(widget, UseDefaultIID()); tip) {
        const std::string tipText = tip->GetTipText({}).GetUTF8String();
        if (!tipText.empty())
            lines.push_back(id + " tip " + Quoted(tipText));
    }
}

// Goes through the panel's widgets by index and does not descend into them; a null panel adds
// nothing. Hidden widgets are left out, but disabled ones are listed, since a person can still
// read them.
void AddPanelLines(IPanelControlData* panel, std::vector<std::string>& lines) {
    for (int32 n = 0; panel && n < panel->Length(); ++n) {
        InterfacePtr<IControlView> widget(panel->GetWidget(n), UseDefaultIID());
        if (widget && widget->IsVisible())
            AddWidgetLines(widget.get(), lines);
    }
}

}  // namespace

// The dialog's own widgets come first and those of the shown panel after them. Both the kPrint
// step and PrintOpenFile print these lines, so a change of order or wording shows in the printed
// output.
std::vector<std::string> DialogModel::VisibleWidgets() const {
    std::vector<std::string> lines;
    InterfacePtr<IPanelControlData> panel(fDialog->QueryPanel());
    AddPanelLines(panel.get(), lines);
    // Of a dialog with switchable panels, the panel shown.
    InterfacePtr<ISelectableDialogSwitcher> switcher(fDialog, UseDefaultIID());
    if (switcher && switcher->GetPanelCount() > 0)
        AddPanelLines(switcher->GetPanel(switcher->GetCurrentPanelID()), lines);
    return lines;
}

// Puts a heading before the widget lines, such as dialog 12 "Export", and a panel line when a
// panel is current. The widget lines are indented by two spaces.
std::vector<std::string> DialogModel::VisibleTexts() const {
    std::vector<std::string> lines{"dialog " + std::to_string(ResourceID()) + " " +
                                   Quoted(Title().GetUTF8String())};
    if (const WidgetID panel = CurrentPanel(); panel != WidgetID{})
        lines.push_back("  panel " + Hex(static_cast<uint32>(panel)));
    for (std::string& line : VisibleWidgets())
        lines.push_back(std::move(line));
    return lines;
}

WidgetID DialogModel::CurrentPanel() const {
    InterfacePtr<ISelectableDialogSwitcher> switcher(fDialog, UseDefaultIID());
    return switcher->GetCurrentPanelID();
}

std::string DialogModel::SwitchPanel(int32 panelID) {
    if (!fDialog->IsOpen())
        return "the dialog is closed";
    InterfacePtr<ISelectableDialogSwitcher> switcher(fDialog, UseDefaultIID());
    if (switcher->GetPanelCount() == 0)
        return "the dialog has no panels to switch";
    InterfacePtr<ISelectableDialogController> controller(fDialog, UseDefaultIID());
    if (controller->SwitchToPanel(WidgetID{static_cast<uint32>(panelID)}))
        return {};
    // Reached only when the controller refuses the switch. The message then lists the IDs that
    // would have worked, for example "0x10, 0x11".
    std::string panels;
    for (int32 n = 0; n < switcher->GetPanelCount(); ++n)
        panels += (n == 0 ? "" : ", ") + Hex(static_cast<uint32>(switcher->GetNthPanelID(n)));
    return "the dialog has no panel " + Hex(static_cast<uint32>(panelID)) + "; its panels are " + panels;
}

// The missing button is reported only for an open dialog. A closed one goes on to Click, whose
// check gives "the dialog is closed", the more useful reason.
std::string DialogModel::Ok() {
    InterfacePtr<IPanelControlData> panel(fDialog->QueryPanel());
    if (fDialog->IsOpen() && !panel->FindWidget(kOKButtonWidgetID, 1))
        return "the dialog has no OK button";
    return Click(kOKButtonWidgetID);
}

std::string DialogModel::Reset() {
    if (!fDialog->IsOpen())
        return "the dialog is closed";
    InterfacePtr<IDialogController> controller(fDialog, UseDefaultIID());
    if (!controller)
        return "the dialog has no controller to reset it";
    controller->ResetDialog(QueryCurrentActiveContext().get());
    return {};
}

std::string DialogModel::Cancel() {
    InterfacePtr<IPanelControlData> panel(fDialog->QueryPanel());
    // As in Ok, a closed dialog falls through to Click for its message.
    if (fDialog->IsOpen() && !panel->FindWidget(kCancelButton_WidgetID, 1)) {
        // Without a Cancel button the user closes the dialog as Escape or its close box does.
        if (InterfacePtr<IDialogController> controller{fDialog, UseDefaultIID()})
            controller->CancelDialog();
        // The dialog's controller and then its shown panels are told of the cancel before Close,
        // while the dialog is still open.
        CancelShownPanels(fDialog);
        fDialog->Close();
        return {};
    }
    return Click(kCancelButton_WidgetID);
}

// ---- Rules ----

std::string DescribeStep(const DialogStep& step) {
    const std::string widget = Hex(static_cast<uint32>(step.widget));
    switch (step.kind) {
    case DialogStep::kSet:
        return "set " + widget + " " + Quoted(step.text);
    case DialogStep::kCheck:
        return "check " + widget + (step.number == 2 ? " on" : step.number == 1 ? " mixed" : " off");
    case DialogStep::kSelect:
        return "select " + widget + " " + std::to_string(step.number);
    case DialogStep::kClick:
        return "click " + widget;
    case DialogStep::kOk:
        return "ok";
    case DialogStep::kCancel:
        return "cancel";
    case DialogStep::kReset:
        return "reset";
    case DialogStep::kPanel:
        return "panel " + Hex(static_cast<uint32>(step.number));
    case DialogStep::kIdle: {
        // The number is in milliseconds and is written as seconds: 2000 gives "2" and 1500 gives
        // "1.5".
        std::string seconds = std::to_string(step.number / 1000);
        if (const int32 ms = step.number % 1000; ms != 0) {
            // Adding 1000 keeps the leading zeros. For 1050 the rest is 50, so "1050" loses its
            // first digit to give "050", and dropping the trailing zero leaves "05", written as
            // "1.05". As the rest is not 0, at least one digit remains.
            std::string fraction = std::to_string(1000 + ms).substr(1);
            fraction.erase(fraction.find_last_not_of('0') + 1);
            seconds += "." + fraction;
        }
        return "idle " + seconds;
    }
    case DialogStep::kPrint:
        return "print";
    }
    return {};
}

// Either callback may be empty; each is tested before it is called. The first receives the steps
// as they are taken, the second the lines of print steps.
RuleUser::RuleUser(std::vector<UserRule> rules, Echo echo, Echo print)
    : fRules(std::move(rules)), fEcho(std::move(echo)), fPrint(std::move(print)) {}

// Only the first problem is kept. Later ones are often its consequences, for example a dialog left
// unanswered after a failed step, and would hide the cause if they replaced it.
void RuleUser::Note(Problem::Kind kind, int32 rule, std::string message) {
    if (!fProblem)
        fProblem = Problem{kind, rule, std::move(message)};
}

std::string RuleUser::Describe(const DialogModel& dialog) {
    return "dialog " + std::to_string(dialog.ResourceID()) + " " + Quoted(dialog.Title().GetUTF8String());
}

// Runs the steps in order and stops at the first that fails, noting it as a misfit. True means
// that every step was taken, not that the dialog has closed; OnModal checks that itself. The echo
// comes before the step, so the failing step is the last one echoed.
bool RuleUser::RunSteps(DialogModel& dialog, int32 rule) {
    for (const DialogStep& step : fRules[static_cast<std::size_t>(rule)].steps) {
        if (fEcho)
            fEcho(Describe(dialog) + ": " + DescribeStep(step));
        std::string error;
        switch (step.kind) {
        case DialogStep::kSet: {
            PMString text(step.text.c_str());
            // Keeps the rule's text literal: a translatable string could be looked up as a key and
            // come out as other words.
            text.SetTranslatable(kFalse);
            error = dialog.SetText(step.widget, text);
            break;
        }
        case DialogStep::kCheck:
            error = dialog.Check(step.widget, step.number);
            break;
        case DialogStep::kSelect:
            error = dialog.Select(step.widget, step.number);
            break;
        case DialogStep::kClick:
            error = dialog.Click(step.widget);
            break;
        case DialogStep::kOk:
            error = dialog.Ok();
            break;
        case DialogStep::kCancel:
            error = dialog.Cancel();
            break;
        case DialogStep::kReset:
            error = dialog.Reset();
            break;
        case DialogStep::kPanel:
            error = dialog.SwitchPanel(step.number);
            break;
        case DialogStep::kIdle:
            // Waiting needs a check of its own, as no method of the dialog is called that would
            // report it closed. The scheduler runs for the given milliseconds, and what it runs
            // may change or close the dialog before the next step.
            if (!dialog.IsOpen())
                error = "the dialog is closed";
            else
                IdleScheduler::RunFor(step.number);
            break;
        case DialogStep::kPrint:
            if (!dialog.IsOpen())
                error = "the dialog is closed";
            else if (fPrint)
                for (const std::string& line : dialog.VisibleTexts())
                    fPrint(line);
            break;
        }
        if (!error.empty()) {
            Note(Problem::kMisfit, rule, Describe(dialog) + ": " + DescribeStep(step) + ": " + error);
            return false;
        }
    }
    return true;
}

ErrorCode RuleUser::OnModal(DialogModel& dialog) {
    // Only the rule at fNext is considered; rules are not searched for a match. A dialog that
    // comes out of order thus fails without using up the rule, and a rule that counts polls is
    // left for a modeless dialog.
    const bool fits = fNext < static_cast<int32>(fRules.size()) && fRules[fNext].kind == UserRule::kDialog &&
                      fRules[fNext].dialogID == dialog.ResourceID() && fRules[fNext].poll == 0;
    if (!fits) {
        Note(Problem::kNoAnswer, -1, "no answer for " + Describe(dialog));
        return kNoAnswerError;
    }
    // The rule is taken before its steps run. If a step brings up an alert or another dialog that
    // this user answers, that one is matched against the following rule and not this one again.
    const int32 rule = fNext++;
    // When a step failed, RunSteps has already noted why, so the open dialog is described only
    // after all steps were taken. The focus and the last alert are added because they usually show
    // which field was refused.
    if (RunSteps(dialog, rule) && dialog.IsOpen()) {
        std::string message = "its steps leave " + Describe(dialog) + " open";
        if (dialog.FocusedWidget() != WidgetID{}) {
            message += ", focus on " + Hex(static_cast<uint32>(dialog.FocusedWidget()));
            if (dialog.CurrentPanel() != WidgetID{})
                message += " of panel " + Hex(static_cast<uint32>(dialog.CurrentPanel()));
        }
        if (!dialog.LastAlert().empty())
            message += ", last alert " + Quoted(dialog.LastAlert());
        // The dialog still waits for an answer that no rule gives; the caller reports it once.
        Note(Problem::kNoAnswer, rule, message);
    }
    return kSuccess;
}

AlertAnswer RuleUser::OnAlert(const AlertRecord& alert) {
    const bool several = alert.buttons.size() > 1;
    // An alert rule fits by its key, or with an empty key fits any alert that has several buttons.
    // An alert with one button must be named by its key to use up a rule.
    if (fNext < static_cast<int32>(fRules.size()) && fRules[fNext].kind == UserRule::kAlert &&
        (fRules[fNext].alertKey == alert.key || (fRules[fNext].alertKey.empty() && several))) {
        const int32 rule = fNext++;
        const AlertAnswer answer = fRules[static_cast<std::size_t>(rule)].alert;
        // Buttons are counted from 1, so an alert with 2 buttons accepts 1 and 2, and the echo
        // below subtracts 1 to index the list. The rule counts as used even when its answer does
        // not fit.
        if (answer.button < 1 || answer.button > static_cast<int32>(alert.buttons.size())) {
            Note(Problem::kMisfit, rule,
                 "alert " + Quoted(alert.key) + " has " + std::to_string(alert.buttons.size()) +
                     (several ? " buttons" : " button") + "; there is no button " +
                     std::to_string(answer.button));
            return {};
        }
        // An alert ID of 0 marks an alert without that choice, so a rule asking for it does not
        // fit.
        if (answer.dontShowAgain && alert.alertID == 0) {
            Note(Problem::kMisfit, rule, "alert " + Quoted(alert.key) + " offers no \"don't show again\"");
            return {};
        }
        if (fEcho)
            fEcho("alert " + Quoted(alert.key) + ": button " + std::to_string(answer.button) + " (" +
                  alert.buttons[static_cast<std::size_t>(answer.button - 1)] + ")" +
                  (answer.dontShowAgain ? ", don't show again" : ""));
        return answer;
    }
    // An alert with a single button leaves nothing to decide, so without a rule it gets the
    // default answer and no problem is noted. With several buttons the missing choice is a
    // problem.
    if (several)
        Note(Problem::kNoAnswer, -1, "no answer for alert " + Quoted(alert.key) + ": " + alert.text);
    return {};
}

namespace {

// Zero milliseconds counts as a time, making the rule due at the next poll; a negative value means
// that no time was given. Polls count from 1, so 0 there means none.
bool IsModelessRule(const UserRule& rule) { return rule.poll > 0 || rule.afterMilliseconds >= 0; }

// When the rule's dialog stopped waiting for it.
std::string Before(const UserRule& rule) {
    return rule.poll > 0 ? "before poll " + std::to_string(rule.poll)
                         : "before " + std::to_string(rule.afterMilliseconds) + " ms";
}

}  // namespace

// Only claims the rule and notes the opening time; OnPoll runs the steps later. A modeless dialog
// that the next rule does not fit is no problem here, as it can stay open without an answer.
void RuleUser::OnModeless(DialogModel& dialog) {
    if (fNext < static_cast<int32>(fRules.size()) && fRules[fNext].kind == UserRule::kDialog &&
        fRules[fNext].dialogID == dialog.ResourceID() && IsModelessRule(fRules[fNext]))
        fWaiting.push_back({dialog.Dialog(), fNext++, 0, GetClock().MonotonicNanoseconds()});
}

std::vector<RuleUser::Unused> RuleUser::UnusedRules() const {
    std::vector<Unused> unused;
    const std::vector<IDialog*> open = OpenDialogs();
    for (const Waiting& waiting : fWaiting) {
        const UserRule& rule = fRules[static_cast<std::size_t>(waiting.rule)];
        // The stored pointer is only compared with those of the open dialogs and never followed,
        // because its dialog may be gone by now.
        const bool stillOpen = std::find(open.begin(), open.end(), waiting.dialog) != open.end();
        unused.push_back({waiting.rule, "dialog " + std::to_string(rule.dialogID) +
                                            (stillOpen ? " still open after " : " closed after ") +
                                            std::to_string(waiting.polls) + " polls, " + Before(rule)});
    }
    std::sort(unused.begin(), unused.end(), [](const Unused& a, const Unused& b) { return a.rule < b.rule; });
    // Rules from fNext on were never reached and get an empty message. The waiting ones all have
    // lower numbers, having been claimed already, so the whole list stays in rule order.
    for (int32 rule = fNext; rule < static_cast<int32>(fRules.size()); ++rule)
        unused.push_back({rule, {}});
    return unused;
}

namespace {

// The file an open-file rule names: a relative path is taken from the current folder.
IDFile AnsweredFile(const std::string& path) {
    std::string real = path;
    if (real.empty() || real.front() != '/') {
        // Passing an error code keeps current_path from throwing if the folder cannot be read.
        // With /work as the current folder, a/b.txt becomes /work/a/b.txt.
        std::error_code error;
        real = (std::filesystem::current_path(error) / path).string();
    }
    const std::u16string units = UTF16FromFileBytes(RealPathToPlatformPath(real));
    return IDFile(adobe::afl::APath(adobe::afl::AString(units)));
}

std::string DescribeOpenFile(const OpenFileDialogModel& dialog) {
    return "open-file dialog " + Quoted(dialog.title.GetUTF8String());
}

// One step in the accessory view of an open-file dialog: what it cannot take, or empty.
std::string TakeAccessoryStep(IDialog* accessory, const DialogStep& step) {
    if (!accessory)
        return "the open-file dialog has no options to set";
    // Wrapping the accessory's dialog in a model gives these steps the same checks and messages as
    // in any other dialog. The caller deals with print, ok and cancel itself, so the default case
    // is left for click, reset, panel and idle.
    DialogModel view(accessory);
    switch (step.kind) {
    case DialogStep::kSet: {
        PMString text(step.text.c_str());
        text.SetTranslatable(kFalse);
        return view.SetText(step.widget, text);
    }
    case DialogStep::kCheck:
        return view.Check(step.widget, step.number);
    case DialogStep::kSelect:
        return view.Select(step.widget, step.number);
    default:
        return "an open-file dialog takes set, check, select, print, ok and cancel";
    }
}

}  // namespace

std::optional<IDFile> RuleUser::OnOpenFile(const OpenFileDialogModel& dialog, IOpenFileDialogUser& controls) {
    if (fNext >= static_cast<int32>(fRules.size()) || fRules[fNext].kind != UserRule::kOpenFile) {
        Note(Problem::kNoAnswer, -1, "no answer for " + DescribeOpenFile(dialog));
        return std::nullopt;
    }
    const int32 rule = fNext++;
    const UserRule& answer = fRules[static_cast<std::size_t>(rule)];
    // An empty file name is how a rule cancels the dialog; its steps, if it has any, are not run.
    if (answer.file.empty()) {
        if (fEcho)
            fEcho(DescribeOpenFile(dialog) + ": cancel");
        return std::nullopt;
    }
    IDialog* accessory = dialog.accessory ? dialog.accessory->GetDialog() : nullptr;
    // Set once Validate accepts an ok step, after which any further step is a misfit. A refused ok
    // leaves it false, so later steps can correct a field and try again. An accessory step that
    // succeeds is reported through ControlUsed, as the dialog would not otherwise learn of it from
    // here.
    bool confirmed = false;
    for (const DialogStep& step : answer.steps) {
        if (fEcho)
            fEcho(DescribeOpenFile(dialog) + ": " + DescribeStep(step));
        std::string error;
        if (confirmed)
            error = "the dialog is closed";
        else if (step.kind == DialogStep::kCancel)
            return std::nullopt;
        else if (step.kind == DialogStep::kOk)
            confirmed = controls.Validate();
        else if (step.kind == DialogStep::kPrint)
            PrintOpenFile(dialog, accessory);
        else if ((error = TakeAccessoryStep(accessory, step)).empty())
            controls.ControlUsed(static_cast<int32>(step.widget));
        if (!error.empty()) {
            Note(Problem::kMisfit, rule, DescribeOpenFile(dialog) + ": " + DescribeStep(step) + ": " + error);
            return std::nullopt;
        }
    }
    // The rule's end confirms as OK would; a dialog that refuses stays open with the field it
    // selected, and no one is there to mend it.
    if (!confirmed && !controls.Validate()) {
        std::string message = "its steps leave " + DescribeOpenFile(dialog) + " open";
        if (accessory) {
            const DialogModel view(accessory);
            if (view.FocusedWidget() != WidgetID{})
                message += ", focus on " + Hex(static_cast<uint32>(view.FocusedWidget()));
            if (!view.LastAlert().empty())
                message += ", last alert " + Quoted(view.LastAlert());
        }
        Note(Problem::kNoAnswer, rule, message);
        return std::nullopt;
    }
    const IDFile file = AnsweredFile(answer.file);
    if (fEcho) {
        const std::u16string_view path = file.GetPath().GetText().View();
        fEcho(DescribeOpenFile(dialog) + ": " +
              PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String());
    }
    return file;
}

// The open-file dialog's title, then what its options show.
void RuleUser::PrintOpenFile(const OpenFileDialogModel& dialog, IDialog* accessory) {
    if (!fPrint)
        return;
    fPrint(DescribeOpenFile(dialog));
    if (accessory)
        for (const std::string& line : DialogModel(accessory).VisibleWidgets())
            fPrint(line);
}

void RuleUser::OnPoll() {
    const std::vector<IDialog*> open = OpenDialogs();
    const int64 now = GetClock().MonotonicNanoseconds();
    // Work is done in two passes. Due entries are copied out and removed first, and their steps
    // run afterwards, because a step may open a modeless dialog and so add to fWaiting through
    // OnModeless, which must not happen while erase_if is going through it.
    std::vector<Waiting> due;
    std::erase_if(fWaiting, [&](Waiting& waiting) {
        const UserRule& rule = fRules[static_cast<std::size_t>(waiting.rule)];
        if (std::find(open.begin(), open.end(), waiting.dialog) == open.end()) {
            Note(Problem::kMisfit, waiting.rule,
                 "dialog " + std::to_string(rule.dialogID) + " closed after " +
                     std::to_string(waiting.polls) + " polls, " + Before(rule));
            return true;
        }
        // Counted before the comparison, so a rule for poll 1 is due at the first poll after the
        // dialog opened.
        ++waiting.polls;
        // A poll count takes precedence over a time when a rule has both. The time is widened to
        // 64 bits before it becomes nanoseconds: 3000 ms is 3000000000 ns, more than an int32 can
        // hold.
        const bool ready = rule.poll > 0 ? waiting.polls >= rule.poll
                                         : now - waiting.openedAt >= int64{rule.afterMilliseconds} * 1000000;
        if (ready)
            due.push_back(waiting);
        return ready;
    });
    for (const Waiting& waiting : due) {
        DialogModel dialog(waiting.dialog);
        // The result is not needed, as a failed step has been noted already. Unlike a modal
        // dialog, one that is still open after its steps is not a problem.
        RunSteps(dialog, waiting.rule);
    }
}

namespace {

// The file of a save-file rule: a relative path is taken from the current folder, and a name
// without an extension gets the chosen type's.
IDFile ChosenFile(const std::string& path, const FileDialogType* type) {
    std::u16string units = UTF16FromFileBytes(RealPathToPlatformPath(path));
    if (units.empty() || units.front() != u'/') {
        IDFile folder;
        FileUtils::GetCurrentFolder(folder);
        units = std::u16string(folder.GetPath().GetText().View()) + u"/" + units;
    }
    // The path is absolute by now, so a slash is always found and leaf is the index where the file
    // name starts.
    const std::size_t leaf = units.rfind(u'/') + 1;
    const std::size_t dot = units.rfind(u'.');
    // The dot must come after the first character of the name. In /a.b/c the dot is at 2 and the
    // name at 5, so the folder's dot does not count, and .notes has no extension either. Both get
    // the chosen type's, while a path ending in a slash has no name to extend and is left alone.
    const bool hasExtension = dot != std::u16string::npos && dot > leaf;
    if (!hasExtension && type && !type->extension.IsEmpty() && leaf < units.size())
        units += u"." + std::u16string(type->extension.View());
    return IDFile(adobe::afl::APath(adobe::afl::AString(units)));
}

std::string DescribeSaveFile(const SaveFileDialogModel& dialog) {
    return "save-file dialog " + Quoted(dialog.title.GetUTF8String());
}

}  // namespace

std::optional<SavedFile> RuleUser::OnSaveFile(const SaveFileDialogModel& dialog) {
    if (fNext >= static_cast<int32>(fRules.size()) || fRules[fNext].kind != UserRule::kSaveFile) {
        Note(Problem::kNoAnswer, -1, "no answer for " + DescribeSaveFile(dialog));
        return std::nullopt;
    }
    const int32 rule = fNext++;
    const UserRule& answer = fRules[static_cast<std::size_t>(rule)];
    if (answer.file.empty()) {
        if (fEcho)
            fEcho(DescribeSaveFile(dialog) + ": cancel");
        return std::nullopt;
    }
    const auto types = static_cast<int32>(dialog.types.size());
    // With no types offered, index 0 is still accepted, because a rule that names no type must
    // work there; the type is then null and ChosenFile adds no extension. With 2 types, 0 and 1
    // are accepted.
    if (answer.typeIndex < 0 || answer.typeIndex >= std::max(types, 1)) {
        Note(Problem::kMisfit, rule,
             DescribeSaveFile(dialog) + " offers " + std::to_string(types) +
                 (types == 1 ? " file type" : " file types") + ", counted from 0; there is no type " +
                 std::to_string(answer.typeIndex));
        return std::nullopt;
    }
    const FileDialogType* type =
        types > 0 ? &dialog.types[static_cast<std::size_t>(answer.typeIndex)] : nullptr;
    SavedFile saved{ChosenFile(answer.file, type), answer.typeIndex};
    if (fEcho) {
        const std::u16string_view path = saved.file.GetPath().GetText().View();
        fEcho(DescribeSaveFile(dialog) + ": " +
              PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String() + ", type " +
              std::to_string(answer.typeIndex) + (type ? " (" + type->name.GetUTF8String() + ")" : ""));
    }
    return saved;
}

}  // namespace host

/*
 * Lets a test write down in advance what a user would do when dialogs, alerts and file choosers
 * appear. Each method adds one rule to the list kept by the RuleUser base, and those that return
 * DialogSteps let the test chain the steps to carry out in that dialog. The object installs itself
 * as the current scripted user on construction and withdraws in its destructor, so its lifetime
 * bounds the script.
 */
#include "host/testing/dialogs.h"

namespace host::testing {

// The callback captures this, so lines keep going to this very object; a copy would not receive
// its own.
ScriptedUser::ScriptedUser() : RuleUser({}, [this](const std::string& line) { fLines.push_back(line); }) {
    SetScriptedUser(this);
}

ScriptedUser::~ScriptedUser() {
    // Another user may have been installed since. If A is made and then B, destroying A must leave
    // B in place.
    if (GetScriptedUser() == this)
        SetScriptedUser(nullptr);
}

ScriptedUser::DialogSteps ScriptedUser::Dialog(int32 dialogID, int32 poll) {
    UserRule rule;
    rule.dialogID = dialogID;
    rule.poll = poll;
    Rules().push_back(std::move(rule));
    // The steps refer to the rule by its index, here that of the rule just added.
    return DialogSteps(*this, Rules().size() - 1);
}

ScriptedUser::DialogSteps ScriptedUser::DialogAfter(int32 dialogID, int32 milliseconds) {
    UserRule rule;
    rule.dialogID = dialogID;
    // Sets the delay in place of the poll number, which keeps its default.
    rule.afterMilliseconds = milliseconds;
    Rules().push_back(std::move(rule));
    return DialogSteps(*this, Rules().size() - 1);
}

void ScriptedUser::Alert(std::string key, int16 button, bool dontShowAgain) {
    UserRule rule;
    rule.kind = UserRule::kAlert;
    rule.alertKey = std::move(key);
    rule.alert = {button, dontShowAgain};
    Rules().push_back(std::move(rule));
}

ScriptedUser::DialogSteps ScriptedUser::OpenFile(std::string file) {
    UserRule rule;
    rule.kind = UserRule::kOpenFile;
    rule.file = std::move(file);
    Rules().push_back(std::move(rule));
    return DialogSteps(*this, Rules().size() - 1);
}

// Differs from OpenFile only in leaving the file unset.
void ScriptedUser::CancelOpenFile() {
    UserRule rule;
    rule.kind = UserRule::kOpenFile;
    Rules().push_back(std::move(rule));
}

void ScriptedUser::SaveFile(std::string file, int32 typeIndex) {
    UserRule rule;
    rule.kind = UserRule::kSaveFile;
    rule.file = std::move(file);
    rule.typeIndex = typeIndex;
    Rules().push_back(std::move(rule));
}

ScriptedUser::DialogSteps& ScriptedUser::DialogSteps::Add(DialogStep step) {
    // The rule is looked up afresh for each step: a later push_back may move the rules in memory,
    // which would leave a stored reference dangling, while the index still fits.
    fUser.Rules()[fRule].steps.push_back(std::move(step));
    return *this;
}

ScriptedUser::DialogSteps& ScriptedUser::DialogSteps::Set(WidgetID widget, std::string text) {
    // A step always has the same four parts: kind, widget, text and number. Those that a kind has
    // no use for stay empty or 0.
    return Add({DialogStep::kSet, widget, std::move(text), 0});
}
ScriptedUser::DialogSteps& ScriptedUser::DialogSteps::Check(WidgetID widget, int32 state) {
    return Add({DialogStep::kCheck, widget, {}, state});
}
ScriptedUser::DialogSteps& ScriptedUser::DialogSteps::Select(WidgetID widget, int32 index) {
    return Add({DialogStep::kSelect, widget, {}, index});
}
ScriptedUser::DialogSteps& ScriptedUser::DialogSteps::Click(WidgetID widget) {
    return Add({DialogStep::kClick, widget, {}, 0});
}
ScriptedUser::DialogSteps& ScriptedUser::DialogSteps::Panel(int32 panelID) {
    // The panel's ID travels in the number part, with no widget named.
    return Add({DialogStep::kPanel, {}, {}, panelID});
}
ScriptedUser::DialogSteps& ScriptedUser::DialogSteps::Ok() { return Add({DialogStep::kOk, {}, {}, 0}); }
ScriptedUser::DialogSteps& ScriptedUser::DialogSteps::Cancel() {
    return Add({DialogStep::kCancel, {}, {}, 0});
}
ScriptedUser::DialogSteps& ScriptedUser::DialogSteps::Reset() { return Add({DialogStep::kReset, {}, {}, 0}); }

}  // namespace host::testing

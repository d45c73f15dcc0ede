#pragma once
// The person at the screen. Dialogs, alerts and the event pump ask the scripted user installed
// in the process; without one a modal dialog is cancelled and an alert takes its default button.
// Nothing ever waits for an answer. A file dialog without a user is cancelled.
//
// RuleUser answers from rules used in order: a dialog rule holds the steps a person would take
// in one dialog (modal: when it waits; modeless: at its n-th event poll, or at the first poll
// once a time has passed since it opened), an alert rule the button of one alert, an open-file
// rule the file chosen in an open-file dialog and the steps in its options, a save-file rule the
// file chosen in a save-file dialog. What cannot be answered, and a step that does not fit its
// dialog, are kept for the caller to report.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/dialogs.h"
#include "host/file_dialogs.h"

namespace host {

// An alert as the user sees it: its message key (its text when it has none), text and buttons
// counted from 1.
struct AlertRecord {
    std::string key;
    std::string text;
    std::vector<std::string> buttons;
    int16 defaultButton = 1;
    int16 cancelButton = 0;
    // Alerts that offer "don't show again" carry their ID; 0 otherwise.
    int32 alertID = 0;
};

struct AlertAnswer {
    int16 button = 0;  // 0: no answer
    bool dontShowAgain = false;
};

constexpr ErrorCode kNoAnswerError = static_cast<ErrorCode>(kHostPrefix + 30);

class IScriptedUser {
public:
    virtual ~IScriptedUser() = default;
    // Acts in a modal dialog that waits, and closes it; kNoAnswerError when it has no answer.
    virtual ErrorCode OnModal(DialogModel& dialog) = 0;
    virtual AlertAnswer OnAlert(const AlertRecord& alert) = 0;
    // A modeless dialog opened.
    virtual void OnModeless(DialogModel& dialog) = 0;
    // The event pump runs: acts in the modeless dialogs that wait for this poll.
    virtual void OnPoll() = 0;
    // An open-file dialog: the file chosen, or none to cancel. `controls` takes the user's OK
    // and the changes to the dialog's accessory view.
    virtual std::optional<IDFile> OnOpenFile(const OpenFileDialogModel& dialog,
                                             IOpenFileDialogUser& controls) = 0;
    // A save-file dialog: the file and type chosen, or none to cancel.
    virtual std::optional<SavedFile> OnSaveFile(const SaveFileDialogModel& dialog) = 0;
};

// Installs the user (null: none); the caller keeps it alive while installed.
void SetScriptedUser(IScriptedUser* user);
IScriptedUser* GetScriptedUser();

// One step in a dialog.
struct DialogStep {
    // kIdle: idle turns run while the dialog stays open (its idle tasks animate it, checks
    // started from it finish); kPrint: the dialog's visible texts and links are printed; kReset:
    // the user's reset of the dialog.
    enum Kind { kSet, kCheck, kSelect, kClick, kOk, kCancel, kPanel, kIdle, kPrint, kReset } kind = kOk;
    WidgetID widget{};
    std::string text;  // kSet
    // kCheck: 0 off, 1 mixed, 2 on; kSelect: the index; kPanel: the panel ID; kIdle: milliseconds
    int32 number = 0;
};
// The step as a rule writes it: `set 0x1579B6 "Smith"`.
std::string DescribeStep(const DialogStep& step);

struct UserRule {
    enum Kind { kDialog, kAlert, kOpenFile, kSaveFile } kind = kDialog;
    int32 dialogID = 0;  // the dialog's 'VIEW' resource ID
    int32 poll = 0;      // a modeless dialog's n-th event poll; 0 for a modal dialog
    // A modeless dialog's first event poll this long after it opened (monotonic clock); -1 none.
    int32 afterMilliseconds = -1;
    std::vector<DialogStep> steps;
    std::string alertKey;  // empty: any alert with more than one button
    AlertAnswer alert;
    // kOpenFile and kSaveFile: the file (relative to the current folder, or absolute), empty to
    // cancel; an open-file rule's steps act in its accessory view, a save-file rule chooses the
    // type by its index.
    std::string file;
    int32 typeIndex = 0;
};

class RuleUser : public IScriptedUser {
public:
    // What could not be answered or did not fit. `rule` is the rule's index, -1 when none fitted;
    // a modal dialog that a rule's steps leave open was not answered by that rule.
    struct Problem {
        enum Kind { kNoAnswer, kMisfit } kind = kNoAnswer;
        int32 rule = -1;
        std::string message;
    };
    using Echo = std::function<void(const std::string& line)>;

    // `echo` hears each step taken and alert answered, `print` each line a print step reads.
    explicit RuleUser(std::vector<UserRule> rules, Echo echo = {}, Echo print = {});
    ErrorCode OnModal(DialogModel& dialog) override;
    AlertAnswer OnAlert(const AlertRecord& alert) override;
    void OnModeless(DialogModel& dialog) override;
    void OnPoll() override;
    // The rule's steps act on the accessory view by tag; `ok`, or the rule's end, confirms. A
    // dialog that then refuses stays open: no answer, naming the field it selected.
    std::optional<IDFile> OnOpenFile(const OpenFileDialogModel& dialog,
                                     IOpenFileDialogUser& controls) override;
    // A file without an extension gets the chosen type's.
    std::optional<SavedFile> OnSaveFile(const SaveFileDialogModel& dialog) override;

    // The first problem met; later ones are not kept.
    const std::optional<Problem>& FirstProblem() const { return fProblem; }
    // A rule no dialog or alert used, and why when the user can learn more than that: a
    // modeless dialog's rule whose dialog closed before its poll or time came.
    struct Unused {
        int32 rule = 0;
        std::string why;
    };
    // Every rule not used so far, in the file's order: those still waiting for their dialog's
    // poll, and those after the last rule taken.
    std::vector<Unused> UnusedRules() const;

protected:
    std::vector<UserRule>& Rules() { return fRules; }

private:
    struct Waiting {
        IDialog* dialog;
        int32 rule;
        int32 polls;
        int64 openedAt;  // monotonic nanoseconds
    };
    void Note(Problem::Kind kind, int32 rule, std::string message);
    bool RunSteps(DialogModel& dialog, int32 rule);
    void PrintOpenFile(const OpenFileDialogModel& dialog, IDialog* accessory);
    static std::string Describe(const DialogModel& dialog);

    std::vector<UserRule> fRules;
    Echo fEcho;
    Echo fPrint;
    int32 fNext = 0;
    std::vector<Waiting> fWaiting;
    std::optional<Problem> fProblem;
};

}  // namespace host

#pragma once
// corvel-host --answers FILE: the answers the person at the screen would give, one rule a line,
// used in order.
//
//   dialog 15120: set 0x1579B6 "Smith"; ok
//   dialog 15140: select 0x1579C0 2; check 0x157939 off; ok
//   dialog 15010 poll 5: click 0x15797E      # a modeless dialog's fifth event poll
//   dialog 15030 at 250: click 0x15797E      # its first poll 250 ms or more after it opened
//   alert "1579WLP": 1 dont-show-again       # the alert whose message key is 1579WLP
//   alert: 2                                 # any alert of more than one button
//   save-file: build/copy.hdoc 1             # a save-file dialog: the file and the type's index
//   save-file: cancel
//
// Steps: set WIDGET "TEXT", check WIDGET on|off|mixed, select WIDGET INDEX (from 0), click
// WIDGET, ok, cancel, panel ID. IDs are decimal or hexadecimal (0x...); inside quotes \" \\ \r \n
// and \t stand for their characters; '#' outside quotes starts a comment. A save-file rule's file
// is a word or a quoted text, relative to the working folder; without an extension it gets the
// chosen type's.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/scripted_user.h"
#include "host_program/dialog_echo.h"

namespace host_program {

struct AnswerRules {
    std::vector<host::UserRule> rules;
    // The line of each rule, from 1.
    std::vector<int32_t> lines;
};

// False with "line N: reason" for a line that is no rule.
bool ReadAnswersFile(std::string_view text, AnswerRules* answers, std::string* error);

// The scripted user of the host program: it answers from the file's rules, prints each step and
// each answered alert on standard error, and names the file and line of a rule that did not fit.
class AnswersFileUser : public host::RuleUser {
public:
    // `path` empty: the run has no answers file.
    AnswersFileUser(std::string path, AnswerRules answers);
    // The first problem as the program reports it: exit code 5 and the dialog or alert no rule
    // answered (with the file and line of a rule whose steps left its dialog open), or exit
    // code 2 and the file, line and reason of a rule that did not fit.
    struct Stop {
        int code;
        std::string message;
    };
    std::optional<Stop> Problem() const;
    // The rules no dialog or alert used, each as "FILE line N: not used", with why when the
    // user can learn more.
    std::vector<std::string> UnusedRules() const;
    // Shows what the dialogs that stay open while the run works show, at each look for events.
    void EchoDialogs(DialogEcho* echo) { fEcho = echo; }
    // Shows what changed since the last look; a bar of a dialog that closed is cleared.
    void ShowDialogs() {
        if (fEcho)
            fEcho->Look();
    }

    void OnPoll() override;

private:
    std::string fPath;
    std::vector<int32_t> fLines;
    DialogEcho* fEcho = nullptr;
};

}  // namespace host_program

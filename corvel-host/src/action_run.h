#pragma once
// The run of corvel-host's actions on one document: what the handlers share (the document, its
// stories by name, what was read before the run began), the program's exit codes, and the helpers
// of more than one family of handlers.

#include <map>
#include <string>

#include "host/uid_ref.h"
#include "host_program/command_line.h"
#include "host_program/layout_file.h"

namespace host_program {

// The program's exit codes.
enum ExitCode { kOk = 0, kActionFailed = 1, kUsage = 2, kPlugIn = 3, kDocument = 4, kUnanswered = 5 };

// The passwords of the actions that take one, read before the run began; their bytes are
// overwritten when they go.
class Passwords {
public:
    Passwords() = default;
    Passwords(const Passwords&) = delete;
    Passwords& operator=(const Passwords&) = delete;
    ~Passwords();

    std::map<const Action*, std::string> byAction;
};

// Reads the password of every action that names its source, before anything runs. False with
// the message: a source that cannot be read or gives an empty password.
bool ReadPasswords(const std::vector<Action>& actions, Passwords& passwords, std::string* error);

class ActionRun {
public:
    // Finds an opened document's stories by the labels of their first frames.
    ActionRun(IDataBase* database, bool showProgress, std::map<std::string, Layout> layoutsByName,
              const Passwords& given);

    // The frame that shows the story's first column.
    UID FirstFrameOf(const UIDRef& story) const;

    IDataBase* const db;
    // Whether imports and header updates show their progress.
    const bool progress;
    // The stories by the names the run gave them, or an opened document's frames' labels.
    std::map<std::string, UID> stories;
    // The layout files of the run by their paths, read before it began.
    const std::map<std::string, Layout> layouts;
    bool laidOut = false;
    const Passwords& passwords;
    // What an action whose dialogs wait for the user prints on standard output once the run saw
    // every dialog of it answered; printed, then emptied, after the action.
    std::string whenAnswered;
};

// A story name that no story of the document has: a usage error, as an unknown word is.
ActionResult UnknownStory(const std::string& name);

// "ACTION: error 0x...: TEXT", an action that failed.
ActionResult ActionError(const char* action, int32 status, const std::string& text);

// The text of an error (a file's, the host's or the core's) as the host words it.
std::string ErrorText(ErrorCode error);

// "cannot save FILE: TEXT", a document or copy that was not saved (the old file kept).
ActionResult NotSaved(const std::string& path, ErrorCode error);

// Seconds of the steady clock, which progress displays time themselves by.
double MonotonicSeconds();

}  // namespace host_program

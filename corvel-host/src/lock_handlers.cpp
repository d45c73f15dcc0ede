// The prototype's lock and badge: lock, unlock, save-copy and badge, and the passwords the first
// three take.

#include <cstdio>
#include <iostream>

#include "action_run.h"
#include "action_table.h"
#include "action_words.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "engine/prototype_lock.h"
#include "host/command_data.h"
#include "host/doc_signals.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/pm_string_utils.h"
#include "host/utils_boss.h"
#include "host/whole_file.h"
#include "host_program/script_actions.h"
#include "host_program/utf8_text.h"

namespace host_program {
namespace {

// Overwrites a password's bytes before its memory goes.
void WipePassword(std::string& password) {
    volatile char* bytes = password.data();
    for (std::size_t i = 0; i < password.size(); ++i)
        bytes[i] = 0;
    password.clear();
}

// A password from its source: the first line of a file, or one line of standard input; the
// line's end (LF, or CR LF) is not part of it. False for a source that cannot be read or gives
// an empty password.
bool ReadPassword(const std::string& source, std::string& password, std::string* error) {
    std::string line;
    if (source == "-") {
        std::getline(std::cin, line);
        if (!std::cin && line.empty()) {
            *error = "no password on standard input";
            return false;
        }
    } else {
        const std::string path = source.substr(5);
        std::string bytes;
        if (const OSErr readError = host::ReadWholeFile(path, bytes); readError != noErr) {
            *error = "cannot read the password file " + path + ": " + ErrorText(readError);
            return false;
        }
        line = bytes.substr(0, bytes.find('\n'));
        WipePassword(bytes);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty()) {
        *error = "the password from " + source + " is empty";
        WipePassword(line);
        return false;
    }
    password = line;
    WipePassword(line);
    return true;
}

// The password of the action, read before the run began.
PMString PasswordOf(const ActionRun& run, const Action& action) {
    const auto found = run.passwords.byAction.find(&action);
    const std::u16string units =
        found == run.passwords.byAction.end() ? std::u16string() : Utf16Of(found->second);
    PMString password(units.data(), static_cast<int32>(units.size()));
    password.SetTranslatable(kFalse);
    return password;
}

// A failure of the core's own: its code and the text the core gives it, and why when the cause
// is the lock already there (a prototype is locked once; its copy cannot take a second lock).
ActionResult CoreError(const char* action, int32 status, bool lockedAlready = false) {
    std::string text = ErrorUtils::PMGetErrorString(status).GetUTF8String();
    const std::string locker = ErrorUtils::PMGetGlobalErrorString().GetUTF8String();
    if (status == kCorvelWrongPasswordErrorCode && !locker.empty())
        text += " The prototype was locked by " + locker + ".";
    if (status == kCorvelCannotLockErrorCode && lockedAlready)
        text = "The prototype is already locked.";
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return ActionError(action, status, text);
}

// Locks or unlocks the document's prototype.
ActionResult SetLock(ActionRun& run, const Action& action, bool lock) {
    const char* name = lock ? "lock" : "unlock";
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    if (!facade)
        return {kPlugIn, "the core plug-in offers no locks"};
    InterfacePtr<IDocument> document(run.db, run.db->GetRootUID(), UseDefaultIID());
    const bool lockedBefore = facade->IsPrototypeLocked(document.get());
    PMString password = PasswordOf(run, action);
    const int32 status = facade->SetPrototypeLock(document.get(), password, lock ? kTrue : kFalse);
    host::WipeUnits(password);
    if (status != kSuccess)
        return CoreError(name, status, lock && lockedBefore);
    std::printf("%s: ok\n", name);
    return {kOk, {}};
}

}  // namespace

Passwords::~Passwords() {
    for (auto& [action, password] : byAction)
        WipePassword(password);
}

bool ReadPasswords(const std::vector<Action>& actions, Passwords& passwords, std::string* error) {
    for (const Action& action : actions)
        if (!action.passwordSource.empty() &&
            !ReadPassword(action.passwordSource, passwords.byAction[&action], error))
            return false;
    return true;
}

// A password's source: a file's first line or a line of standard input. The password itself is
// never a word of the command line, where process lists and shell histories would show it.
const std::vector<ActionOption>& PasswordOptions() {
    static const std::vector<ActionOption> kOptions = {
        {"password", "file:PATH (the file's first line) or - (a line of standard input)",
         [](const std::string& value, Action& action) {
             if (value != "-" && (value.rfind("file:", 0) != 0 || value.size() == 5))
                 return false;
             action.passwordSource = value;
             return true;
         }},
    };
    return kOptions;
}

// The password's source is not optional.
bool ReadPasswordWords(ActionWords& words, Action& action, std::string* error) {
    if (!ReadActionOptions(words, action, error))
        return false;
    if (action.passwordSource.empty()) {
        *error =
            std::string(action.row->name) + " needs its password's source: password=file:PATH or password=-";
        return false;
    }
    return true;
}

bool ReadBadgeWords(ActionWords& words, Action& action, std::string* error) {
    if (!ReadActionOptions(words, action, error))
        return false;
    const std::string& value = action.operands[0];
    if (value != "on" && value != "off") {
        *error = "bad value " + Quoted(value) + " for badge: on or off";
        return false;
    }
    action.badgeOn = value == "on";
    return true;
}

ActionResult RunLock(ActionRun& run, Action& action) { return SetLock(run, action, true); }

ActionResult RunUnlock(ActionRun& run, Action& action) { return SetLock(run, action, false); }

// Writes a copy whose prototype is locked; the open document stays unlocked. The copy is written
// beside the file and renamed over it, so a copy that fails leaves the old file as it was.
ActionResult RunSaveCopy(ActionRun& run, Action& action) {
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    if (!facade)
        return {kPlugIn, "the core plug-in offers no locked copies"};
    InterfacePtr<IDocument> document(run.db, run.db->GetRootUID(), UseDefaultIID());
    const bool locked = facade->IsPrototypeLocked(document.get());
    if (locked || !facade->CanSaveCopy(document.get()))
        return CoreError("save-copy", kCorvelCannotLockErrorCode, locked);
    PMString password = PasswordOf(run, action);
    host::TakeCopyResult();
    facade->SaveCopy(document.get(), FileOfPath(action.operands[0]), 0, 0, password);
    host::WipeUnits(password);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // The core's save answers nothing; the host keeps what its copy answered.
    const ErrorCode saved = host::TakeCopyResult().value_or(kFailure);
    if (saved != kSuccess)
        return NotSaved(action.operands[0], saved);
    std::printf("save-copy: %s\n", action.operands[0].c_str());
    return {kOk, {}};
}

// Shows or hides the prototype's badges in this document.
ActionResult RunBadge(ActionRun& run, Action& action) {
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    if (!facade)
        return {kPlugIn, "the core plug-in offers no badges"};
    InterfacePtr<IDocument> document(run.db, run.db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IBoolData> workspace(document->GetDocWorkSpace(), IID_ICORVELBADGESHOWING);
    const int32 status = facade->ShowBadge(workspace.get(), action.badgeOn ? kTrue : kFalse);
    if (status != kSuccess)
        return CoreError("badge", status);
    std::printf("badge: %s\n", action.badgeOn ? "on" : "off");
    return {kOk, {}};
}

}  // namespace host_program

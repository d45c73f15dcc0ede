#pragma once
// Making and processing commands, and grouping them into sequences.

#include <string>
#include <utility>

#include "host/command.h"

class IDataBase;

// An open command sequence; named by a key ("A671cImp") or unnamed.
class ICommandSequence {
public:
    explicit ICommandSequence(std::string nameKey) : fNameKey(std::move(nameKey)) {}
    void SetName(const PMString& nameKey) { fNameKey = nameKey.GetUTF8String(); }
    const std::string& GetNameKey() const { return fNameKey; }
    void SetAutoUndo(bool autoUndo) { fAutoUndo = autoUndo; }
    bool IsAutoUndo() const { return fAutoUndo; }

private:
    std::string fNameKey;
    bool fAutoUndo = false;
};

namespace CmdUtils {

// A new command of class `cls` with one reference; null for a class that is not a command
// class or an injected creation failure.
ICommand* CreateCommand(ClassID cls);

// While a global error code is pending nothing runs and that code is the answer. Otherwise the
// command's Do runs (an injected failure sets its code instead); success notifies and marks the
// items' database modified. The answer is the global error code afterwards.
ErrorCode ProcessCommand(ICommand* cmd);

// Queues the command (taking a reference) to run when scheduled commands of its priority are
// processed.
void ScheduleCommand(ICommand* cmd, int32 priority);
// Processes the queued commands whose priority number is `priority` or lower, first queued
// first, including those they queue; each once.
void ProcessScheduledCmds(int32 priority);

// Sequences nest; each End or Abort closes the innermost one (another is left alone).
ICommandSequence* BeginCommandSequence();
void EndCommandSequence(ICommandSequence* sequence);
// An unnamed sequence whose changes can be taken back: aborting it restores every persistent
// datum it changed, deletes the objects made inside it and brings back those deleted, newest
// first. Ended normally, what it kept passes to the abortable sequence around it.
ICommandSequence* BeginAbortableCmdSeq();
void AbortCommandSequence(ICommandSequence* sequence);
// An unnamed sequence on `db` that the user's undo takes back with the step before it, so that
// changes nobody asked for (a record saved for the first time) are no undo step of their own.
// Journaled as a sequence marked auto-undo. Like an abortable sequence it keeps each persistent
// datum's bytes before its first change, written through the datum's stream; nothing undoes it.
ICommandSequence* BeginAutoUndoSequence(IDataBase* db);
void EndAutoUndoSequence(ICommandSequence* sequence);

// A sequence for the life of the object.
class SequenceContext {
public:
    SequenceContext();
    explicit SequenceContext(const char* nameKey);
    SequenceContext(const SequenceContext&) = delete;
    SequenceContext& operator=(const SequenceContext&) = delete;
    ~SequenceContext();
    ICommandSequence* GetSequence() const { return fSequence; }

private:
    ICommandSequence* fSequence;
};

}  // namespace CmdUtils

/*
 * Creates and runs commands, and keeps the stack of open command sequences around them, telling
 * the journal about both. A command passes from ProcessCommand through CommandRunner::Process to
 * Run, where the global error code decides after each step whether the next one happens. Sequences
 * must be closed innermost first, as closing any other one does nothing. Abortable and auto-undo
 * sequences are plain ones with an abort log opened on them, which CloseSequence commits or aborts
 * before it drops the sequence.
 */
#include "host/cmd_utils.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "abort_log.h"
#include "call_guarded.h"
#include "command_faults.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/testing/command_journal.h"
#include "host_lifecycle.h"
#include "object_model_state.h"
#include "sequence_number.h"

namespace host {
namespace {

// Outermost first, innermost at the back. The vector owns the sequences through pointers, so an
// ICommandSequence* given to a caller stays good while the vector grows and ends with
// CloseSequence or CloseOpenSequences.
std::vector<std::unique_ptr<ICommandSequence>>& OpenSequences() {
    static std::vector<std::unique_ptr<ICommandSequence>> sequences;
    return sequences;
}

uint64 gOutermostSequences = 0;  // outermost sequences opened so far

// Without details the journal keeps per-class counts only: the enclosing sequences' names are
// copied into an entry only when it will be kept.
testing::JournalEntry EntryInSequence(testing::JournalEntry::Kind kind, std::size_t depth) {
    testing::JournalEntry entry;
    entry.kind = kind;
    // Indexes the first `depth` open sequences, so depth must not exceed the number open.
    if (testing::CommandJournal().Details()) {
        for (std::size_t i = 0; i < depth; ++i)
            entry.sequences.push_back(OpenSequences()[i]->GetNameKey());
    }
    entry.depth = static_cast<int32>(depth);
    return entry;
}

ICommandSequence* BeginSequence(std::string nameKey, bool autoUndo = false) {
    auto& open = OpenSequences();
    if (open.empty())
        ++gOutermostSequences;
    // Built before the push, so that a sequence is not listed among its own enclosing ones: the
    // outermost gets depth 0, one inside it depth 1.
    auto entry = EntryInSequence(testing::JournalEntry::kSequenceBegin, open.size());
    entry.nameKey = nameKey;
    entry.autoUndo = autoUndo;
    open.push_back(std::make_unique<ICommandSequence>(std::move(nameKey)));
    open.back()->SetAutoUndo(autoUndo);
    testing::CommandJournal().Append(std::move(entry));
    return open.back().get();
}

// Ends (committing what an abortable sequence kept) or aborts the innermost sequence.
void CloseSequence(ICommandSequence* sequence, testing::JournalEntry::Kind kind) {
    auto& open = OpenSequences();
    // Compares pointers without following them, so a null or already closed sequence is turned
    // away here, as is one that still has another open inside it.
    if (open.empty() || open.back().get() != sequence)
        return;
    // The closing sequence is still on the stack, and the - 1 leaves it out, which gives the same
    // depth as its begin entry.
    auto entry = EntryInSequence(kind, open.size() - 1);
    entry.nameKey = sequence->GetNameKey();
    entry.autoUndo = sequence->IsAutoUndo();
    // Read before the abort log is handled, so the entry holds the error state in which the
    // sequence was closed.
    entry.result = ErrorUtils::PMGetGlobalErrorCode();
    if (kind == testing::JournalEntry::kSequenceAbort)
        AbortLog(sequence);
    else
        CommitAbortLog(sequence);
    // Destroys the sequence, so the log calls and the copies of its name and flags have to come
    // before this.
    open.pop_back();
    testing::CommandJournal().Append(std::move(entry));
}

}  // namespace

class CommandRunner {
public:
    static ErrorCode Process(ICommand* cmd);

private:
    struct Outcome {
        ErrorCode result = kSuccess;
        bool refused = false;  // an error code was pending, so the command did not run
    };
    static Outcome Run(Command* command, ClassID cls);
};

// A failing SetUpTarget skips Do, and a failing Do skips DoNotify and leaves the target's modified
// flag alone. An error that DoNotify sets is returned, yet the target is still marked as modified.
CommandRunner::Outcome CommandRunner::Run(Command* command, ClassID cls) {
    // Tested before the injected faults, so a refused command does not use up an occurrence of a
    // fault.
    if (ErrorCode pending = ErrorUtils::PMGetGlobalErrorCode(); pending != kSuccess)
        return {pending, true};
    if (ErrorCode injected = InjectedCommandFailure(cls); injected != kSuccess) {
        ErrorUtils::PMSetGlobalErrorCode(injected);
    } else {
        CallGuarded("command target", [&] { command->SetUpTarget(); });
        if (ErrorUtils::PMGetGlobalErrorCode() == kSuccess)
            CallGuarded("command Do", [&] { command->Do(); });
        if (ErrorUtils::PMGetGlobalErrorCode() == kSuccess) {
            CallGuarded("command DoNotify", [&] { command->DoNotify(); });
            if (IDataBase* db = command->GetTarget())
                db->SetModified(kTrue);
        }
    }
    return {ErrorUtils::PMGetGlobalErrorCode(), false};
}

// Without details the journal only counts the command, so no entry is built for it.
ErrorCode CommandRunner::Process(ICommand* cmd) {
    // Unchecked cast: whatever implements ICommand must derive from Command.
    auto* command = static_cast<Command*>(cmd);
    const ClassID cls = command->GetBoss()->GetClass();
    testing::Journal& journal = testing::CommandJournal();
    if (!journal.Details()) {
        const Outcome outcome = Run(command, cls);
        journal.CountCommand(cls);
        return outcome.result;
    }
    testing::JournalEntry entry = EntryInSequence(testing::JournalEntry::kCommand, OpenSequences().size());
    entry.cls = cls;
    std::unique_ptr<PMString> name;
    // The name is asked for before the command runs, the items and the description afterwards. The
    // unique_ptr frees the name, and a null one leaves the entry's key as it was.
    CallGuarded("command name", [&] { name.reset(command->CreateName()); });
    if (name)
        entry.nameKey = name->GetUTF8String();
    const Outcome outcome = Run(command, cls);
    entry.result = outcome.result;
    entry.refused = outcome.refused;
    entry.items = command->GetItemList().UIDs();
    CallGuarded("command Describe", [&] { entry.description = command->Describe(); });
    journal.Append(std::move(entry));
    return outcome.result;
}

namespace {

// Storage kept past this many UIDs is given back instead.
constexpr std::size_t kMostSpareItems = 64;
UIDList gSpareItemList;

}  // namespace

// Moving hands over the spare's storage, so a list that grew once can be filled again without
// allocating.
UIDList TakeSpareItemList() {
    UIDList list = std::move(gSpareItemList);
    list.Reset(nullptr);
    return list;
}

void KeepSpareItemList(UIDList& list) {
    // Just one spare is held. A capacity of 64 is kept, 65 is not, and a list that is turned down
    // stays untouched with the caller.
    const std::size_t capacity = list.UIDs().capacity();
    if (capacity == 0 || capacity > kMostSpareItems || gSpareItemList.UIDs().capacity() != 0)
        return;
    gSpareItemList = std::move(list);
}

void RegisterCommandClasses() {}

// While any sequence is open this is the number of the outermost one, so nested sequences share
// it; 0 means that none is open.
uint64 OutermostSequenceNumber() { return OpenSequences().empty() ? 0 : gOutermostSequences; }

// Drops the sequences without journal entries. The count behind OutermostSequenceNumber runs on,
// so the next outermost sequence still gets a new number.
void CloseOpenSequences() {
    OpenSequences().clear();
    ResetAbortLogs();
}

}  // namespace host

namespace CmdUtils {

ICommand* CreateCommand(ClassID cls) {
    const PMIID iid{ICommand::kDefaultIID};
    const host::ResolvedInterface& resolved = host::ResolveImplementation(cls, iid);
    if (resolved.impl == ImplementationID{})
        return nullptr;
    // Asked after the class has resolved, so a class without a command implementation does not
    // count as an occurrence of a creation fault.
    if (host::CommandCreationFails(cls))
        return nullptr;
    return static_cast<ICommand*>(host::CreateResolvedObject(cls, iid, resolved));
}

ErrorCode ProcessCommand(ICommand* cmd) {
    if (!cmd)
        return kFailure;
    return host::CommandRunner::Process(cmd);
}

ICommandSequence* BeginCommandSequence() { return host::BeginSequence({}); }

void EndCommandSequence(ICommandSequence* sequence) {
    host::CloseSequence(sequence, host::testing::JournalEntry::kSequenceEnd);
}

ICommandSequence* BeginAbortableCmdSeq() {
    ICommandSequence* sequence = host::BeginSequence({});
    host::OpenAbortLog(sequence);
    return sequence;
}

void AbortCommandSequence(ICommandSequence* sequence) {
    host::CloseSequence(sequence, host::testing::JournalEntry::kSequenceAbort);
}

// The stand-in has no undo; what one would take back is kept as an abortable sequence keeps it,
// each persistent datum's bytes before its first change (written out through its stream).
ICommandSequence* BeginAutoUndoSequence(IDataBase*) {
    ICommandSequence* sequence = host::BeginSequence({}, true);
    host::OpenAbortLog(sequence);
    return sequence;
}

void EndAutoUndoSequence(ICommandSequence* sequence) {
    host::CloseSequence(sequence, host::testing::JournalEntry::kSequenceEnd);
}

SequenceContext::SequenceContext() : fSequence(BeginCommandSequence()) {}

SequenceContext::SequenceContext(const char* nameKey)
    : fSequence(host::BeginSequence(nameKey ? nameKey : "")) {}

SequenceContext::~SequenceContext() { EndCommandSequence(fSequence); }

}  // namespace CmdUtils

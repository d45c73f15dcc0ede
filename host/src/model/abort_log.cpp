/*
 * Records how to reverse what a command sequence does to databases, and reverses it if the
 * sequence is aborted. Each open sequence has a log on a stack, and the Note functions add actions
 * to the innermost one. Aborting plays a log backwards; committing folds it into the log then on
 * top, or drops it if none is left. NotePreDirty and NoteDeletingUID must be called before the
 * change, since they copy the state as it stands. While an abort runs, nothing is recorded.
 */
#include "abort_log.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "host/database.h"
#include "host/document.h"
#include "host/text_model.h"
#include "persistent_data.h"

namespace host {
namespace {

struct Action {
    enum Kind { kSaved, kCreated, kDeleted, kChanged };
    Kind kind;
    IDataBase* db;
    UID uid;
    ClassID cls{};
    // kSaved: one implementation's bytes; kDeleted: all of them; kChanged: the implementation.
    std::vector<std::pair<ImplementationID, std::vector<uint8>>> data;
    std::vector<Boss::OpaqueData> opaque;
    // kChanged: puts the change back.
    std::function<void()> undo;
};

struct Log {
    // Serves only as a key to find the log again and is never dereferenced.
    const ICommandSequence* sequence;
    std::vector<Action> actions;
    // Implementations whose earlier bytes need no further copy; a second note for the same key is
    // ignored.
    std::set<std::tuple<IDataBase*, UID, ImplementationID>> saved;
    // Objects made during the sequence. Undoing removes them whole, so their later changes and
    // deletion are not recorded.
    std::set<std::pair<IDataBase*, UID>> created;
    // Each database's modified flag when the sequence first touched it.
    std::map<IDataBase*, bool> modified;

    void Touch(IDataBase* db) {
        if (!modified.contains(db))
            modified[db] = db->IsModified() != 0;
    }
};

// The last entry is the innermost sequence. The logs are held by pointer, so a Log* stays valid
// when the vector grows.
std::vector<std::unique_ptr<Log>>& Logs() {
    static std::vector<std::unique_ptr<Log>> logs;
    return logs;
}

bool gUndoing = false;

// Called after each change of the logs or of gUndoing.
void UpdateKeeps() { gKeepsPreDirty = !Logs().empty() && !gUndoing; }

// Null also while undoing, which is what turns every Note function into a no-op during an abort.
Log* Innermost() { return Logs().empty() || gUndoing ? nullptr : Logs().back().get(); }

auto Find(const ICommandSequence* sequence) {
    return std::find_if(Logs().begin(), Logs().end(),
                        [sequence](const auto& log) { return log->sequence == sequence; });
}

void Undo(const Action& action) {
    IDataBase* db = action.db;
    switch (action.kind) {
    case Action::kCreated:
        db->DeleteUID(action.uid);
        break;
    case Action::kDeleted: {
        // The object has to exist again before its bytes can be read into it. Implementations that
        // are no longer registered are skipped.
        db->RestoreUID(action.uid, action.cls);
        Boss* boss = db->FindBoss(action.uid);
        for (const auto& [impl, bytes] : action.data) {
            if (const ImplementationInfo* info = FindImplementation(impl))
                ReadPersistentData(boss, *info, bytes.data(), bytes.size());
        }
        boss->SetOpaque(action.opaque);
        break;
    }
    case Action::kChanged:
        // The function is not run if the object has no boss at this point.
        if (db->FindBoss(action.uid))
            action.undo();
        break;
    case Action::kSaved: {
        Boss* boss = db->FindBoss(action.uid);
        const ImplementationInfo* info = FindImplementation(action.data[0].first);
        if (boss && info)
            ReadPersistentData(boss, *info, action.data[0].second.data(), action.data[0].second.size());
        break;
    }
    }
}

// Compares addresses only, so it can be asked about a database that has since been closed.
bool IsOpen(IDataBase* db) {
    for (int32 i = 0; i < GetOpenDocumentCount(); ++i) {
        if (GetNthOpenDocument(i) == db)
            return true;
    }
    return false;
}

}  // namespace

// True exactly while a log is open and no abort is running; UpdateKeeps derives it from those two.
bool gKeepsPreDirty = false;

void OpenAbortLog(const ICommandSequence* sequence) {
    Logs().push_back(std::make_unique<Log>(Log{sequence, {}, {}, {}, {}}));
    UpdateKeeps();
}

void CommitAbortLog(const ICommandSequence* sequence) {
    auto found = Find(sequence);
    if (found == Logs().end())
        return;
    std::unique_ptr<Log> log = std::move(*found);
    Logs().erase(found);
    UpdateKeeps();
    // The committed log is already off the stack, so this is the log that takes over its actions.
    Log* outer = Innermost();
    if (!outer)
        return;
    // The outer sequence keeps the oldest bytes of each implementation; those put back the
    // changes made after them too.
    for (Action& action : log->actions) {
        // If the outer sequence saved value 1 and the inner one saved 2, the 2 is dropped: an
        // outer abort has to return to 1.
        if (action.kind == Action::kSaved &&
            !outer->saved.insert({action.db, action.uid, action.data[0].first}).second)
            continue;
        if (action.kind == Action::kChanged &&
            (outer->saved.contains({action.db, action.uid, action.data[0].first}) ||
             outer->created.contains({action.db, action.uid})))
            continue;
        if (action.kind == Action::kCreated)
            outer->created.insert({action.db, action.uid});
        outer->actions.push_back(std::move(action));
    }
    // emplace does not overwrite, so a flag the outer log noted earlier wins over the inner one.
    for (const auto& [db, flag] : log->modified)
        outer->modified.emplace(db, flag);
}

void AbortLog(const ICommandSequence* sequence) {
    auto found = Find(sequence);
    if (found == Logs().end())
        return;
    std::unique_ptr<Log> log = std::move(*found);
    Logs().erase(found);
    // What the undoing itself does is no one's to keep.
    gUndoing = true;
    UpdateKeeps();
    // Backwards, because each action assumes the state that held just after it. An object changed
    // and then deleted must be restored before its older bytes are put back.
    for (auto action = log->actions.rbegin(); action != log->actions.rend(); ++action) {
        if (IsOpen(action->db))
            Undo(*action);
    }
    for (const auto& [db, flag] : log->modified) {
        if (!IsOpen(db))
            continue;
        // Every story is composed again when next asked.
        InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
        for (int32 i = 0; stories && i < stories->GetStoryCount(); ++i) {
            InterfacePtr<ITextModel> model(stories->GetNthStoryRef(i), UseDefaultIID());
            if (model)
                model->DamageRange(0, 0);
        }
        // Set last, so that whatever the undoing and the damage did to the flag is overwritten.
        db->SetModified(flag ? kTrue : kFalse);
    }
    gUndoing = false;
    UpdateKeeps();
}

// Forgets all logs without undoing anything.
void ResetAbortLogs() {
    Logs().clear();
    gUndoing = false;
    UpdateKeeps();
}

void NotePreDirty(IDataBase* db, UID uid, ImplementationID impl) {
    Log* log = Innermost();
    // Only the first note for each implementation counts. If a value goes from 1 to 2 to 3, the
    // first call stores 1, the second does nothing, and an abort returns to 1.
    if (!log || log->created.contains({db, uid}) || !log->saved.insert({db, uid, impl}).second)
        return;
    const ImplementationInfo* info = FindImplementation(impl);
    Boss* boss = db->FindBoss(uid);
    if (!info || !info->readWrite || !boss)
        return;
    log->Touch(db);
    log->actions.push_back(
        {Action::kSaved, db, uid, boss->GetClass(), {{impl, WritePersistentData(boss, *info)}}, {}, {}});
}

void NoteCreatedUID(IDataBase* db, UID uid) {
    Log* log = Innermost();
    if (!log)
        return;
    log->Touch(db);
    log->created.insert({db, uid});
    log->actions.push_back({Action::kCreated, db, uid, {}, {}, {}, {}});
}

void NoteDeletingUID(IDataBase* db, UID uid) {
    Log* log = Innermost();
    Boss* boss = db->FindBoss(uid);
    if (!log || !boss || log->created.contains({db, uid}))
        return;
    log->Touch(db);
    // The opaque data is copied into the action because the boss that holds it is about to go.
    const std::span<const Boss::OpaqueData> opaque = boss->KeptOpaque();
    Action action{Action::kDeleted, db, uid, boss->GetClass(), {}, {opaque.begin(), opaque.end()}, {}};
    for (const PersistentImplementation& persistent : PersistentImplementations(boss->GetClass()))
        action.data.emplace_back(persistent.info->id, WritePersistentData(boss, *persistent.info));
    log->actions.push_back(std::move(action));
}

void NoteChange(IDataBase* db, UID uid, ImplementationID impl, std::function<void()> undo) {
    Log* log = Innermost();
    // Saved bytes are older than this change and already cover it, so a separate undo function
    // would be redundant.
    if (!log || log->created.contains({db, uid}) || log->saved.contains({db, uid, impl}) ||
        !db->FindBoss(uid))
        return;
    log->Touch(db);
    log->actions.push_back({Action::kChanged, db, uid, {}, {{impl, {}}}, {}, std::move(undo)});
}

}  // namespace host

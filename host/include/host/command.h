#pragma once
// Commands: objects of command classes, made by CmdUtils::CreateCommand and processed by
// CmdUtils::ProcessCommand. A command's Do checks everything first and only then changes the
// model, so a failed command leaves it as it was; it fails by setting the global error code.

#include <string>

#include "host/boss.h"
#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

class ICommand : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(4) };
    enum Undoability { kRegularUndo, kAutoUndo };

    // The items the command works on; a command that makes items reports them here, the new
    // one first.
    virtual const UIDList& GetItemList() const = 0;
    virtual void SetItemList(const UIDList& list) = 0;
    // Recorded only: there is no undo.
    virtual void SetUndoability(Undoability undoability) = 0;
    virtual Undoability GetUndoability() const = 0;
};

namespace host {
class CommandRunner;
// An empty item list with the storage of a deleted command's, when one was kept.
UIDList TakeSpareItemList();
// Keeps the storage of a command's item list for the next command, when none is kept yet.
void KeepSpareItemList(UIDList& list);
}  // namespace host

// Base of every command, the host's and the plug-ins'. Commands are made and deleted one after
// another, so each takes the storage of its item list over from the last.
class Command : public CPMUnknown<ICommand> {
public:
    explicit Command(Boss* boss) : CPMUnknown(boss), fItemList(host::TakeSpareItemList()) {}
    ~Command() override { host::KeepSpareItemList(fItemList); }

    const UIDList& GetItemList() const override { return fItemList; }
    void SetItemList(const UIDList& list) override { fItemList = list; }
    void SetUndoability(Undoability undoability) override { fUndoability = undoability; }
    Undoability GetUndoability() const override { return fUndoability; }

    // The database the command changes, which a successful command marks modified: its item
    // list's, unless SetUpTarget named another.
    IDataBase* GetTarget() const { return fTarget ? fTarget : fItemList.GetDataBase(); }
    void SetTarget(IDataBase* db) { fTarget = db; }

protected:
    // Runs before Do: a command that changes a database other than its items' names it here.
    virtual void SetUpTarget() {}
    virtual void Do() = 0;
    // Broadcasts, after success only.
    virtual void DoNotify() {}
    // The command's name key, or null; the caller deletes it.
    virtual PMString* CreateName() { return nullptr; }
    // A summary of the command's data for the journal: "bounds=(0,0,72,72)".
    virtual std::string Describe() const { return {}; }

    UIDList& ItemList() { return fItemList; }

private:
    friend class host::CommandRunner;

    UIDList fItemList;
    IDataBase* fTarget = nullptr;
    Undoability fUndoability = kRegularUndo;
};

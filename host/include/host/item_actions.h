#pragma once
// The actions of a page item: an ordered list of entries, each an object with a kind and two
// texts, and the command that changes an entry's texts. What the kinds stand for is the
// host's; the stand-in keeps them as numbers.

#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"
#include "host/uid_ref.h"

class ICommand;

// Layout nodes: the UIDs of their action entries, in order.
class IActionList : public IPMUnknown {
public:
    enum { kDefaultIID = 0x15601 };
    virtual int32 GetEntryCount() const = 0;
    virtual UID GetNthEntryUID(int32 n) const = 0;
    // Host edit: appends an entry.
    virtual void AppendEntry(UID entry) = 0;
};

// An action entry's kind and texts; also the data of the command that edits an entry.
class IActionData : public IPMUnknown {
public:
    enum { kDefaultIID = 0x15607 };
    virtual int32 GetKind() const = 0;
    virtual void SetKind(int32 kind) = 0;
    // 11: the text of kinds 0x15605 and 0x1560B.
    virtual PMString GetText() const = 0;
    virtual void SetText(const PMString& text) = 0;
    // 13: the text of kind 0x1560A.
    virtual PMString GetOtherText() const = 0;
    virtual void SetOtherText(const PMString& text) = 0;
};

// An action entry's commands.
class IActionCommands : public IPMUnknown {
public:
    enum { kDefaultIID = 0x15606 };
    // A new edit command for the entry, of its kind, carrying its present texts; processing it
    // gives the entry the command's texts.
    virtual ICommand* CreateEditCmd() const = 0;
};

namespace host {
constexpr ClassID kActionEntryBoss = HostClass(1200);
constexpr ClassID kEditActionCmdBoss = HostClass(1201);

// A new entry of the kind with the text (for kind 0x1560A its other text) at the end of the
// item's list; its UID, 0 for an item without a list.
UID AddItemAction(const UIDRef& item, int32 kind, const PMString& text);
}  // namespace host

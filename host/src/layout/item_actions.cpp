// The actions of layout nodes: their entry lists, the entries and the command that edits one.

#include "host/item_actions.h"

#include <string>
#include <vector>

#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/database.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// The ordered list of a layout node's entries. It stores only UIDs; the entries are objects of
// their own in the database, made by AddItemAction.
class ActionList final : public CPMUnknown<IActionList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetEntryCount() const override { return static_cast<int32>(fEntries.size()); }
    // An index outside 0 to count - 1, negative ones included, gives kInvalidUID instead of
    // reading past the vector.
    UID GetNthEntryUID(int32 n) const override {
        return n >= 0 && n < GetEntryCount() ? fEntries[static_cast<std::size_t>(n)] : kInvalidUID;
    }
    void AppendEntry(UID entry) override {
        PreDirty();
        fEntries.push_back(entry);
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // With a version of 0 the list is not transferred and keeps what it holds.
        if (XferVersion(stream, 1) != 0)
            XferUIDs(stream, fEntries);
    }

private:
    std::vector<UID> fEntries;
};

// Kind and two texts, used in two roles: as the saved content of an entry, and as the arguments of
// the edit command. RegisterItemActionClasses gives each role its own implementation id.
class ActionData final : public CPMUnknown<IActionData> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetKind() const override { return fKind; }
    void SetKind(int32 kind) override {
        PreDirty();
        fKind = kind;
    }
    PMString GetText() const override { return fText; }
    void SetText(const PMString& text) override {
        PreDirty();
        fText = text;
    }
    PMString GetOtherText() const override { return fOtherText; }
    void SetOtherText(const PMString& text) override {
        PreDirty();
        fOtherText = text;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // A version of 0 leaves the three fields alone. Otherwise they go in the fixed order kind,
        // text, other text, which saved entries depend on.
        if (XferVersion(stream, 1) == 0)
            return;
        XferInt32(stream, fKind);
        XferPMString(stream, fText);
        XferPMString(stream, fOtherText);
    }

private:
    int32 fKind = 0;
    PMString fText;
    PMString fOtherText;
};

// Sits on the entry boss next to its IActionData, so it can query that data from itself and name
// its own boss as the item to edit.
class ActionCommands final : public CPMUnknown<IActionCommands> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns an edit command already filled with the entry's present values. A caller changes
    // just the text it wants and processes the command; the text left alone is written back as it
    // was.
    ICommand* CreateEditCmd() const override {
        InterfacePtr<IActionData> entry(this, UseDefaultIID());
        ICommand* cmd = CmdUtils::CreateCommand(kEditActionCmdBoss);
        InterfacePtr<IActionData> data(cmd, UseDefaultIID());
        // If the entry or the command lacks its data, the command is returned with no item list or
        // texts set. The result is null if no command could be created.
        if (!cmd || !entry || !data)
            return cmd;
        cmd->SetItemList(UIDList(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
        // The kind is copied for the comparison in EditActionCmd::Do, which refuses entries whose
        // kind differs. It is not written to the entry.
        data->SetKind(entry->GetKind());
        data->SetText(entry->GetText());
        data->SetOtherText(entry->GetOtherText());
        return cmd;
    }
};

// Gives the entries of its list the command's texts; an entry of another kind than the
// command's is refused.
class EditActionCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IActionData> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        // The whole list is checked before anything is written, so one entry without data or of
        // another kind fails the command with no entry changed. For example, if the third of three
        // entries has the wrong kind, the first two keep their texts.
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IActionData> entry(items.GetRef(i), UseDefaultIID());
            if (!entry || entry->GetKind() != data->GetKind()) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            // No null check is needed here, because the first pass has returned if an entry had no
            // data.
            InterfacePtr<IActionData> entry(items.GetRef(i), UseDefaultIID());
            // Both texts are overwritten, even when the command's text is empty. That is why
            // CreateEditCmd fills in the current ones beforehand.
            entry->SetText(data->GetText());
            entry->SetOtherText(data->GetOtherText());
        }
    }
    std::string Describe() const override {
        InterfacePtr<IActionData> data(this, UseDefaultIID());
        return "text=" + data->GetText().GetUTF8String() + " other=" + data->GetOtherText().GetUTF8String();
    }
};

}  // namespace

// Creates an entry, fills it and adds it to the item's list, returning the entry's UID.
UID AddItemAction(const UIDRef& item, int32 kind, const PMString& text) {
    InterfacePtr<IActionList> list(item, UseDefaultIID());
    // The list is looked up before the entry is created, so an item without one gives kInvalidUID
    // and leaves no stray entry in the database.
    if (!list)
        return kInvalidUID;
    const UID uid = item.GetDataBase()->NewUID(kActionEntryBoss);
    InterfacePtr<IActionData> entry(item.GetDataBase(), uid, UseDefaultIID());
    entry->SetKind(kind);
    // This one kind keeps its text in the second field, so its readers must call GetOtherText. For
    // other kinds the text goes in the first field and the second stays empty.
    if (kind == 0x1560A)
        entry->SetOtherText(text);
    else
        entry->SetText(text);
    // Appending last means that the list gains the entry only once its kind and text are set.
    list->AppendEntry(uid);
    return uid;
}

void RegisterItemActionClasses() {
    // ActionData is listed twice: kActionDataImpl has a ReadWrite function, so entries can be
    // saved, while kActionCmdDataImpl has none, as a command's arguments are not stored.
    static const ImplementationInfo kImplementations[] = {
        {kActionListImpl, &MakeImplementation<ActionList>, &ReadWriteImplementation<ActionList>,
         &CopyImplementation<ActionList>},
        {kActionDataImpl, &MakeImplementation<ActionData>, &ReadWriteImplementation<ActionData>},
        {kActionCommandsImpl, &MakeImplementation<ActionCommands>},
        {kEditActionCmdImpl, &MakeImplementation<EditActionCmd>},
        {kActionCmdDataImpl, &MakeImplementation<ActionData>},
    };
    const PMIID data{IActionData::kDefaultIID};
    static const ClassDescription kClasses[] = {
        {kActionEntryBoss,
         ClassID{},
         {{data, kActionDataImpl}, {PMIID{IActionCommands::kDefaultIID}, kActionCommandsImpl}}},
        {kEditActionCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kEditActionCmdImpl}, {data, kActionCmdDataImpl}}},
    };
    // The list is added to the layout node class, which is what lets AddItemAction find one on an
    // item.
    static const AddIn kAddIns[] = {
        {kLayoutNodeBoss, {{PMIID{IActionList::kDefaultIID}, kActionListImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

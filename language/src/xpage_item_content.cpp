// Content objects of the language's frames: reading one into a record, and making a new one
// from the record and putting it into the frame.

#include "host/content_objects.h"
#include "host/placing.h"
#include "host/utils_boss.h"
#include "language/xpage_item.h"
#include "xpage_item_commands.h"

namespace {

// Per kind: the texts read from and written to its interface, and the command that makes it.
template <class I>
bool ReadTexts(IDataBase* db, UID object, ContentObjectInfo* info) {
    // The interface itself is the test of the kind: an object without it answers false before the
    // record is touched, so Load can go on to try the next kind with the same record.
    InterfacePtr<I> texts(db, object, UseDefaultIID());
    if (!texts)
        return false;
    for (int32 n = 0; n < I::kTextCount; ++n)
        info->texts[n] = texts->GetText(n);
    info->textCount = I::kTextCount;
    return true;
}

// Makes the command for one kind and hands its reference to the caller; null when the command or
// its data interface is missing.
template <class I>
ICommand* NewCommand(ClassID cls, const ContentObjectInfo& info, IDataBase* db) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<I> data(cmd.get(), UseDefaultIID());
    if (!data)
        return nullptr;
    // The old object's data goes in first, so that the texts set below win over the copied ones. A
    // record without a UID starts from the command's own data.
    if (InterfacePtr<I> old(db, info.uid, UseDefaultIID()); info.uid != kInvalidUID && old)
        data->CopyFrom(old.get());
    // Text 0 is written even when empty, the later ones only when they hold something. With texts
    // "", "a", "" the command ends with an empty text 0, "a" as text 1, and text 2 as copied from
    // the old object.
    data->SetText(0, info.texts[0]);
    for (int32 n = 1; n < I::kTextCount; ++n) {
        if (!info.texts[n].IsEmpty())
            data->SetText(n, info.texts[n]);
    }
    // Gives up this pointer's hold without releasing the command; SetContentObject takes it over
    // in its own InterfacePtr.
    return cmd.forget();
}

}  // namespace

// Fills the record only when one of the kinds can be read. Otherwise kind, db and uid stay as they
// were, which GetContentObject relies on when it tests kind afterwards.
void ContentObjectInfo::Load(IDataBase* database, UID object) {
    if (!database || !InterfacePtr<IContentObjectData>(database, object, UseDefaultIID()))
        return;
    // The first interface found decides the kind, and the later ones are not tried. The comma
    // expression stores the kind and then yields true.
    const bool read = ReadTexts<IContentKind0>(database, object, this)   ? (kind = kKind0, true)
                      : ReadTexts<IContentKind1>(database, object, this) ? (kind = kKind1, true)
                      : ReadTexts<IContentKind2>(database, object, this) ? (kind = kKind2, true)
                      : ReadTexts<IContentKind3>(database, object, this) ? (kind = kKind3, true)
                      : ReadTexts<IContentKind4>(database, object, this) ? (kind = kKind4, true)
                                                                         : false;
    if (!read)
        return;
    db = database;
    uid = object;
}

// The caller owns the command. Null when there is no database, the kind is none of the five, or
// the command could not be set up.
ICommand* ContentObjectInfo::MakeCommand(IDataBase* database) const {
    if (!database)
        return nullptr;
    ICommand* cmd = nullptr;
    switch (kind) {
    case kKind0:
        cmd = NewCommand<IContentKind0>(host::kNewContentKind0CmdBoss, *this, database);
        break;
    case kKind1:
        cmd = NewCommand<IContentKind1>(host::kNewContentKind1CmdBoss, *this, database);
        break;
    case kKind2:
        cmd = NewCommand<IContentKind2>(host::kNewContentKind2CmdBoss, *this, database);
        break;
    case kKind3:
        cmd = NewCommand<IContentKind3>(host::kNewContentKind3CmdBoss, *this, database);
        break;
    case kKind4:
        cmd = NewCommand<IContentKind4>(host::kNewContentKind4CmdBoss, *this, database);
        break;
    default:
        return nullptr;
    }
    if (!cmd)
        return nullptr;
    // Before processing, the item list names the document's root; after it, SetContentObject reads
    // the new object from the same list.
    cmd->SetItemList(UIDList(database, database->GetRootUID()));
    // Data shared by the kinds is carried over separately from the kind's own data, and only when
    // the record names an object that has it.
    InterfacePtr<IContentObjectData> common(cmd, UseDefaultIID());
    InterfacePtr<IContentObjectData> oldCommon(database, uid, UseDefaultIID());
    if (common && uid != kInvalidUID && oldCommon)
        common->CopyFrom(oldCommon.get());
    return cmd;
}

// The record is emptied first, so false leaves no values of an earlier frame in it. The way to the
// object leads from the frame's content, through its reference, to the object's UID.
bool XPageItem::GetContentObject(ContentObjectInfo* info) const {
    if (!info)
        return false;
    *info = ContentObjectInfo();
    IDataBase* db = GetDataBase();
    InterfacePtr<IContentObjectRef> ref(db, db ? GetContentUID() : kInvalidUID, UseDefaultIID());
    if (ref)
        info->Load(db, ref->GetContentObjectUID());
    return info->kind != ContentObjectInfo::kNone;
}

// Makes a new object from the record, then places it into the frame's content. A missing database
// ends at the first test, since MakeCommand answers null for it, so db can be used freely below.
bool XPageItem::SetContentObject(const ContentObjectInfo& info) const {
    IDataBase* db = GetDataBase();
    InterfacePtr<ICommand> cmd(info.MakeCommand(db));
    if (!cmd || ProcessClearingError(cmd.get()) != kSuccess || cmd->GetItemList().IsEmpty())
        return false;
    const UID object = cmd->GetItemList().At(0);
    InterfacePtr<ILastImport> root(db, db->GetRootUID(), UseDefaultIID());
    // True here means that the object was made; it is not placed in a document whose root does not
    // allow content objects.
    if (!root || !root->AllowsContentObjects())
        return true;
    InterfacePtr<IImportUtils> placing = UtilsBoss::QueryUtils<IImportUtils>();
    if (!placing ||
        placing->PlaceItem(db, GetContentUID(), object, kPlacedContentObject, nullptr) != kSuccess) {
        // PlaceItem does not go through ProcessClearingError, so the host's error code is cleared
        // by hand.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return false;
    }
    return true;
}

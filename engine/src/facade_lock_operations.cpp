// The facade's badge, lock and copy operations: the badge flag and its command, the lock command,
// and saving a copy whose prototype is locked by the password waiting for the copy's signal.

#include <list>

#include "corvel_facade_impl.h"
#include "engine/corvel_utils.h"
#include "engine/prototype_lock.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/doc_file_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/persistence.h"
#include "host/pm_string_utils.h"
#include "host/utils_boss.h"

namespace {

// The copies waiting for their save-a-copy signal, oldest first, with their passwords.
struct CopyPassword {
    IDFile file;
    PMString password;
    uint64 serial;
};

std::list<CopyPassword>& CopyPasswords() {
    static std::list<CopyPassword> passwords;
    return passwords;
}

// The document of an object that names one: the document itself or any object of its database.
InterfacePtr<IDocument> DocumentOf(IPMUnknown* object) {
    if (!object)
        return InterfacePtr<IDocument>();
    IDataBase* db = host::GetUIDRef(object).GetDataBase();
    return db ? InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID()) : InterfacePtr<IDocument>();
}

bool HasPrototypeStory(IDocument* document) {
    InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
    UIDRef story;
    return document && utils && utils->GetPrototypeStory(document, &story);
}

// The host's file handler for the document, when it can save a copy of it.
InterfacePtr<IDocFileHandler> CopyHandlerOf(IDocument* document) {
    InterfacePtr<IDocFileUtils> files = UtilsBoss::QueryUtils<IDocFileUtils>();
    if (!document || !files)
        return InterfacePtr<IDocFileHandler>();
    const UIDRef ref = host::GetUIDRef(document);
    InterfacePtr<IDocFileHandler> handler(files->QueryFileHandler(ref));
    return handler && handler->CanSaveACopy(ref) ? handler : InterfacePtr<IDocFileHandler>();
}

}  // namespace

bool16 CorvelFacade::IsBadgeShown(IPMUnknown* documentOrSession) {
    return documentOrSession && IsBadgeFlagSet(documentOrSession) ? kTrue : kFalse;
}

bool16 CorvelFacade::CanShowBadge(IPMUnknown* object) { return object ? kTrue : kFalse; }

int32 CorvelFacade::ShowBadge(IPMUnknown* document, bool16 show) {
    if (!document)
        return kFailure;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kShowPrototypeBadgeCmdBoss));
    InterfacePtr<IBoolData> data(command.get(), UseDefaultIID());
    if (!command || !data)
        return kFailure;
    command->SetItemList(UIDList(host::GetUIDRef(document)));
    data->Set(show ? kTrue : kFalse);
    return CmdUtils::ProcessCommand(command.get());
}

bool8 CorvelFacade::IsPrototypeLocked(IPMUnknown* document) {
    InterfacePtr<IDocument> doc = DocumentOf(document);
    return IsLockedPrototype(doc.get()) ? 1 : 0;
}

bool8 CorvelFacade::CanToggleLock(IPMUnknown* document, bool16 lock, bool8* needsPassword) {
    InterfacePtr<IDocument> doc = DocumentOf(document);
    const bool locked = IsLockedPrototype(doc.get());
    bool possible = doc && (lock != 0) != locked;
    if (possible && lock)
        possible = HasPrototypeStory(doc.get());
    if (needsPassword) {
        if (lock || !possible)
            *needsPassword = possible ? 1 : 0;
        else
            *needsPassword = CheckLockPassword(doc.get(), PMString()) ? 0 : 1;
    }
    return possible ? 1 : 0;
}

int32 CorvelFacade::SetPrototypeLock(IPMUnknown* document, const PMString& password, bool16 lock) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kLockPrototypeCmdBoss));
    InterfacePtr<IBoolData> flag(command.get(), UseDefaultIID());
    InterfacePtr<IStringData> secret(command.get(), UseDefaultIID());
    if (!command || !flag || !secret)
        return kFailure;
    if (document)
        command->SetItemList(UIDList(host::GetUIDRef(document)));
    flag->Set((lock & 0xFF) != 0 ? kTrue : kFalse);
    secret->Set(password);
    return CmdUtils::ProcessCommand(command.get());
}

bool16 CorvelFacade::CheckPrototypePassword(IPMUnknown* document, const PMString& password) {
    InterfacePtr<IDocument> doc = DocumentOf(document);
    return CheckLockPassword(doc.get(), password) ? kTrue : kFalse;
}

// A copy is locked with the password given as it is saved; a prototype locked already cannot
// take another lock, so such a copy would keep the old one under the new password's name: it is
// not offered, and not written.
bool8 CorvelFacade::CanSaveCopy(IPMUnknown* document) {
    InterfacePtr<IDocument> doc = DocumentOf(document);
    return CopyHandlerOf(doc.get()) && HasPrototypeStory(doc.get()) && !IsLockedPrototype(doc.get()) ? 1 : 0;
}

void CorvelFacade::SaveCopy(IPMUnknown* document, const IDFile& file, int32 uiFlags, bool8 flag,
                            const PMString& password) {
    InterfacePtr<IDocument> doc = DocumentOf(document);
    InterfacePtr<IDocFileHandler> handler = CopyHandlerOf(doc.get());
    if (!handler || IsLockedPrototype(doc.get()))
        return;
    static uint64 gSerial = 0;
    const uint64 serial = ++gSerial;
    std::list<CopyPassword>& passwords = CopyPasswords();
    passwords.push_back(CopyPassword{file, password, serial});
    // The host shows a save that failed and answers its error; the error stays in the global
    // error code, where the caller (the menu's action) learns that the copy was not saved.
    const ErrorCode saved =
        handler->SaveACopy(host::GetUIDRef(doc.get()), file, uiFlags, 0x111 + (flag ? 1 : 0));
    if (saved != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(saved);
    // A copy that was not signalled leaves no password waiting for a later copy of the file.
    for (auto it = passwords.begin(); it != passwords.end(); ++it) {
        if (it->serial == serial) {
            host::WipeUnits(it->password);
            passwords.erase(it);
            break;
        }
    }
}

bool8 CorvelFacade::TakeCopyPassword(const IDFile& file, PMString* password) {
    std::list<CopyPassword>& passwords = CopyPasswords();
    for (auto it = passwords.begin(); it != passwords.end(); ++it) {
        if (it->file == file) {
            if (password)
                *password = it->password;
            host::WipeUnits(it->password);
            passwords.erase(it);
            return 1;
        }
    }
    return 0;
}

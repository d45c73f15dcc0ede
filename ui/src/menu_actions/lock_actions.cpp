// Locking and unlocking the prototype, its badge, and a locked copy, from the menus.

#include "menu_actions/lock_actions.h"

#include "dialogs/password_dialog.h"
#include "dialogs/ui_strings.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "host/alerts.h"
#include "host/doc_file_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/file_dialogs.h"
#include "host/file_type_registry.h"
#include "host/pm_string_utils.h"
#include "host/session.h"
#include "host/utils_boss.h"
#include "ui/corvel_ui_ids.h"

namespace {

// The "don't show again" warning before a never-saved document's prototype is locked.
constexpr int32 kUnsavedLockAlertID = static_cast<int32>(kCorvelUILockPrototypeActionID);
// The buttons of the question whether to save first.
constexpr int16 kSaveFirst = 1;
constexpr int16 kLockWithoutSaving = 2;

InterfacePtr<IDocument> ContextDocument(IActiveContext* context) {
    IDataBase* db = context ? context->GetContextDocument() : nullptr;
    return db ? InterfacePtr<IDocument>(db, db->GetRootUID(), UseDefaultIID()) : InterfacePtr<IDocument>();
}

// The badge flag's object: the context's workspace, the document's or the session's.
InterfacePtr<IPMUnknown> ContextWorkspace(IActiveContext* context) {
    const UIDRef workspace = context ? context->GetContextWorkspace() : UIDRef();
    return workspace.GetDataBase() ? InterfacePtr<IPMUnknown>(workspace, IID_ICORVELBADGESHOWING)
                                   : InterfacePtr<IPMUnknown>();
}

PMString Key(const char* key) {
    PMString text;
    SetKeyUntranslatable(&text, key);
    return text;
}

// The core's error in the host's error alert; it then stays in the global error code, where the
// host learns that the action failed.
void ShowCoreError(ErrorCode error) {
    PMString message = ErrorUtils::PMGetErrorString(error);
    message.SetTranslatable(kFalse);
    CAlert::ErrorAlert(message);
    ErrorUtils::PMSetGlobalErrorCode(error);
}

// A saved document stands in the file it was saved to or opened from. The host program's new
// document stands in its working folder, which it was never saved to.
bool HasBeenSaved(IDataBase* db) {
    const IDFile* file = db->GetSysFile();
    bool folder = false;
    return file && !(file->GetAttribute(adobe::afl::kAFileIsFolder, folder) && folder);
}

// Before a lock: a document never saved gets the warning that a forgotten password cannot be
// recovered; a saved one is offered a save first. False when the lock must not go on.
bool ReadyToLock(IDocument* document) {
    IDataBase* db = document->GetDocDataBase();
    if (!HasBeenSaved(db)) {
        CAlert::WarningAlertWithDontShowAgain(Key("1579WLP"), kUnsavedLockAlertID, 0, 2, Key("Corvel(tm)"),
                                              PMString(), PMString(), 1);
        return true;
    }
    PMString name;
    GetDocumentFileName(document, &name);
    PMString question;
    SetKeyWithParameters(&question, "1579SCBL", name);
    const int16 answer =
        CAlert::ModalAlert(question, Key("Yes"), Key("No"), Key("Cancel"), kSaveFirst, kLockWithoutSaving);
    if (answer == kLockWithoutSaving)
        return true;
    if (answer != kSaveFirst)
        return false;
    // A save that failed, which the host showed, stops the lock; its error stays in the global
    // error code, where the host learns that the action failed.
    InterfacePtr<IDocFileUtils> files = UtilsBoss::QueryUtils<IDocFileUtils>();
    const ErrorCode saved = files ? files->SaveDocument(UIDRef(db, db->GetRootUID()), 0) : kFailure;
    if (saved != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(saved);
    return saved == kSuccess;
}

void ToggleLock(IActiveContext* context) {
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    InterfacePtr<IDocument> document = ContextDocument(context);
    if (!facade || !document)
        return;
    const bool lock = !facade->IsPrototypeLocked(document.get());
    bool8 needsPassword = 0;
    if (!facade->CanToggleLock(document.get(), lock ? kTrue : kFalse, &needsPassword))
        return;
    PMString password;
    if (needsPassword && !AskForPassword(document.get(), lock, password))
        return;
    if (lock && !ReadyToLock(document.get())) {
        host::WipeUnits(password);
        return;
    }
    const int32 status = facade->SetPrototypeLock(document.get(), password, lock ? kTrue : kFalse);
    host::WipeUnits(password);
    if (status != kSuccess)
        ShowCoreError(status);
}

void ToggleBadge(IActiveContext* context) {
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    InterfacePtr<IPMUnknown> workspace = ContextWorkspace(context);
    if (facade && workspace)
        facade->ShowBadge(workspace.get(), facade->IsBadgeShown(workspace.get()) ? kFalse : kTrue);
}

// The name a copy is proposed under: the document's file name with the translated "copy" text
// before its extension, when it has one that does not start the name.
PMString CopyName(IDocument* document) {
    PMString name;
    GetDocumentFileName(document, &name);
    const std::u16string_view units = name.View();
    const std::size_t dot = units.rfind(u'.');
    if (dot == std::u16string_view::npos || dot == 0)
        return name;
    const PMString suffix = Key("1579DNS");
    std::u16string copy(units.substr(0, dot));
    copy += suffix.View();
    copy += units.substr(dot);
    PMString proposed(copy.data(), static_cast<int32>(copy.size()));
    proposed.SetTranslatable(kFalse);
    return proposed;
}

void SaveLockedCopy(IActiveContext* context) {
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    InterfacePtr<IDocument> document = ContextDocument(context);
    InterfacePtr<ISaveFileDialog> dialog = CreateObject2<ISaveFileDialog>(kSaveFileDialogBoss);
    if (!facade || !document || !dialog)
        return;
    IDFile folder;
    if (FileUtils::GetCurrentFolder(folder))
        dialog->SetStartFolder(folder);
    dialog->SetDefaultName(CopyName(document.get()));
    dialog->SetTitle(Key("1579SAC"));
    dialog->AddFileType(Key("1579DD"), FileTypeRegistry::GetCurrentFileExtension(kDocumentFileTypeInfoID));
    dialog->AddFileType(Key("1579DT"), FileTypeRegistry::GetCurrentFileExtension(kTemplateFileTypeInfoID));
    if (!dialog->DoDialog())
        return;
    bool8 needsPassword = 0;
    facade->CanToggleLock(document.get(), kTrue, &needsPassword);
    PMString password;
    if (needsPassword && !AskForPassword(document.get(), true, password))
        return;
    // The core locks the copy's prototype as the copy is saved; the host shows a save that
    // failed, and the core leaves its error in the global error code for the host to learn.
    facade->SaveCopy(document.get(), dialog->GetChosenFile(), 2, dialog->GetChosenFileType() == 1 ? 1 : 0,
                     password);
    host::WipeUnits(password);
}

}  // namespace

bool UpdateLockActionState(IActiveContext* context, ActionStateList& list, int32 n) {
    const ActionID action = list.GetNthAction(n);
    if (action != kCorvelUILockPrototypeActionID && action != kCorvelUIPrototypeBadgeActionID &&
        action != kCorvelUISaveLockedCopyActionID)
        return false;
    InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
    if (!facade)
        return true;
    if (action == kCorvelUIPrototypeBadgeActionID) {
        InterfacePtr<IPMUnknown> workspace = ContextWorkspace(context);
        if (facade->CanShowBadge(workspace.get()))
            list.SetNthActionState(n, kEnabledAction);
        list.SetNthActionName(n, Key(facade->IsBadgeShown(workspace.get()) ? "1579mny" : "1579mnx"));
        return true;
    }
    InterfacePtr<IDocument> document = ContextDocument(context);
    if (action == kCorvelUISaveLockedCopyActionID) {
        if (facade->CanSaveCopy(document.get()))
            list.SetNthActionState(n, kEnabledAction);
        return true;
    }
    const bool locked = facade->IsPrototypeLocked(document.get());
    if (facade->CanToggleLock(document.get(), locked ? kFalse : kTrue, nullptr))
        list.SetNthActionState(n, kEnabledAction);
    list.SetNthActionName(n, Key(locked ? "1579mnw" : "1579mnv"));
    return true;
}

bool DoLockAction(IActiveContext* context, ActionID action) {
    if (action == kCorvelUILockPrototypeActionID)
        ToggleLock(context);
    else if (action == kCorvelUIPrototypeBadgeActionID)
        ToggleBadge(context);
    else if (action == kCorvelUISaveLockedCopyActionID)
        SaveLockedCopy(context);
    else
        return false;
    return true;
}

// What the core does when the host signals documents: new documents take the session's badge
// setting, opened documents get their prototype's badges back, a copy saved with a password has
// its prototype locked, and a document saved under a new file records that file, both through
// the save-as signal and through the document list's change.

#include "corvel_classes.h"
#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "engine_impl_ids.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/doc_signals.h"
#include "host/document.h"
#include "host/document_file_record.h"
#include "host/error_utils.h"
#include "host/pm_string_utils.h"
#include "host/session.h"
#include "host/subject.h"
#include "host/utils_boss.h"

namespace {

// Keeps a document that had no unsaved changes free of them after a responder's own change.
class KeepUnchanged {
public:
    // Reads the modified state at construction, so an instance has to exist before the change it
    // covers. A null db counts as unmodified here and is skipped in the destructor.
    explicit KeepUnchanged(IDataBase* db) : fDataBase(db), fWasModified(db && db->IsModified()) {}
    // Runs as the responder's scope ends, after its change. A database that was unmodified on
    // entry is set back to that state; one that already had unsaved changes stays modified, so the
    // user's own edits are still offered for saving.
    ~KeepUnchanged() {
        if (fDataBase && !fWasModified)
            fDataBase->SetModified(kFalse);
    }

private:
    IDataBase* fDataBase;
    bool fWasModified;
};

// The result can be null, so each caller tests it, or something derived from it, before use.
InterfacePtr<IDocumentSignalData> SignalData(ISignalMgr* signals) {
    return InterfacePtr<IDocumentSignalData>(signals, UseDefaultIID());
}

// A new document's workspace takes the session's badge setting.
class CorvelPBInitDocSignalResponder final : public CResponder {
public:
    using CResponder::CResponder;
    // A null link anywhere along the way ends in a quiet return: without data the UIDRef is empty,
    // so there is no document and no workspace flag.
    void Respond(ISignalMgr* signals) override {
        InterfacePtr<IDocumentSignalData> data = SignalData(signals);
        InterfacePtr<IDocument> document(data ? data->GetDocument() : UIDRef(), UseDefaultIID());
        InterfacePtr<IBoolData> session(GetExecutionContextSession()->GetWorkspace(),
                                        IID_ICORVELBADGESHOWING);
        InterfacePtr<IBoolData> flag(document ? document->GetDocWorkSpace() : UIDRef(),
                                     IID_ICORVELBADGESHOWING);
        // A flag can only come from a document, and a document only from data, so data needs no
        // test of its own below.
        if (!session || !flag)
            return;
        // Has to stand before Set, since it samples the modified state when it is built.
        KeepUnchanged unchanged(data->GetDocument().GetDataBase());
        flag->Set(session->Get());
    }
};

// An opened document's prototype frames wear the badge again.
class CorvelPBFixupDocSignalResponder final : public CResponder {
public:
    using CResponder::CResponder;
    // Works like the new-document responder, but changes the prototype story instead of a
    // workspace flag. A document without a prototype is left alone.
    void Respond(ISignalMgr* signals) override {
        InterfacePtr<IDocumentSignalData> data = SignalData(signals);
        InterfacePtr<IDocument> document(data ? data->GetDocument() : UIDRef(), UseDefaultIID());
        InterfacePtr<ICorvelUtils> utils = UtilsBoss::QueryUtils<ICorvelUtils>();
        UIDRef prototype;
        if (!document || !utils || !utils->GetPrototypeStory(document.get(), &prototype))
            return;
        KeepUnchanged unchanged(data->GetDocument().GetDataBase());
        SetStoryBadge(prototype, true);
    }
};

// A copy saved with a password has its prototype locked with it.
class CorvelSaveACopyDocSignalResponder final : public CResponder {
public:
    using CResponder::CResponder;
    // Works as a pair with CorvelFacade::SaveCopy, which queues the password under the target file
    // before it calls the host's save and drops an entry that is still queued afterwards. The
    // signal therefore has to arrive while that save runs.
    void Respond(ISignalMgr* signals) override {
        InterfacePtr<IDocumentSignalData> data = SignalData(signals);
        InterfacePtr<ICorvelFacade> facade = UtilsBoss::QueryUtils<ICorvelFacade>();
        if (!data || !facade)
            return;
        PMString password;
        // Taking the password also removes it from the queue, so one entry serves one signal. No
        // entry for the file means there is no lock to set on this copy.
        if (!facade->TakeCopyPassword(data->GetFile(), &password))
            return;
        InterfacePtr<IDocument> document(data->GetDocument(), UseDefaultIID());
        // With kTrue this holds only for a document that has a prototype which is not locked yet.
        // The null argument leaves out the question whether a password is needed.
        if (document && facade->CanToggleLock(document.get(), kTrue, nullptr)) {
            const int32 result = facade->SetPrototypeLock(document.get(), password, kTrue);
            // Respond returns nothing, so a failed lock is reported through the global error code.
            if (result != kSuccess)
                ErrorUtils::PMSetGlobalErrorCode(result);
        }
        // Reached whether or not the lock was set; only the return above, where no password was
        // taken, passes it by.
        host::WipeUnits(password);
    }
};

// Shared by the save-as responder and the document-list observer. An unset file is ignored, so the
// file recorded earlier stays.
void RecordDocumentFile(const UIDRef& document, const IDFile& file) {
    if (!file.IsSet())
        return;
    InterfacePtr<IDocumentFileRecord> record(document, UseDefaultIID());
    if (record)
        record->SetFile(file);
}

class CorvelSaveAsDocSignalResponder final : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalMgr* signals) override {
        InterfacePtr<IDocumentSignalData> data = SignalData(signals);
        if (data)
            RecordDocumentFile(data->GetDocument(), data->GetFile());
    }
};

// Watches the document list for documents saved under a new file.
class CorvelDocListObserver final : public CObserver {
public:
    explicit CorvelDocListObserver(Boss* boss) : CObserver(boss, IID_ICORVELDOCLISTOBSERVER) {}

    // The subject is looked up on the object that carries this observer. Protocol and IID have to
    // match those in AutoDetach, or the attachment would not be undone.
    void AutoAttach() override {
        CObserver::AutoAttach();
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        if (subject)
            subject->AttachObserver(this, host::kDocumentListProtocol, IID_ICORVELDOCLISTOBSERVER);
    }

    void AutoDetach() override {
        CObserver::AutoDetach();
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        if (subject)
            subject->DetachObserver(this, host::kDocumentListProtocol, IID_ICORVELDOCLISTOBSERVER);
    }

    // Here changedBy is the save-as command itself: its data gives the new file and its item list
    // gives the document's database.
    void Update(ClassID change, ISubject*, PMIID, IPMUnknown* changedBy) override {
        if (change != host::kSaveAsCmdBoss || !changedBy)
            return;
        InterfacePtr<ISaveAsCmdData> save(changedBy, UseDefaultIID());
        InterfacePtr<ICommand> command(changedBy, UseDefaultIID());
        if (!save || !command || command->GetItemList().Length() == 0)
            return;
        const UIDList& items = command->GetItemList();
        IDataBase* db = items.GetDataBase();
        // The document is the root object of its database, so the items serve only to find the
        // database, whichever object they name.
        RecordDocumentFile(UIDRef(db, db ? db->GetRootUID() : kInvalidUID), save->GetFile());
    }
};

}  // namespace

std::span<const ImplementationInfo> DocumentResponderImplementations() {
    // Static, because the returned span points into the table and has to stay valid after the
    // call.
    static const ImplementationInfo kImplementations[] = {
        {kCorvelPBInitDocSignalResponderImpl, &host::MakeImplementation<CorvelPBInitDocSignalResponder>},
        {kCorvelPBFixupDocSignalResponderImpl, &host::MakeImplementation<CorvelPBFixupDocSignalResponder>},
        {kCorvelSaveACopyDocSignalResponderImpl,
         &host::MakeImplementation<CorvelSaveACopyDocSignalResponder>},
        {kCorvelSaveAsDocSignalResponderImpl, &host::MakeImplementation<CorvelSaveAsDocSignalResponder>},
        {kCorvelDocListObserverImpl, &host::MakeImplementation<CorvelDocListObserver>},
    };
    return kImplementations;
}

// Document signals to the responders plug-ins register, the save-as command and its broadcast
// on the document list, and the document-file utility that saves copies.

#include "host/doc_signals.h"

#include <utility>

#include "host/alerts.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/doc_file_utils.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/services.h"
#include "host/session.h"
#include "host/subject.h"
#include "model/call_guarded.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Tells registered responders about document events and carries out the saves that involve them. A
// signal is one object with two interfaces, the signal's ID and the document with its file;
// SignalDocumentResponders fills it, passes it to the responders in turn and returns the global
// error code they leave. Save As runs as a command and signals after it has succeeded, when an
// answer can no longer stop it. Saving a copy signals before the file is written, so there an
// error prevents the write, and the outcome waits in gCopyResult until TakeCopyResult fetches it.
constexpr ClassID kSignalMgrBoss = HostClass(2600);
constexpr ClassID kDocFileHandlerBoss = HostClass(2601);

// fSignal is public because SignalDocumentResponders sets it through a cast to this class; the
// cast holds as long as kSignalMgrBoss is registered with this implementation.
class SignalMgr final : public CPMUnknown<ISignalMgr> {
public:
    using CPMUnknown::CPMUnknown;
    ServiceID GetSignal() const override { return fSignal; }
    ServiceID fSignal{};
};

class DocumentSignalData final : public CPMUnknown<IDocumentSignalData> {
public:
    using CPMUnknown::CPMUnknown;
    IDFile GetFile() const override { return fFile; }
    UIDRef GetDocument() const override { return fDocument; }
    void Set(const UIDRef& document, const IDFile& file) override {
        fDocument = document;
        fFile = file;
    }

private:
    UIDRef fDocument;
    IDFile fFile;
};

class SaveAsCmdData final : public CPMUnknown<ISaveAsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    IDFile GetFile() const override { return fFile; }
    void SetFile(const IDFile& file) override { fFile = file; }

private:
    IDFile fFile;
};

// Writes the document of its item list to the file of its data, which becomes the document's.
class SaveAsCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ISaveAsCmdData> data(this, UseDefaultIID());
        IDataBase* db = GetItemList().GetDataBase();
        // Exactly one item is accepted, the root that SaveDocumentAs puts in the list; an empty or
        // longer list fails before anything is written.
        if (!data || !db || GetItemList().Length() != 1) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // Do has no return value, so a failed save is reported through the global error code.
        const ErrorCode saved = SaveDocument(db, data->GetFile());
        if (saved != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(saved);
    }

    void DoNotify() override {
        // The change is announced on the session's subject, not the document's, and carries the
        // command, so an observer can query ISaveAsCmdData on it for the new file.
        InterfacePtr<ISubject> documentList(GetExecutionContextSession(), UseDefaultIID());
        if (documentList)
            documentList->Change(kSaveAsCmdBoss, kDocumentListProtocol, this);
    }

    PMString* CreateName() override { return new PMString("Save As"); }

    std::string Describe() const override {
        InterfacePtr<ISaveAsCmdData> data(this, UseDefaultIID());
        if (!data)
            return {};
        const IDFile file = data->GetFile();
        const std::u16string_view path = file.GetPath().GetText().View();
        return "file=" + PMString(path.data(), static_cast<int32>(path.size())).GetUTF8String();
    }
};

// The answer of the latest save of a copy, until it is taken.
std::optional<ErrorCode> gCopyResult;

// The host's alert for a save that failed: the error's text.
ErrorCode ShowSaveError(ErrorCode error) {
    // The code goes back unchanged, and kSuccess raises no alert, so callers can wrap their return
    // value in this call.
    if (error != kSuccess)
        CAlert::ErrorAlert(ErrorUtils::PMGetErrorString(error));
    return error;
}

class DocFileHandler final : public CPMUnknown<IDocFileHandler> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 CanSaveACopy(const UIDRef& document) const override {
        return InterfacePtr<IDocument>(document, UseDefaultIID()) ? kTrue : kFalse;
    }

    // A copy that could not be saved is shown; its answer is kept for TakeCopyResult either way.
    ErrorCode SaveACopy(const UIDRef& document, const IDFile& file, int32, uint32 fileType) override {
        const ErrorCode error = WriteCopy(document, file, fileType);
        // Stored before the alert comes up, so the answer is in place while the alert shows. A
        // later copy overwrites an answer that was not taken.
        gCopyResult = error;
        return ShowSaveError(error);
    }

private:
    ErrorCode WriteCopy(const UIDRef& document, const IDFile& file, uint32 fileType) const {
        if (!CanSaveACopy(document) || (fileType != kDocumentFileType && fileType != kTemplateFileType))
            return kFailure;
        // The copy lives in memory while its responders change it; the document stays as it is.
        const std::vector<uint8> bytes = WriteDocumentBytes(document.GetDataBase());
        ErrorCode error = kSuccess;
        // The local pointer owns this second database and destroys it on return, so a responder
        // must not keep the UIDRef it is given beyond its call.
        std::unique_ptr<IDataBase> copy = ReadDocumentBytes(bytes.data(), bytes.size(), &error);
        if (!copy)
            return error;
        // Set before the signal, so that the copy's database already names its destination when
        // responders look at it.
        copy->SetSysFile(file);
        const ErrorCode refused = SignalDocumentResponders(kSaveACopyDocSignalResponderService,
                                                           UIDRef(copy.get(), copy->GetRootUID()), file);
        // A responder refuses by leaving a global error code. Returning here skips the save, and
        // the changed copy is discarded.
        if (refused != kSuccess)
            return refused;
        return host::SaveDocument(copy.get(), file);
    }
};

class DocFileUtils final : public CPMUnknown<IDocFileUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IDocFileHandler* QueryFileHandler(const UIDRef& document) const override {
        if (!InterfacePtr<IDocument>(document, UseDefaultIID()))
            return nullptr;
        return static_cast<IDocFileHandler*>(
            CreateObject(kDocFileHandlerBoss, PMIID{IDocFileHandler::kDefaultIID}));
    }

    ErrorCode SaveDocument(const UIDRef& document, int32) override {
        IDataBase* db = document.GetDataBase();
        // A database without a file of its own cannot be saved this way: the call shows the alert
        // and returns kFailure.
        const IDFile* file = db ? db->GetSysFile() : nullptr;
        if (!InterfacePtr<IDocument>(document, UseDefaultIID()) || !file)
            return ShowSaveError(kFailure);
        // The host:: prefix is needed because the member of the same name hides the free function.
        // The callee gets its own IDFile, not the one the database points to.
        return ShowSaveError(host::SaveDocument(db, IDFile(*file)));
    }
};

}  // namespace

ErrorCode SignalDocumentResponders(ServiceID signal, const UIDRef& document, const IDFile& file) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<ISignalMgr> signals(
        static_cast<ISignalMgr*>(CreateObject(kSignalMgrBoss, PMIID{ISignalMgr::kDefaultIID})));
    // This is the second interface of the same object, so a responder that is handed the
    // ISignalMgr can query it for the document and file.
    InterfacePtr<IDocumentSignalData> data(signals.get(), UseDefaultIID());
    // Without a registry or a signal object no responder is asked, which counts as consent.
    if (!registry || !signals || !data)
        return kSuccess;
    static_cast<SignalMgr*>(signals.get())->fSignal = signal;
    data->Set(document, file);
    // Cleared first, so that an older failure is not taken for a responder's refusal. The code
    // that was set before the call is lost, so a caller that needs it must read it beforehand.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // An error from one responder does not end the loop. Later ones still run, and the code that
    // stands after the last of them is the answer. The count is read anew on each turn.
    for (int32 n = 0; n < registry->GetServiceProviderCount(signal); ++n) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(signal, n));
        InterfacePtr<IResponder> responder(provider.get(), UseDefaultIID());
        if (responder)
            CallGuarded("a document signal responder", [&] { responder->Respond(signals.get()); });
    }
    const ErrorCode error = ErrorUtils::PMGetGlobalErrorCode();
    // The refusal now travels in the return value; left in the global code, it would look like a
    // failure of whatever checks that code next.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return error;
}

// Reading empties the slot: the first call after a copy gives its code, the next gives nullopt
// until another copy is saved.
std::optional<ErrorCode> TakeCopyResult() { return std::exchange(gCopyResult, std::nullopt); }

ErrorCode SaveDocumentAs(IDataBase* db, const IDFile& file) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSaveAsCmdBoss));
    InterfacePtr<ISaveAsCmdData> data(command.get(), UseDefaultIID());
    if (!db || !command || !data)
        return kFailure;
    command->SetItemList(UIDList(db, db->GetRootUID()));
    data->SetFile(file);
    const ErrorCode saved = CmdUtils::ProcessCommand(command.get());
    if (saved != kSuccess)
        return saved;
    // The file is already written at this point, so the responders' answer is dropped and the save
    // still counts as a success.
    SignalDocumentResponders(kSaveAsDocSignalResponderService, UIDRef(db, db->GetRootUID()), file);
    return kSuccess;
}

void RegisterDocumentSignalClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kSignalMgrImpl, &MakeImplementation<SignalMgr>},
        {kDocumentSignalDataImpl, &MakeImplementation<DocumentSignalData>},
        {kSaveAsCmdImpl, &MakeImplementation<SaveAsCmd>},
        {kSaveAsCmdDataImpl, &MakeImplementation<SaveAsCmdData>},
        {kDocFileUtilsImpl, &MakeImplementation<DocFileUtils>},
        {kDocFileHandlerImpl, &MakeImplementation<DocFileHandler>},
    };
    static const ClassDescription kClasses[] = {
        {kSignalMgrBoss,
         ClassID{},
         {{PMIID{ISignalMgr::kDefaultIID}, kSignalMgrImpl},
          {PMIID{IDocumentSignalData::kDefaultIID}, kDocumentSignalDataImpl}}},
        {kSaveAsCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kSaveAsCmdImpl},
          {PMIID{ISaveAsCmdData::kDefaultIID}, kSaveAsCmdDataImpl}}},
        {kDocFileHandlerBoss, ClassID{}, {{PMIID{IDocFileHandler::kDefaultIID}, kDocFileHandlerImpl}}},
    };
    // The utility joins kUtilsBoss, while the handler has a boss of its own, created by
    // QueryFileHandler on request.
    static const AddIn kAddIns[] = {
        {kUtilsBoss, {{PMIID{IDocFileUtils::kDefaultIID}, kDocFileUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

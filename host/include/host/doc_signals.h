#pragma once
// Document signals: when a document is made, opened, saved under a new file or saved as a copy,
// the host calls the responders that plug-ins registered for that signal (as service providers
// of the signal's service ID), in registration order, with a signal manager that carries the
// document and the file (3614). A responder reports a failure by setting the global error code.
// Saving under a new file is a command (29451) whose change the session's subject broadcasts
// on the document list's protocol (3585).

#include <optional>

#include "host/database.h"
#include "host/files.h"
#include "host/host_ids.h"
#include "host/pm_unknown.h"

class IDocumentSignalData : public IPMUnknown {
public:
    enum { kDefaultIID = 3614 };
    virtual IDFile GetFile() const = 0;
    // The signal's document: its root in its database.
    virtual UIDRef GetDocument() const = 0;
    virtual void Set(const UIDRef& document, const IDFile& file) = 0;
};

class ISignalMgr : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2600) };
    virtual ServiceID GetSignal() const = 0;
};

class IResponder : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2601) };
    virtual void Respond(ISignalMgr* signals) = 0;
};

// Base of plug-ins' responders.
class CResponder : public CPMUnknown<IResponder> {
public:
    using CPMUnknown::CPMUnknown;
    void Respond(ISignalMgr*) override {}
};

// The data of the save-as command: the file the document is saved to.
class ISaveAsCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 29451 };
    virtual IDFile GetFile() const = 0;
    virtual void SetFile(const IDFile& file) = 0;
};

namespace host {

constexpr ServiceID kNewDocSignalResponderService{HostIID(2610)};
constexpr ServiceID kOpenDocSignalResponderService{HostIID(2611)};
constexpr ServiceID kSaveAsDocSignalResponderService{HostIID(2612)};
constexpr ServiceID kSaveACopyDocSignalResponderService{HostIID(2613)};

// The document list's protocol on the session's subject, and the change of a document saved
// under a new file, whose changer is the save-as command.
constexpr PMIID kDocumentListProtocol{3585};
constexpr ClassID kSaveAsCmdBoss{29451};

// Calls the signal's responders with the document and the file. Answers the global error code
// that a responder left, which it clears; 0 when none did.
ErrorCode SignalDocumentResponders(ServiceID signal, const UIDRef& document, const IDFile& file);

// Saves the document to the file through the save-as command (item list: the document's root):
// the document's file becomes that file, the document list broadcasts change 29451 and the
// save-as responders are signalled. 0, or the save's error.
ErrorCode SaveDocumentAs(IDataBase* db, const IDFile& file);

// The answer of the latest save of a copy through a document-file handler (0 or its error),
// then none until the next: for a caller whose own call answers nothing, such as the core's
// locked copy. None when no handler saved a copy since it was last taken.
std::optional<ErrorCode> TakeCopyResult();

}  // namespace host

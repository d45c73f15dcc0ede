/*
 * Makes the one session object on first request and keeps it until ShutDownSession. Its class
 * joins several interfaces on a single boss, so the active context reaches the session, and the
 * session the context, by querying itself. The session owns the application object and the
 * database of application defaults, both made when first needed. The active context works out the
 * current document, workspace and selection on each call. RegisterSessionClasses has to run before
 * the session is first asked for.
 */
#include "host/session.h"

#include <memory>

#include "host/application.h"
#include "host/arrowheads.h"
#include "host/attribute_tags.h"
#include "host/clipboard.h"
#include "host/document.h"
#include "host/event_pump.h"
#include "host/object_model.h"
#include "host/plugin_list.h"
#include "host/selection.h"
#include "host/services.h"
#include "host/testing/object_model.h"
#include "host/utils_boss.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"
#include "persistent_data.h"

namespace host {
namespace {

class Session final : public CPMUnknown<ISession> {
public:
    using CPMUnknown::CPMUnknown;
    // The reference points into a database the session owns, so it must not be used after the
    // session is gone.
    UIDRef GetWorkspace() const override {
        if (!fDefaults) {
            fDefaults = std::make_unique<IDataBase>(kSessionWorkspaceBoss);
            MakePersistentImplementations(fDefaults->FindBoss(fDefaults->GetRootUID()));
            // Building the defaults is not a change by the user, so the new database starts out
            // unmodified.
            fDefaults->SetModified(kFalse);
        }
        return UIDRef(fDefaults.get(), fDefaults->GetRootUID());
    }
    IActiveContext* QueryActiveContext() const override {
        return InterfacePtr<IActiveContext>(this, UseDefaultIID()).forget();
    }
    // Null where no application is present. Otherwise the session keeps its own reference and
    // forget() hands the caller another, which the caller must release.
    IApplication* QueryApplication() const override {
        if (!IsApplicationPresent())
            return nullptr;
        if (!fApplication)
            fApplication = CreateObject2<IApplication>(kApplicationBoss);
        return InterfacePtr<IApplication>(fApplication).forget();
    }

    IPMUnknown* QueryAttributeList() const override {
        return InterfacePtr<ITextAttributeList>(this, UseDefaultIID()).forget();
    }

    void SetHasInterface(PMIID iid, bool on) const { GetBoss()->SetHasInterface(iid, on); }

private:
    // Made on first use; it lives as long as the session.
    mutable InterfacePtr<IApplication> fApplication;
    // The application's defaults live in a database of their own, made on first use.
    mutable std::unique_ptr<IDataBase> fDefaults;
};

class ActiveContext final : public CPMUnknown<IActiveContext> {
public:
    using CPMUnknown::CPMUnknown;
    // The document is the one shown in the active view; without a layout utility or a view there
    // is none.
    IDataBase* GetContextDocument() const override {
        InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::QueryUtils<ILayoutUIUtils>();
        InterfacePtr<ILayoutView> view(layout ? layout->QueryActiveContextView() : nullptr);
        return view ? view->GetViewDataBase() : nullptr;
    }
    UIDRef GetContextWorkspace() const override {
        IDataBase* db = GetContextDocument();
        // Without a document this pointer is made from a null database and an invalid UID and
        // stays empty, so the application's defaults below are used.
        InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
        if (document)
            return document->GetDocWorkSpace();
        InterfacePtr<ISession> session(this, UseDefaultIID());
        return session->GetWorkspace();
    }
    ISelectionManager* QueryContextSelection() const override {
        InterfacePtr<ISelectionUtils> selection = UtilsBoss::QueryUtils<ISelectionUtils>();
        return selection ? selection->QueryActiveSelectionManager() : nullptr;
    }
};

// Holds one reference, given up in ShutDownSession.
ISession* gSession = nullptr;

}  // namespace

void RegisterSessionClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kSessionImpl, [](Boss* boss) -> IPMUnknown* { return new Session(boss); }},
        {kServiceRegistryImpl, &MakeServiceRegistry},
        {kActiveContextImpl, &MakeImplementation<ActiveContext>},
        {kPlugInListImpl, &MakePlugInList},
        {kSessionFlagsImpl, &MakeSessionFlags},
        {kClipboardControllerImpl, &MakeClipboardController},
    };
    static const ClassDescription kClasses[] = {
        {kSessionBoss,
         ClassID{},
         {{PMIID{ISession::kDefaultIID}, kSessionImpl},
          {PMIID{IActiveContext::kDefaultIID}, kActiveContextImpl},
          {PMIID{IServiceRegistry::kDefaultIID}, kServiceRegistryImpl},
          {PMIID{IPlugInList::kDefaultIID}, kPlugInListImpl},
          {PMIID{ISessionFlags::kDefaultIID}, kSessionFlagsImpl},
          {PMIID{IClipboardController::kDefaultIID}, kClipboardControllerImpl},
          {PMIID{ITextAttributeList::kDefaultIID}, kTextAttributeListImpl}}},
    };
    static const ClassDescription kWorkspace[] = {{kSessionWorkspaceBoss, ClassID{}, {}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterClasses(kWorkspace);
}

void ShutDownSession() {
    if (gSession)
        gSession->Release();
    // Cleared after the release, so code that asks for the session while it is torn down gets the
    // old pointer and does not start a new session. The next request after this makes a fresh one.
    gSession = nullptr;
}

}  // namespace host

namespace host::testing {

void SetSessionHasInterface(PMIID iid, bool on) {
    // The cast holds because the session class maps ISession to kSessionImpl, which makes a
    // Session. This call creates the session if there is none.
    static_cast<Session*>(GetExecutionContextSession())->SetHasInterface(iid, on);
}

}  // namespace host::testing

// The pointer is borrowed: no reference is added for the caller, who must not release it unless it
// adds one.
ISession* GetExecutionContextSession() {
    if (!host::gSession) {
        host::gSession =
            static_cast<ISession*>(CreateObject(host::kSessionBoss, PMIID{ISession::kDefaultIID}));
        // These run after gSession is set, so if they ask for the session they get this one
        // instead of entering its creation again.
        host::RegisterArrowheadServices();
        host::RegisterImportServices();
    }
    return host::gSession;
}

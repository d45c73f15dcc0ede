#pragma once
// The session: the one object of the process. It holds the service registry (288), the session
// workspace (the application's defaults, where plug-ins add their own data) and the active
// context.

#include "host/database.h"
#include "host/host_ids.h"
#include "host/pm_unknown.h"

class IApplication;
class ISelectionManager;

// What the user works on now: the active view's document and selection.
class IActiveContext : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(21) };
    // The active view's document; null when no view is active.
    virtual IDataBase* GetContextDocument() const = 0;
    // That document's workspace, else the session workspace.
    virtual UIDRef GetContextWorkspace() const = 0;
    // The active view's selection manager with one reference; null when no view is active.
    virtual ISelectionManager* QueryContextSelection() const = 0;
};

class ISession : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(1) };
    // The session workspace: the root of the session's own database.
    virtual UIDRef GetWorkspace() const = 0;
    // The active context, with one reference.
    virtual IActiveContext* QueryActiveContext() const = 0;
    // 6: the application, with one reference; null when there is none.
    virtual IApplication* QueryApplication() const = 0;
    // 7: the object that lists the attribute classes (ITextAttributeList, 539), with one
    // reference.
    virtual IPMUnknown* QueryAttributeList() const = 0;
};

// The session of the process, made on first use; not referenced for the caller.
ISession* GetExecutionContextSession();

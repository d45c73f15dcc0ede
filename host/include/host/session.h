#pragma once
// The session: the one object of the process that holds the service registry (288) and the
// session's other interfaces.

#include "host/host_ids.h"
#include "host/pm_unknown.h"

class ISession : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(1) };
};

// The session of the process, made on first use; not referenced for the caller.
ISession* GetExecutionContextSession();

#pragma once
// The session's active context (session method 6) and the application's status state (381),
// which plug-ins set while they run host calls that must not be interrupted.

#include "host/host_ids.h"
#include "host/pm_unknown.h"

class IActiveContext : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(300) };
    // 4: a number that changes whenever the active context changes (the stand-in's never does).
    virtual uint32 GetContextStamp() const = 0;
};

class IStatusState : public IPMUnknown {
public:
    enum { kDefaultIID = 381 };
    virtual void SetState(int16 state) = 0;  // 15
    virtual int16 GetState() const = 0;      // 16
};

#pragma once
// The host application as the session leads to it: its name and version texts, and its
// status-text service (interface 381), where long tasks can show a line of text in place of a
// progress window.

#include "host/host_ids.h"
#include "host/pm_string.h"
#include "host/pm_unknown.h"

class IStatusText {
public:
    enum { kDefaultIID = 381 };
    virtual ~IStatusText() = default;
    // How many tasks report their progress through the status area now.
    virtual int32 GetActiveTaskCount() const = 0;
    virtual void SetStatusText(const PMString& text) = 0;
    virtual void ClearStatusText() = 0;
    // 15, 16: a state that callers hold at 1 around host calls that must not be interrupted.
    virtual void SetStatusState(int16 state) = 0;
    virtual int16 GetStatusState() const = 0;
};

// The application object, which the session carries (its method 6).
class IApplication : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(600) };
    virtual PMString GetApplicationName() const = 0;
    // The version text, such as "19.0".
    virtual PMString GetVersionString() const = 0;
    // The status-text service; null when the application has none.
    virtual IStatusText* GetStatusText() = 0;
    // 4: a number that changes whenever the application's context does (the stand-in's never
    // does); commands that read streams are given it.
    virtual uint32 GetContextStamp() const = 0;
    // The application's build number as text, such as "1".
    virtual PMString GetBuildString() const = 0;
    // The name of the user at the machine, a setting of the session: empty unless set.
    virtual PMString GetUserName() const = 0;
};

// The operating system's version (269, on the session): its major version (3) and a second
// number whose tens are the minor version and whose units the patch level (4).
class ISystemInfo : public IPMUnknown {
public:
    enum { kDefaultIID = 269 };
    virtual int32 GetMajorVersion() const = 0;
    virtual int32 GetMinorAndPatchVersion() const = 0;
};

// The application of the execution context's session (not referenced for the caller: the
// session keeps it); null when there is none.
IApplication* GetExecutionContextApplication();

namespace host {
constexpr ClassID kApplicationBoss = HostClass(600);
// Sets the user's name that the application gives (an empty name: none).
void SetUserName(const PMString& name);
}  // namespace host

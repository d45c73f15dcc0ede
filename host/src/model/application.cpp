/*
 * Answers the application, status text and system information interfaces from one process-wide
 * state, so what a test sets shows through whichever object is queried. The queried objects are
 * thin readers of that state and can come and go with the session. Registration describes the
 * application's class and adds the system information to the session's class. The test functions
 * write the state directly, and the reset puts its starting values back.
 */
#include "host/application.h"

#include <string>
#include <vector>

#include "host/object_model.h"
#include "host/session.h"
#include "host/testing/progress.h"
#include "host/testing/recorders.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace {

class StatusText final : public IStatusText {
public:
    int32 GetActiveTaskCount() const override { return fActiveTasks; }
    // The text is kept only while a recording runs; otherwise the call has no effect, so the log
    // doesn't grow outside one.
    void SetStatusText(const PMString& text) override {
        if (host::testing::IsRecording())
            fLog.push_back(text.GetUTF8String());
    }
    // A clear is logged as an empty string, which keeps its place in order among the texts that
    // were set.
    void ClearStatusText() override {
        if (host::testing::IsRecording())
            fLog.emplace_back();
    }
    void SetStatusState(int16 state) override { fState = state; }
    int16 GetStatusState() const override { return fState; }

    int32 fActiveTasks = 0;
    std::vector<std::string> fLog;
    int16 fState = 0;
};

// What the application is as tests set it; it outlives the session, which the reset between
// tests ends.
struct ApplicationState {
    std::string fVersion = "19.0";
    std::string fBuild = "1";
    // The operating system's version: 10.15.7 unless a test sets another.
    int32 fSystemMajor = 10;
    // Minor and patch version run together in one number: 15 and 7 make 157.
    int32 fSystemMinorAndPatch = 157;
    PMString fUserName;
    StatusText fStatusText;
    bool fPresent = true;
};

// Built on first use, so it is ready even for a caller that runs during static initialization.
// Every caller gets the same object.
ApplicationState& TheApplication() {
    static ApplicationState application;
    return application;
}

class Application final : public CPMUnknown<IApplication> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetApplicationName() const override { return PMString("InDesign"); }
    PMString GetVersionString() const override { return PMString(TheApplication().fVersion.c_str()); }
    // The status text lives in the static state rather than in this object, so the pointer
    // outlasts the application object it was asked from.
    IStatusText* GetStatusText() override { return &TheApplication().fStatusText; }
    uint32 GetContextStamp() const override { return 1; }
    PMString GetBuildString() const override { return PMString(TheApplication().fBuild.c_str()); }
    PMString GetUserName() const override { return TheApplication().fUserName; }
};

// The stand-in answers one fixed system version, 10.15.7 unless a test sets another, so that
// what plug-ins record of it is the same on every machine.
class SystemInfo final : public CPMUnknown<ISystemInfo> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetMajorVersion() const override { return TheApplication().fSystemMajor; }
    int32 GetMinorAndPatchVersion() const override { return TheApplication().fSystemMinorAndPatch; }
};

}  // namespace

// The smart pointer gives its reference back on return, so the caller gets a borrowed pointer that
// it must not release. It stays good only while something else holds the application.
IApplication* GetExecutionContextApplication() {
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    return application.get();
}

namespace host {

bool IsApplicationPresent() { return TheApplication().fPresent; }

void SetUserName(const PMString& name) {
    TheApplication().fUserName = name;
    // Set on the stored copy, so the caller's string keeps its own flag. A user's name is data and
    // must not be looked up as a string key.
    TheApplication().fUserName.SetTranslatable(kFalse);
}

void RegisterApplicationClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kApplicationImpl, &MakeImplementation<Application>},
        {kSystemInfoImpl, &MakeImplementation<SystemInfo>},
    };
    // An add-in puts an interface on a class described elsewhere, here the session's, while the
    // application's class is described whole in the next table.
    static const AddIn kAddIns[] = {
        {kSessionBoss, {{PMIID{ISystemInfo::kDefaultIID}, kSystemInfoImpl}}},
    };
    static const ClassDescription kClasses[] = {
        {kApplicationBoss, ClassID{}, {{PMIID{IApplication::kDefaultIID}, kApplicationImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {

void SetActiveStatusTasks(int32 count) { TheApplication().fStatusText.fActiveTasks = count; }

// Refers to the live log: later status calls add to it and ResetApplication empties it, so a
// caller that needs a lasting record must copy it.
const std::vector<std::string>& StatusTextLog() { return TheApplication().fStatusText.fLog; }

void SetApplicationVersion(const std::string& version) { TheApplication().fVersion = version; }

void SetApplicationPresent(bool present) { TheApplication().fPresent = present; }

void SetApplicationBuild(const std::string& build) { TheApplication().fBuild = build; }

void SetSystemVersion(int32 major, int32 minorAndPatch) {
    TheApplication().fSystemMajor = major;
    TheApplication().fSystemMinorAndPatch = minorAndPatch;
}

// Repeats the initial values given in ApplicationState and StatusText. A field added or a default
// changed there has to be matched here, or one test's setting reaches the next.
void ResetApplication() {
    ApplicationState& application = TheApplication();
    application.fVersion = "19.0";
    application.fBuild = "1";
    application.fSystemMajor = 10;
    application.fSystemMinorAndPatch = 157;
    application.fPresent = true;
    application.fUserName.clear();
    application.fStatusText.fActiveTasks = 0;
    application.fStatusText.fLog.clear();
    application.fStatusText.fState = 0;
}

}  // namespace host::testing

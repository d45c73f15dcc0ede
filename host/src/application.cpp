/*
 * Provides the one application object, built on first use and kept until the program ends. Host
 * code reaches it through GetExecutionContextApplication, while tests change the same object's
 * version, presence and task count and read its status log. ResetApplication undoes those changes
 * between tests.
 */
#include "host/application.h"

#include <string>
#include <vector>

#include "host/testing/progress.h"

namespace {

class StatusText final : public IStatusText {
public:
    int32 GetActiveTaskCount() const override { return fActiveTasks; }
    void SetStatusText(const PMString& text) override { fLog.push_back(text.GetUTF8String()); }
    // A clear is logged as an empty string, so tests can see where it fell among the texts.
    void ClearStatusText() override { fLog.emplace_back(); }
    void SetStatusState(int16 state) override { fState = state; }
    int16 GetStatusState() const override { return fState; }

    int32 fActiveTasks = 0;
    std::vector<std::string> fLog;
    int16 fState = 0;
};

class Application final : public IApplication {
public:
    PMString GetApplicationName() const override { return PMString("InDesign"); }
    PMString GetVersionString() const override { return PMString(fVersion.c_str()); }
    IStatusText* GetStatusText() override { return &fStatusText; }
    uint32 GetContextStamp() const override { return 1; }

    std::string fVersion = "19.0";
    StatusText fStatusText;
    bool fPresent = true;
};

Application& TheApplication() {
    static Application application;
    return application;
}

}  // namespace

IApplication* GetExecutionContextApplication() {
    return TheApplication().fPresent ? &TheApplication() : nullptr;
}

namespace host::testing {

void SetActiveStatusTasks(int32 count) { TheApplication().fStatusText.fActiveTasks = count; }

// The live log, not a copy: later texts appear in it and ResetApplication empties it.
const std::vector<std::string>& StatusTextLog() { return TheApplication().fStatusText.fLog; }

void SetApplicationVersion(const std::string& version) { TheApplication().fVersion = version; }

void SetApplicationPresent(bool present) { TheApplication().fPresent = present; }

// Repeats the defaults of the member initialisers, so a changed default or a new field has to be
// entered here too.
void ResetApplication() {
    Application& application = TheApplication();
    application.fVersion = "19.0";
    application.fPresent = true;
    application.fStatusText.fActiveTasks = 0;
    application.fStatusText.fLog.clear();
    application.fStatusText.fState = 0;
}

}  // namespace host::testing

#include "host/stand_in.h"

#include "host/document.h"
#include "host/idle_scheduler.h"
#include "host/startup_services.h"
#include "host/testing/command_journal.h"
#include "host/testing/recorders.h"
#include "host/testing/selection.h"
#include "host/testing/view_log.h"
#include "host_lifecycle.h"

namespace host {

void KeepRecords(bool on) {
    testing::CommandJournal().SetDetails(on);
    testing::SetRecording(on);
}

void ShutDown() {
    // Start-up services hear of the end before the first plug-in unloads.
    RunShutdownServices();
    ClearScheduledCommands();
    ResetBackgroundComposition();
    ResetHyperlinks();
    ResetICMLExport();
    ResetICMLImport();
    CloseOpenSequences();
    CloseAllDocuments();
    testing::ResetSelection();
    testing::ResetViews();
    // Plug-ins unload while the session stands, as they unload from a running host: what they
    // attached to it, they detach.
    IdleScheduler::Reset();
    UnloadPlugIns();
    ShutDownSession();
    ReleaseUtilsBoss();
    ResetServices();
    ResetScriptEngine();
}

}  // namespace host

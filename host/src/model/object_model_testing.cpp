// The object model's test hooks; their state lives in the host library.

#include "host/document.h"
#include "host/error_utils.h"
#include "host/stand_in.h"
#include "host/testing/command_journal.h"
#include "host/testing/global_error_log.h"
#include "host/testing/object_model.h"
#include "host_lifecycle.h"
#include "object_model_state.h"

namespace host::testing {

int64 LiveBossCount() { return host::LiveBossCount(); }

int64 InstantiationCount() { return host::InstantiationCount(); }

// Does nothing when the reference has no database or the database finds no object for the UID.
void SetHasInterface(const UIDRef& ref, PMIID iid, bool on) {
    if (Boss* boss = ref.GetDataBase() ? ref.GetDataBase()->FindBoss(ref.GetUID()) : nullptr)
        boss->SetHasInterface(iid, on);
}

void ReplaceUtility(PMIID iid, ImplementationID impl) { host::ReplaceUtility(iid, impl); }

void ResetObjectModel() {
    // Comes first, while registrations added by tests and plug-ins are still in the registry; the
    // next call withdraws them and keeps the host's own.
    ShutDown();
    host::ResetObjectModel();
    CommandJournal().Clear();
    CommandJournal().SetDetails(true);
    ClearFaults();
    ResetGlobalError();
}

}  // namespace host::testing

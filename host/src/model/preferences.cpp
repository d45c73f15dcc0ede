/*
 * Looks up a preferences interface on a workspace object, either the given context's or the
 * session's. Without a context, or without a database behind the workspace, the answer is null.
 */
#include "host/preferences.h"

#include "host/database.h"
#include "host/session.h"
#include "host/uid_ref.h"

namespace {

IPMUnknown* QueryOn(const UIDRef& workspace, PMIID iid) {
    IDataBase* db = workspace.GetDataBase();
    return db ? db->Instantiate(workspace.GetUID(), iid) : nullptr;
}

}  // namespace

IPMUnknown* QueryPreferences(PMIID iid, const IActiveContext* context) {
    return context ? QueryOn(context->GetContextWorkspace(), iid) : nullptr;
}

IPMUnknown* QuerySessionPreferences(PMIID iid) {
    return QueryOn(GetExecutionContextSession()->GetWorkspace(), iid);
}

#include "docmodel/status_state_guard.h"

#include "host/active_context.h"
#include "host/session.h"

namespace {
IActiveContext* ActiveContext() {
    ISession* session = GetExecutionContextSession();
    return session ? session->GetActiveContext() : nullptr;
}
}  // namespace

void StatusStateGuard::Begin() {
    End();
    IActiveContext* context = ActiveContext();
    state = context ? static_cast<IStatusState*>(context->QueryInterface(PMIID{IStatusState::kDefaultIID}))
                    : nullptr;
    if (!state)
        return;
    savedState = state->GetState();
    state->SetState(1);
}

void StatusStateGuard::End() {
    if (!state)
        return;
    state->SetState(savedState);
    state->Release();
    state = nullptr;
}

void SetContextStamp(ContextStamp& record, IPMUnknown* object) {
    IActiveContext* context = ActiveContext();
    record.object = object;
    record.stamp = context ? context->GetContextStamp() : 0;
}

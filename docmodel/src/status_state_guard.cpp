/*
 * Begin saves the application's status state and sets it to 1, and End restores it;
 * SetContextStamp records an object with the current context stamp, or 0 without an application.
 */
#include "docmodel/status_state_guard.h"

#include "host/application.h"

namespace {
IStatusText* StatusText() {
    IApplication* application = GetExecutionContextApplication();
    return application ? application->GetStatusText() : nullptr;
}
}  // namespace

void StatusStateGuard::Begin() {
    // Without this, a second Begin would save the 1 set by the first.
    End();
    state = StatusText();
    if (!state)
        return;
    savedState = state->GetStatusState();
    state->SetStatusState(1);
}

void StatusStateGuard::End() {
    if (!state)
        return;
    state->SetStatusState(savedState);
    state = nullptr;
}

void SetContextStamp(ContextStamp& record, IPMUnknown* object) {
    const IApplication* application = GetExecutionContextApplication();
    record.object = object;
    record.stamp = application ? application->GetContextStamp() : 0;
}

/*
 * Answers alerts without a dialog: each one is recorded for tests, passed to an optional echo
 * callback and answered at once with button 1, OK.
 */
#include "host/alerts.h"

#include <mutex>

#include "host/stand_in.h"
#include "host/testing/alerts.h"

namespace {

std::mutex gAlertsMutex;
std::vector<host::testing::RecordedAlert> gAlerts;
host::AlertEcho gEcho = nullptr;

int16 ShowOKAlert(host::testing::AlertKind kind, const PMString& message) {
    constexpr int16 kOKButton = 1;
    host::testing::RecordedAlert alert{
        kind, message.GetUTF8String(), message.GetTranslatable() != kFalse, {"OK"}, kOKButton};
    // Runs before the lock is taken, so an echo may read or clear the record without deadlocking,
    // and before the move below takes alert.text away.
    if (gEcho)
        gEcho(kind == host::testing::AlertKind::kWarning, alert.text);
    std::lock_guard lock(gAlertsMutex);
    gAlerts.push_back(std::move(alert));
    return kOKButton;
}

}  // namespace

int16 CAlert::ErrorAlert(const PMString& message) {
    return ShowOKAlert(host::testing::AlertKind::kError, message);
}

int16 CAlert::WarningAlert(const PMString& message) {
    return ShowOKAlert(host::testing::AlertKind::kWarning, message);
}

namespace host::testing {

std::vector<RecordedAlert> RecordedAlerts() {
    std::lock_guard lock(gAlertsMutex);
    // Copied under the lock, so the caller's list is unaffected by later alerts or a clear.
    return gAlerts;
}

void ClearRecordedAlerts() {
    std::lock_guard lock(gAlertsMutex);
    gAlerts.clear();
}

}  // namespace host::testing

namespace host {

void SetAlertEcho(AlertEcho echo) { gEcho = echo; }

}  // namespace host

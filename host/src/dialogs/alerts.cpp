/*
 * Answers alerts without showing a window. Each CAlert call turns its arguments into a record, and
 * Show passes that to the echo and the open dialogs, asks the scripted user for a button, and
 * keeps the record with the answer. Tests read the records back and can set or clear the alerts
 * not to be shown again. One mutex guards both the records and that set.
 */
#include "host/alerts.h"

#include <mutex>
#include <set>

#include "dialog_state.h"
#include "host/object_model.h"
#include "host/scripted_user.h"
#include "host/stand_in.h"
#include "host/testing/alerts.h"
#include "host/utils_boss.h"
#include "model/host_impl_ids.h"

namespace {

std::mutex gAlertsMutex;
std::vector<host::testing::RecordedAlert> gAlerts;
// IDs in here make WarningAlertWithDontShowAgain return at once and WillAlertShow answer 0.
std::set<int32> gDontShowAgain;
host::AlertEcho gEcho = nullptr;

// Fills in what alerts have in common, with one OK button as default; callers replace the buttons
// where they have their own.
host::testing::RecordedAlert MakeRecord(host::testing::AlertKind kind, const PMString& message) {
    std::string key = message.GetKey();
    // A translatable message without a key is known by its own text, so the key stays empty only
    // for untranslatable messages without one.
    if (key.empty() && message.GetTranslatable())
        key = message.GetUTF8String();
    return {kind, message.GetUTF8String(), message.GetTranslatable() != kFalse, {"OK"}, 1, std::move(key)};
}

// The scripted user's answer when it has one: a button the alert has, perhaps with its "don't
// show again" ticked. Else the alert's default button.
int16 Answer(const host::testing::RecordedAlert& alert) {
    host::IScriptedUser* user = host::GetScriptedUser();
    if (!user)
        return alert.defaultButton;
    // The user is handed the text in place of an empty key, so a script has something to match
    // either way.
    const host::AlertRecord record{alert.key.empty() ? alert.text : alert.key,
                                   alert.text,
                                   alert.buttons,
                                   alert.defaultButton,
                                   alert.cancelButton,
                                   alert.alertID};
    const host::AlertAnswer answer = user->OnAlert(record);
    // Buttons count from 1. With two buttons an answer of 0 or 3 is out of range and falls back to
    // the cancel button, or to the default when there is none (0).
    if (answer.button < 1 || answer.button > static_cast<int32>(alert.buttons.size()))
        return alert.cancelButton != 0 ? alert.cancelButton : alert.defaultButton;
    // An ID of 0 stands for an alert without one, so there is nothing to remember it by.
    if (answer.dontShowAgain && alert.alertID != 0)
        host::testing::SetDontShowAgain(alert.alertID, true);
    return answer.button;
}

// Takes the record by value, since the answer is written into it before it is stored.
int16 Show(host::testing::RecordedAlert alert) {
    // The echo and the dialogs come before the answer, so they have the alert even while the
    // scripted user is still deciding.
    if (gEcho)
        gEcho(alert.kind == host::testing::AlertKind::kWarning, alert.text);
    host::NoteAlertForOpenDialogs(alert.text);
    const int16 answer = Answer(alert);
    alert.answer = answer;
    // Locked only after Answer, which may call SetDontShowAgain: that takes the same mutex, and a
    // std::mutex locked twice by one thread can hang it.
    std::lock_guard lock(gAlertsMutex);
    gAlerts.push_back(std::move(alert));
    return answer;
}

}  // namespace

int16 CAlert::ErrorAlert(const PMString& message) {
    return Show(MakeRecord(host::testing::AlertKind::kError, message));
}

int16 CAlert::WarningAlert(const PMString& message) {
    return Show(MakeRecord(host::testing::AlertKind::kWarning, message));
}

int16 CAlert::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                         const PMString& button3, int16 defaultButton, int16 cancelButton) {
    host::testing::RecordedAlert alert = MakeRecord(host::testing::AlertKind::kModal, message);
    alert.buttons.clear();
    for (const PMString* button : {&button1, &button2, &button3}) {
        // The first empty label ends the list, so labels Yes, empty, No give a single button, Yes.
        if (button->IsEmpty())
            break;
        alert.buttons.push_back(button->GetUTF8String());
    }
    const auto count = static_cast<int16>(alert.buttons.size());
    // Numbers outside the buttons kept are replaced: the default becomes 1, and the cancel button
    // 0, meaning none. With two buttons, a cancel button of 3 becomes 0.
    alert.defaultButton = defaultButton >= 1 && defaultButton <= count ? defaultButton : 1;
    alert.cancelButton = cancelButton >= 1 && cancelButton <= count ? cancelButton : 0;
    return Show(std::move(alert));
}

int16 CAlert::WarningAlertWithDontShowAgain(const PMString& message, int32 alertID, int32, int32,
                                            const PMString&, const PMString& button1, const PMString& button2,
                                            int32) {
    // A silenced alert counts as answered with its first button, and is neither echoed nor
    // recorded.
    if (host::testing::GetDontShowAgain(alertID))
        return 1;
    host::testing::RecordedAlert alert = MakeRecord(host::testing::AlertKind::kWarning, message);
    alert.alertID = alertID;
    // Without a first label the OK button from MakeRecord stays, and the second label is not
    // looked at.
    if (!button1.IsEmpty()) {
        alert.buttons.clear();
        // Copies, because Translate below changes the string and the parameters are const.
        for (PMString button : {button1, button2}) {
            if (button.IsEmpty())
                break;
            button.Translate();
            alert.buttons.push_back(button.GetUTF8String());
        }
    }
    return Show(std::move(alert));
}

namespace {

class AlertUtils final : public CPMUnknown<IAlertUtils> {
public:
    using CPMUnknown::CPMUnknown;
    int32 WillAlertShow(int32 alertID) const override {
        // Reads the same set as WarningAlertWithDontShowAgain, so the two agree on whether an
        // alert appears.
        return host::testing::GetDontShowAgain(alertID) ? 0 : 1;
    }
};

}  // namespace

namespace host {

void RegisterAlertClasses() {
    static const ImplementationInfo kImplementations[] = {{kAlertUtilsImpl, &MakeImplementation<AlertUtils>}};
    // Adds IAlertUtils to the existing kUtilsBoss instead of making a class of its own.
    static const AddIn kAddIns[] = {{kUtilsBoss, {{PMIID{IAlertUtils::kDefaultIID}, kAlertUtilsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host

namespace host::testing {

// Returns a copy made under the lock, so a caller can walk it while further alerts are recorded.
std::vector<RecordedAlert> RecordedAlerts() {
    std::lock_guard lock(gAlertsMutex);
    return gAlerts;
}

void ClearRecordedAlerts() {
    std::lock_guard lock(gAlertsMutex);
    gAlerts.clear();
    // The silenced IDs go too, so that one test's choice does not hide alerts from the next.
    gDontShowAgain.clear();
}

void SetDontShowAgain(int32 alertID, bool dontShow) {
    std::lock_guard lock(gAlertsMutex);
    if (dontShow)
        gDontShowAgain.insert(alertID);
    else
        gDontShowAgain.erase(alertID);
}

bool GetDontShowAgain(int32 alertID) {
    std::lock_guard lock(gAlertsMutex);
    return gDontShowAgain.count(alertID) != 0;
}

}  // namespace host::testing

namespace host {

// Null turns the echo off.
void SetAlertEcho(AlertEcho echo) { gEcho = echo; }

}  // namespace host

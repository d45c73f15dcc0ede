#pragma once
// What the alert recorder kept: every alert shown since the test began.

#include <string>
#include <vector>

#include "host/ids.h"

namespace host::testing {

enum class AlertKind { kError, kWarning, kModal };

struct RecordedAlert {
    AlertKind kind;
    std::string text;  // UTF-8
    bool translatable;
    std::vector<std::string> buttons;
    int16 answer;  // the button chosen, counted from 1
    // The key the text was translated from (the text itself while it is a key not yet
    // translated); empty for text of no key.
    std::string key = {};
    int16 defaultButton = 1;
    int16 cancelButton = 0;  // 0: none
    int32 alertID = 0;       // a warning that may be turned off; 0 for others
};

std::vector<RecordedAlert> RecordedAlerts();
// Forgets the alerts and every "don't show again" choice.
void ClearRecordedAlerts();
// The user's "don't show again" choice for the alert `alertID`.
void SetDontShowAgain(int32 alertID, bool dontShow);
bool GetDontShowAgain(int32 alertID);

}  // namespace host::testing

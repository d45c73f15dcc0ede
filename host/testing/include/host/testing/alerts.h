#pragma once
// What the alert recorder kept: every alert shown since the test began.

#include <string>
#include <vector>

#include "host/ids.h"

namespace host::testing {

enum class AlertKind { kError, kWarning };

struct RecordedAlert {
    AlertKind kind;
    std::string text;  // UTF-8
    bool translatable;
    std::vector<std::string> buttons;
    int16 answer;  // the button chosen, counted from 1
};

std::vector<RecordedAlert> RecordedAlerts();
void ClearRecordedAlerts();

}  // namespace host::testing

#pragma once
// An alert handler that tests install to read what was posted.

#include <string>
#include <vector>

#include "foundation/alert_handler.h"

// Keeps every message posted while it is installed.
class RecordingAlertHandler final : public CZqAlertHandler {
public:
    RecordingAlertHandler() : fPrevious(SetAlertHandler(this)) {}
    ~RecordingAlertHandler() override { SetAlertHandler(fPrevious); }

    int32 ShowError(const AlertText& text) override;
    int32 ShowWarning(const AlertText& text) override;
    int32 ShowInternalError(const AlertText& routine) override;

    std::vector<std::u16string> errors;
    std::vector<std::u16string> warnings;
    std::vector<std::u16string> internalErrors;

private:
    CZqAlertHandler* fPrevious;
};

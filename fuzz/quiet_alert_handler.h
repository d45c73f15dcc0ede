#pragma once
// The alert handler of the fuzz targets whose inputs post errors and warnings by the thousand:
// it shows nothing and answers every alert with -1.

#include "foundation/alert_handler.h"

class QuietAlertHandler final : public CZqAlertHandler {
public:
    int32 ShowError(const AlertText&) override { return -1; }
    int32 ShowWarning(const AlertText&) override { return -1; }
    int32 ShowInternalError(const AlertText&) override { return -1; }
};

#pragma once
// The host's alert boxes. The stand-in shows nothing: it records every alert, answers with its
// default button, and in the host program also prints the alert on standard error.

#include "host/pm_string.h"

class CAlert {
public:
    // An error alert with one OK button; answers 1.
    static int16 ErrorAlert(const PMString& message);
    // A warning alert with one OK button; answers 1.
    static int16 WarningAlert(const PMString& message);
};

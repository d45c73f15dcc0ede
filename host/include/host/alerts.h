#pragma once
// The host's alert boxes. The stand-in shows nothing: it records every alert, answers with its
// default button, and in the host program also prints the alert on standard error. A warning
// that offers "don't show again" is not shown, and answers its default, once the user turned it
// off (host::testing::SetDontShowAgain stands for that choice).

#include "host/pm_string.h"

class CAlert {
public:
    // An error alert with one OK button; answers 1.
    static int16 ErrorAlert(const PMString& message);
    // A warning alert with one OK button; answers 1.
    static int16 WarningAlert(const PMString& message);
    // A modal alert with up to three buttons (an empty text: no such button), counted from 1;
    // answers the default button's number. `cancelButton` is the one Escape would press.
    static int16 ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                            const PMString& button3, int16 defaultButton, int16 cancelButton);
    // A warning with one OK button and a "don't show again" box, known by `alertID`; the other
    // arguments (the kind of box, the title and two further texts) are recorded only. Answers 1.
    static int16 WarningAlertWithDontShowAgain(const PMString& message, int32 alertID, int32 placement,
                                               int32 kind, const PMString& title, const PMString& detail,
                                               const PMString& help, int32 options);
};

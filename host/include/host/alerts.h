#pragma once
// The host's alert boxes. The stand-in shows nothing: it records every alert, answers with its
// default button, and in the host program also prints the alert on standard error. A warning
// that offers "don't show again" is not shown, and answers its default, once the user turned it
// off (host::testing::SetDontShowAgain stands for that choice).

#include "host/pm_string.h"
#include "host/pm_unknown.h"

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
    // A warning with a "don't show again" box, known by `alertID`. Its buttons are `button1` and
    // `button2`, each translated, when they are not empty (an empty first one: a single OK
    // button); button 1 is the default. The placement, kind, title and options are the host's
    // and not used. Answers the button chosen; 1 without showing anything once the user turned
    // the warning off.
    static int16 WarningAlertWithDontShowAgain(const PMString& message, int32 alertID, int32 placement,
                                               int32 kind, const PMString& title, const PMString& button1,
                                               const PMString& button2, int32 options);
};

// The alert utility on the utilities object (0x16427).
class IAlertUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 0x16427 };
    // 1: the warning known by `alertID` would be shown; 0: its user ticked "don't show again".
    virtual int32 WillAlertShow(int32 alertID) const = 0;
};

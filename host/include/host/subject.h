#pragma once
// Subjects: objects whose changes their observers hear of. Stories (their text models), text
// focuses and selection managers are subjects.

#include "host/pm_unknown.h"

class ISubject : public IPMUnknown {
public:
    enum { kDefaultIID = 281 };
    // 8: while suspended, the subject's observers hear nothing of its changes.
    virtual void SuspendObservers(bool16 suspend) = 0;
    virtual bool16 AreObserversSuspended() const = 0;
};

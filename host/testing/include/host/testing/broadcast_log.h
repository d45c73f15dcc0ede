#pragma once
// Every change sent to a subject, in order: which object's subject, the change, the protocol,
// the class of the object that made it, and how many observers were told.

#include <vector>

#include "host/ids.h"
#include "host/uid_ref.h"

namespace host::testing {

struct Broadcast {
    UIDRef subject;  // the subject's object (no UID for objects without one)
    ClassID subjectClass;
    ClassID change;
    PMIID protocol;
    ClassID changedByClass;  // ClassID{} when no object made the change
    int32 observersTold = 0;
    bool suspended = false;  // the subject's observers were suspended: none was told
};

const std::vector<Broadcast>& BroadcastLog();
void ClearBroadcastLog();

}  // namespace host::testing

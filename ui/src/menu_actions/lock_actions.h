#pragma once
// The menu's rows for the document's prototype as a whole: lock or unlock it, show or hide its
// badge, and save a copy of the document with the prototype locked. Each reaches the core's
// facade; without one (no core) the rows stay as the host has them and do nothing.

#include "host/actions.h"

// When row `n` of the list is one of these, sets its state and menu text from the context's
// document and answers true.
bool UpdateLockActionState(IActiveContext* context, ActionStateList& list, int32 n);
// Carries the action out when it is one of these, and answers true.
bool DoLockAction(IActiveContext* context, ActionID action);

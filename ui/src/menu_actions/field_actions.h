#pragma once
// The menu's rows that type a character into one of the two text fields of the host panel they
// are chosen from: the characters of kInsertCharacters, or U+FFFD.

#include "host/actions.h"

// Carries the action out when it is one of these, and answers true. `widget` is the widget the
// host passed with the action; without one the action does nothing.
bool DoFieldAction(ActionID action, IPMUnknown* widget);

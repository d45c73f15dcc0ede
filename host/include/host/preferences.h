#pragma once
// Preferences that plug-ins keep on workspaces: the active context's (the front document's
// workspace, else the session's) and the session's own.

#include "host/pm_unknown.h"

class IActiveContext;

// The interface on the context's workspace, referenced; null without a context or when the
// workspace lacks it.
IPMUnknown* QueryPreferences(PMIID iid, const IActiveContext* context);
// The interface on the session workspace, referenced; null when it lacks it.
IPMUnknown* QuerySessionPreferences(PMIID iid);

#pragma once
// The user-interface plug-in's object. It loads only beside a core plug-in of its own version:
// every call into the core goes through the host's object model by interface ID, and the two
// plug-ins must agree on those interfaces.

#include "host/plug_in.h"

class CorvelUIPlugIn : public PlugIn {
public:
    CorvelUIPlugIn();
    // Refuses, after an error alert and with nothing left registered, when the session's plug-in
    // list answers no version for the core or one other than this plug-in's.
    bool16 Load(ISession* session) override;
    void Unload() override;
};

// The text of the alert that refuses the plug-in.
extern const char kCorvelUIVersionMismatchText[];

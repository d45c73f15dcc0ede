#pragma once
// The core plug-in's object: one per process, built when the plug-in's code is loaded. The
// host reaches it through GetPlugIn (host/plug_in.h).

#include "host/plug_in.h"

class CorvelPlugIn : public PlugIn {
public:
    // Registers the XPress Tags reader with the document model.
    CorvelPlugIn();
    // Refuses a host whose locale setting has flag 0x400; also starts the marks' stamp counter
    // again and attaches the document-list observer when the session has one.
    bool16 Load(ISession* session) override;
    // Also lets the resource map go and cleans libcurl up when a download initialised it.
    void Unload() override;
};

#pragma once
// The base of every plug-in object. The host finds a plug-in's object through the plug-in's one
// export, GetPlugIn, and loads it: loading registers what the plug-in brings (so far its
// compiled resources), unloading withdraws it.

#include <span>

#include "host/ids.h"
#include "host/resources.h"

class ISession;

struct PluginDescription {
    std::span<const CompiledResource> resources;
};

class PlugIn {
public:
    PlugIn(const PlugIn&) = delete;
    PlugIn& operator=(const PlugIn&) = delete;
    virtual ~PlugIn();

    // False when a plug-in of the same ID is loaded already.
    virtual bool16 Load(ISession* session);
    // Nothing for a plug-in that is not loaded.
    virtual void Unload();

    PluginID GetPluginID() const { return fID; }
    bool16 IsLoaded() const { return fLoaded ? kTrue : kFalse; }

protected:
    PlugIn(PluginID id, const PluginDescription& description);

private:
    PluginID fID;
    PluginDescription fDescription;
    bool fLoaded = false;
};

// The one export of each plug-in: its single global plug-in object.
extern "C" PlugIn* GetPlugIn();

#pragma once
// Error-string services: a plug-in registers a provider of kErrorStringService whose
// IErrorStringService answers the texts of the codes of its ID block. ErrorUtils asks it for
// those codes before it looks in the plug-in's error-string tables.

#include "host/boss.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

constexpr ServiceID kErrorStringService{host::HostIID(1600)};

class IErrorStringService : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(1600) };
    // The plug-in whose block of codes (the 256 numbers its ID starts) the service answers.
    virtual PluginID GetServicePluginID() const = 0;
    // The text of the code; empty when the service has none. `context` is the host's and not
    // used by the stand-in.
    virtual PMString GetUserErrorString(ErrorCode code, int32 context) = 0;
    virtual bool16 HasUserErrorString(ErrorCode code) = 0;
};

// The service over one error-string table ('ERRS') of the plug-in's resources.
class CErrorStringService : public CPMUnknown<IErrorStringService> {
public:
    CErrorStringService(Boss* boss, PluginID plugin, int16 tableID)
        : CPMUnknown(boss), fPlugIn(plugin), fTableID(tableID) {}
    PluginID GetServicePluginID() const override { return fPlugIn; }
    // The table's text, translatable; empty when the table has none or the plug-in is not
    // loaded.
    PMString GetUserErrorString(ErrorCode code, int32 context) override;
    // Whether the table has a text for the code, whatever GetUserErrorString would answer.
    bool16 HasUserErrorString(ErrorCode code) override;

protected:
    PMString GetTableText(ErrorCode code) const;

private:
    PluginID fPlugIn;
    int16 fTableID;
};

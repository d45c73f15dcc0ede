#pragma once
// Persistent data that names one object of the same database by UID: plug-ins put it on their
// objects (a workspace naming a story, say) and derive their implementation from
// CPersistUIDRefData, which holds, stores and marks the UID dirty.

#include "host/boss.h"
#include "host/host_ids.h"
#include "host/pm_stream.h"

class IPersistUIDData : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(1800) };
    // 3: names `uid` (kInvalidUID: nothing); a change marks the data dirty first.
    virtual void Set(UID uid) = 0;
    // 4: the UID named, kInvalidUID when none.
    virtual UID GetUID() const = 0;
    // The UID with the database of the object that holds the data.
    virtual UIDRef GetRef() const = 0;
};

class CPersistUIDRefData : public CPMUnknown<IPersistUIDData> {
public:
    explicit CPersistUIDRefData(Boss* boss) : CPMUnknown(boss) {}
    virtual ~CPersistUIDRefData() = default;

    void Set(UID uid) override;
    UID GetUID() const override { return fUID; }
    UIDRef GetRef() const override;

    // Its format version, then the UID.
    void ReadWrite(IPMStream* stream, ImplementationID impl);

private:
    UID fUID = kInvalidUID;
};

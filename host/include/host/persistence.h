#pragma once
// Persistent data: an object's persistent implementations read and write their data through
// one routine, ReadWrite(IPMStream*, ImplementationID), that starts with their own int16
// version. Every object answers 304 and 306.

#include "host/pm_stream.h"
#include "host/pm_unknown.h"

class IPMPersist : public IPMUnknown {
public:
    enum { kDefaultIID = 304 };
    // 14: reads the data of the object's implementation `impl`; false when it has no such
    // persistent implementation or the data runs past the stream's end.
    virtual bool16 ReadImplementation(IPMStream* stream, ImplementationID impl, int32 flags) = 0;
    // 16: writes the implementation's ID (32 bits), then its data; false for an implementation
    // that is not the object's or keeps no data.
    virtual bool16 WriteImplementation(IPMStream* stream, ImplementationID impl) = 0;
};

class IImplementationIDs : public IPMUnknown {
public:
    enum { kDefaultIID = 306 };
    // 4: the implementation behind the object's interface `iid`; ImplementationID{} for none.
    virtual ImplementationID GetImplementationID(PMIID iid) const = 0;
    // The object's database and UID (no database and UID 0 for an object outside one).
    virtual UIDRef GetObjectRef() const = 0;
    // The object's class.
    virtual ClassID GetObjectClass() const = 0;
};

namespace host {
// The database and UID of the object behind an interface; kInvalidUIDRef for null.
UIDRef GetUIDRef(const IPMUnknown* object);
// The class of the object behind an interface; ClassID{} for null.
ClassID GetClass(const IPMUnknown* object);
}  // namespace host

// The persistence interfaces every object answers.

#include "host/persistence.h"

#include "host/boss.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"
#include "object_model_state.h"

namespace host {
namespace {

// Moves one implementation's data between this object and a stream, using the readWrite function
// registered for that implementation.
class PMPersist final : public CPMUnknown<IPMPersist> {
public:
    using CPMUnknown::CPMUnknown;

    // Starts at the data and takes the ID from its argument. WriteImplementation puts the ID in
    // front, so a caller reading that back must take the ID off the stream first.
    bool16 ReadImplementation(IPMStream* stream, ImplementationID impl, int32) override {
        if (!stream || !stream->IsReading())
            return kFalse;
        // Called before Transfer, which overwrites the implementation's data.
        GetBoss()->PreDirty(impl);
        return Transfer(stream, impl);
    }

    bool16 WriteImplementation(IPMStream* stream, ImplementationID impl) override {
        // Persistent is asked before anything is written, so an implementation without readWrite
        // leaves no lone ID in the stream.
        if (!stream || !stream->IsWriting() || !Persistent(impl))
            return kFalse;
        auto id = static_cast<uint32>(impl);
        XferUInt32(stream, id);
        return Transfer(stream, impl);
    }

private:
    // Null both for an ID that is not registered and for an implementation that has no data to
    // save.
    const ImplementationInfo* Persistent(ImplementationID impl) const {
        const ImplementationInfo* info = FindImplementation(impl);
        return info && info->readWrite ? info : nullptr;
    }

    // Serves both directions: the same readWrite function is called, and the stream's mode decides
    // which way the bytes go.
    bool16 Transfer(IPMStream* stream, ImplementationID impl) {
        const ImplementationInfo* info = Persistent(impl);
        // Without a registration the object is null too, so the one test below covers both cases.
        InterfacePtr<IPMUnknown> object(info ? GetBoss()->QueryImplementation(impl) : nullptr);
        if (!object)
            return kFalse;
        info->readWrite(object.get(), stream, impl);
        // A read that runs out of bytes gives kFalse, but what was read before that may already be
        // in the object.
        return stream->GetStreamState() == kStreamStateGood ? kTrue : kFalse;
    }
};

class ImplementationIDs final : public CPMUnknown<IImplementationIDs> {
public:
    using CPMUnknown::CPMUnknown;
    ImplementationID GetImplementationID(PMIID iid) const override {
        // An interface the object does not answer gives the zero ID.
        return GetBoss()->HasInterface(iid) ? GetBoss()->GetImplementationID(iid) : ImplementationID{};
    }
    UIDRef GetObjectRef() const override { return UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()); }
    ClassID GetObjectClass() const override { return GetBoss()->GetClass(); }
};

}  // namespace

// Asks the object through IImplementationIDs, so one that does not answer that interface gives
// kInvalidUIDRef; GetClass likewise gives the zero class.
UIDRef GetUIDRef(const IPMUnknown* object) {
    InterfacePtr<IImplementationIDs> ids(object, UseDefaultIID());
    return ids ? ids->GetObjectRef() : kInvalidUIDRef;
}

ClassID GetClass(const IPMUnknown* object) {
    InterfacePtr<IImplementationIDs> ids(object, UseDefaultIID());
    return ids ? ids->GetObjectClass() : ClassID{};
}

void RegisterPersistenceClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kPMPersistImpl, &MakeImplementation<PMPersist>},
        {kImplementationIDsImpl, &MakeImplementation<ImplementationIDs>},
    };
    RegisterImplementations(kImplementations);
}

}  // namespace host

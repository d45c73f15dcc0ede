// Attribute lists in persistent data: a count, then each attribute's class and value bytes.

#include "attribute_xfer.h"

#include <string>

#include "host/object_model.h"
#include "host/stream_xfer.h"

namespace host {

// Carries a list of overrides to or from a stream, with one code path for both directions. Writing
// takes each object's class and value bytes from the list; reading creates an object of the stored
// class, hands it the bytes and applies it. Overrides already in the list stay unless the stream
// brings the same class.
bool XferAttributeList(IPMStream* stream, AttributeBossList& overrides) {
    // Each override is at least its class and its byte count.
    int32 count = overrides.CountBossesWithData();
    if (!XferCount(stream, count, 2 * sizeof(int32)))
        return false;
    for (int32 n = 0; n < count; ++n) {
        uint32 cls = 0;
        std::string bytes;
        if (stream->IsWriting()) {
            cls = static_cast<uint32>(overrides.GetClassN(n));
            InterfacePtr<IAttributeIdentity> attribute(static_cast<IAttributeIdentity*>(
                overrides.QueryBossN(n, PMIID{IAttributeIdentity::kDefaultIID})));
            bytes = attribute->GetValueBytes();
        }
        XferUInt32(stream, cls);
        std::u16string units(bytes.begin(), bytes.end());
        XferUnits(stream, units);
        if (stream->IsWriting())
            continue;
        InterfacePtr<IAttributeIdentity> attribute(static_cast<IAttributeIdentity*>(
            CreateObject(ClassID{cls}, PMIID{IAttributeIdentity::kDefaultIID})));
        if (!attribute)
            return false;
        bytes.clear();
        // A byte above 0x7F may have been widened with its sign, 0x80 to 0xFF80; keeping the low
        // eight bits gives 0x80 back.
        for (char16_t unit : units)
            bytes.push_back(static_cast<char>(unit));
        attribute->SetValueBytes(bytes);
        overrides.ApplyAttribute(attribute.get());
    }
    return true;
}

}  // namespace host

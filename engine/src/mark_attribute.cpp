#include "mark_attribute.h"

#include "custom_attribute_base.h"
#include "engine_impl_ids.h"
#include "host/clock.h"
#include "host/register_implementation.h"

namespace {

// Tells apart marks stamped within one tick of the clock.
uint16 gStampCounter = 0;

}  // namespace

void ResetMarkStampCounter() { gStampCounter = 0; }

void TAMarkData::Set(int32 kind, const WideString& name) {
    SetUnits(kind, name.GrabUTF16Buffer(), name.Length());
}

void TAMarkData::SetUnits(int32 kind, const UTF16TextChar* units, int32 count) {
    fKind = kind;
    if (kind == 0) {
        fName.clear();
        fStampHigh = 0;
        fStampLow = 0;
        return;
    }
    fName = units && count > 0 ? WideString(units, count) : WideString();
    IDTime now;
    now.CurrentTime();
    const auto time = static_cast<uint64>(now.GetTime());
    fStampHigh = static_cast<uint32>(time >> 32);
    fStampLow = (static_cast<uint32>(time) & 0xFFFF0000u) | gStampCounter++;
}

std::string TAMarkData::GetValueBytes() const {
    AttributeValueBytes bytes;
    bytes.Put(fKind);
    bytes.Put(fStampHigh);
    bytes.Put(fStampLow);
    bytes.PutText(fName);
    return bytes.Bytes();
}

void TAMarkData::SetValueBytes(const std::string& bytes) {
    AttributeValueBytes value(bytes);
    int32 kind = 0;
    uint32 high = 0, low = 0;
    WideString name;
    if (!value.Take(&kind) || !value.Take(&high) || !value.Take(&low) || !value.TakeText(&name))
        return;
    fKind = kind;
    fStampHigh = high;
    fStampLow = low;
    fName = name;
}

REGISTER_IMPLEMENTATION(TAMarkData, kTAMarkDataImpl);
REGISTER_IMPLEMENTATION(CustomAttrReport<ITextAttrMark::kDefaultIID>, kTAMarkReportImpl);
REGISTER_IMPLEMENTATION(CustomAttrIdentity<TAMarkData>, kTAMarkIdentityImpl);

#include "mark_ref_attribute.h"

#include "custom_attribute_base.h"
#include "engine_impl_ids.h"
#include "host/register_implementation.h"

void TAMarkRefData::Set(int32 markChar, bool16 first, bool16 onPage, bool16 optionS, int16 occurrence,
                        bool16 continued, const WideString& name) {
    fMarkChar = markChar;
    fFirst = first ? 1 : 0;
    fOnPage = onPage ? 1 : 0;
    fOptionS = optionS ? 1 : 0;
    fOccurrence = occurrence;
    fContinued = continued ? 1 : 0;
    fName = name;
}

std::string TAMarkRefData::GetValueBytes() const {
    AttributeValueBytes bytes;
    bytes.Put(fMarkChar);
    bytes.Put(fFirst);
    bytes.Put(fOnPage);
    bytes.Put(fOptionS);
    bytes.Put(fContinued);
    bytes.Put(fOccurrence);
    bytes.PutText(fName);
    return bytes.Bytes();
}

void TAMarkRefData::SetValueBytes(const std::string& bytes) {
    AttributeValueBytes value(bytes);
    int32 markChar = 0;
    uint8 first = 0, onPage = 0, optionS = 0, continued = 0;
    int16 occurrence = 0;
    WideString name;
    if (value.Take(&markChar) && value.Take(&first) && value.Take(&onPage) && value.Take(&optionS) &&
        value.Take(&continued) && value.Take(&occurrence) && value.TakeText(&name))
        Set(markChar, first, onPage, optionS, occurrence, continued, name);
}

REGISTER_IMPLEMENTATION(TAMarkRefData, kTAMarkRefDataImpl);
REGISTER_IMPLEMENTATION(CustomAttrReport<ITextAttrMarkRef::kDefaultIID>, kTAMarkRefReportImpl);
REGISTER_IMPLEMENTATION(CustomAttrIdentity<TAMarkRefData>, kTAMarkRefIdentityImpl);

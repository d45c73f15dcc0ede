// The sub-story name attribute (class kTASubStoryBoss): one name, held in the host's
// wide-string attribute value.

#include <string>

#include "custom_attribute_base.h"
#include "engine/custom_text_attributes.h"
#include "engine_impl_ids.h"
#include "host/register_implementation.h"

namespace {

class TASubStoryData final : public CPMUnknown<ITextAttrWideString> {
public:
    using Interface = ITextAttrWideString;
    using CPMUnknown::CPMUnknown;

    const WideString& Get() const override { return fName; }
    void Set(const WideString& name) override { fName = name; }

    std::string GetValueBytes() const {
        AttributeValueBytes bytes;
        bytes.PutText(fName);
        return bytes.Bytes();
    }
    void SetValueBytes(const std::string& bytes) {
        AttributeValueBytes value(bytes);
        WideString name;
        if (value.TakeText(&name))
            fName = name;
    }

private:
    WideString fName;
};

}  // namespace

REGISTER_IMPLEMENTATION(TASubStoryData, kTASubStoryDataImpl);
REGISTER_IMPLEMENTATION(CustomAttrReport<ITextAttrWideString::kDefaultIID>, kTASubStoryReportImpl);
REGISTER_IMPLEMENTATION(CustomAttrIdentity<TASubStoryData>, kTASubStoryIdentityImpl);

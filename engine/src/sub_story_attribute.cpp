// The sub-story name attribute (class kTASubStoryBoss): one name, held in the host's
// wide-string attribute value.

#include <string>
#include <string_view>

#include "corvel_classes.h"
#include "custom_attribute_base.h"
#include "engine_impl_ids.h"
#include "foundation/custom_text_attributes.h"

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

    // The tagged-text form: the name alone, commas and all.
    static constexpr std::u16string_view kLongTag = u"cZqSubStory";
    static constexpr std::u16string_view kShortTag = u"czqss";
    static constexpr ClassID kAttributeClass = kTASubStoryBoss;
    void AppendValueText(std::u16string& text, bool punctuation) const {
        AppendValueField(text, fName.View(), {.commas = false, .punctuation = punctuation});
    }
    // 0, 1 without a value to set, 3 a backslash at the end.
    static int32 ReadValueText(std::u16string_view text, TASubStoryData* value) {
        std::size_t at = 0;
        std::u16string name;
        if (!ReadValueField(text, &at, false, &name))
            return IAttrImportExport::kValueBelowRange;
        if (!value)
            return IAttrImportExport::kValueRefused;
        value->Set(WideString(name));
        return IAttrImportExport::kValueTaken;
    }
    void AppendDescription(PMString* description) const {
        description->Append(PMString("+ Corvel SubStoryName: \""));
        description->Append(PMString(fName.GrabUTF16Buffer(), fName.Length()));
        description->Append(PMString("\""));
    }

private:
    WideString fName;
};

}  // namespace

// The attribute's report and tagged-text form, under the names the host registers them by.
using TASubStoryReport = CustomAttrReport<TASubStoryData>;
using TASubStoryImportExport = CustomAttrImportExport<TASubStoryData>;

std::span<const ImplementationInfo> SubStoryAttributeImplementations() {
    static const auto kImplementations = CustomAttributeImplementations<TASubStoryData>(
        kTASubStoryDataImpl, kTASubStoryReportImpl, kTASubStoryImportExportImpl, kTASubStoryIdentityImpl);
    return kImplementations;
}

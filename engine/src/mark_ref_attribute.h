#pragma once
// The mark-reference attribute's value (class kTAMarkRefBoss).

#include <string>
#include <string_view>

#include "foundation/custom_text_attributes.h"
#include "host/boss.h"

class TextAdornmentRequests;

class TAMarkRefData final : public CPMUnknown<ITextAttrMarkRef> {
public:
    using Interface = ITextAttrMarkRef;
    using CPMUnknown::CPMUnknown;

    void Set(int32 markChar, bool16 first, bool16 onPage, bool16 optionS, int16 occurrence, bool16 continued,
             const WideString& name) override;
    bool16 IsFirst() const override { return fFirst; }
    bool16 IsOnPage() const override { return fOnPage; }
    bool16 IsContinued() const override { return fContinued; }
    bool16 GetOptionS() const override { return fOptionS; }
    int16 GetOccurrence() const override { return fOccurrence; }
    int32 GetMarkChar() const override { return fMarkChar; }
    const WideString& GetName() const override { return fName; }

    std::string GetValueBytes() const;
    void SetValueBytes(const std::string& bytes);

    // The tagged-text form: four fields, always three commas (the kind; the letters f, p, s
    // and c of the flags set; the line limit when not 0; the name). A reference without a kind
    // writes nothing, which resets the attribute.
    static constexpr std::u16string_view kLongTag = u"cZqMarkRef";
    static constexpr std::u16string_view kShortTag = u"czqmr";
    static constexpr ClassID kAttributeClass = kTAMarkRefBoss;
    void AppendValueText(std::u16string& text, bool punctuation) const;
    // 0; 1 without a value to set or without the flags' field; 2 no single kind character or a
    // line limit beyond 16 bits; 3 a backslash at the end, an unknown flag letter, no line
    // limit field or one that is no number.
    static int32 ReadValueText(std::u16string_view text, TAMarkRefData* value);
    void AppendDescription(PMString* description) const;
    // A reference to a mark kind is drawn with brackets.
    void RequestAdornments(TextAdornmentRequests* requests) const;

private:
    uint8 fFirst = 0;
    uint8 fOnPage = 0;
    uint8 fOptionS = 0;
    uint8 fContinued = 0;
    int32 fMarkChar = 0;
    int16 fOccurrence = 0;
    WideString fName;
};

#pragma once
// The mark-reference attribute's value (class kTAMarkRefBoss).

#include <string>

#include "engine/custom_text_attributes.h"
#include "host/boss.h"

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

private:
    uint8 fFirst = 0;
    uint8 fOnPage = 0;
    uint8 fOptionS = 0;
    uint8 fContinued = 0;
    int32 fMarkChar = 0;
    int16 fOccurrence = 0;
    WideString fName;
};

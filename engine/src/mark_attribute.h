#pragma once
// The mark attribute's value (class kTAMarkBoss).

#include <string>

#include "engine/custom_text_attributes.h"
#include "host/boss.h"

class TAMarkData final : public CPMUnknown<ITextAttrMark> {
public:
    using Interface = ITextAttrMark;
    using CPMUnknown::CPMUnknown;

    void Set(int32 kind, const WideString& name) override;
    int32 GetKind() const override { return fKind; }
    const WideString& GetName() const override { return fName; }
    void SetUnits(int32 kind, const UTF16TextChar* units, int32 count) override;
    uint64 GetStamp() const override { return (static_cast<uint64>(fStampHigh) << 32) | fStampLow; }

    std::string GetValueBytes() const;
    void SetValueBytes(const std::string& bytes);

private:
    uint32 fStampHigh = 0;
    uint32 fStampLow = 0;
    int32 fKind = 0;
    WideString fName;
};

// The stamps' running counter starts again at 0; the plug-in does this when it loads.
void ResetMarkStampCounter();

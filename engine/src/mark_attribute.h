#pragma once
// The mark attribute's value (class kTAMarkBoss).

#include <string>
#include <string_view>

#include "foundation/custom_text_attributes.h"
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

    // The tagged-text form: the kind, then a comma and the name when there is one. A kind that
    // no value text can hold (0 among them) writes nothing.
    static constexpr std::u16string_view kLongTag = u"cZqMark";
    static constexpr std::u16string_view kShortTag = u"czqm";
    static constexpr ClassID kAttributeClass = kTAMarkBoss;
    void AppendValueText(std::u16string& text, bool punctuation) const;
    // 0, 1 without a value to set, 2 no single kind character, 3 a backslash at the end.
    static int32 ReadValueText(std::u16string_view text, TAMarkData* value);
    void AppendDescription(PMString* description) const;

private:
    uint32 fStampHigh = 0;
    uint32 fStampLow = 0;
    int32 fKind = 0;
    WideString fName;
};

// The kind's low byte as one character of the host's 8-bit encoding, as the mark and the
// mark reference describe their kind.
PMString EightBitCharacter(int32 code);

// The stamps' running counter starts again at 0; the plug-in does this when it loads.
void ResetMarkStampCounter();

// Anchored-object settings: parsing their letters and applying them to a command.

#include "docmodel/anchored_settings.h"

#include <string_view>

#include "host/command.h"
#include "host/command_data.h"
#include "host/inline_items.h"

namespace {

bool ParseLetter(UTF16TextChar character, std::string_view letters, int32* index) {
    if (character >= u'A' && character <= u'Z')
        character = static_cast<UTF16TextChar>(character - u'A' + u'a');
    const std::size_t at =
        character < 0x80 ? letters.find(static_cast<char>(character)) : std::string_view::npos;
    if (at == std::string_view::npos)
        return false;
    *index = static_cast<int32>(at);
    return true;
}

}  // namespace

bool ParseReferencePointHorizontal(UTF16TextChar character, int32* index) {
    return ParseLetter(character, "rcle", index);
}
bool ParseReferencePointVertical(UTF16TextChar character, int32* index) {
    return ParseLetter(character, "tvb", index);
}
bool ParseAnchorXRelativeTo(UTF16TextChar character, int32* index) {
    return ParseLetter(character, "cfmpa", index);
}
bool ParseAnchorYRelativeTo(UTF16TextChar character, int32* index) {
    return ParseLetter(character, "cfmpbxhaltio", index);
}

void AnchoredObjectSettings::SetInlineOffset(double offset) {
    position = 0;
    onBaseline = 0;
    if (offset != -DBL_MAX)
        yOffset = offset;
}

void AnchoredObjectSettings::Apply(const AnchoredObjectSettings& s, ICommand* command) {
    InterfacePtr<IAnchoredObjectData> data(command, UseDefaultIID());
    if (!data)
        return;
    const AnchoredObjectSettings unset;
    int32 mask = 0;
    auto setInt = [&](int32 value, int32 unsetValue, int32 bit, void (IAnchoredObjectData::*set)(int32)) {
        if (value != unsetValue) {
            (data.get()->*set)(value);
            mask |= bit;
        }
    };
    auto setReal = [&](double value, int32 bit, void (IAnchoredObjectData::*set)(PMReal)) {
        if (value != -DBL_MAX) {
            (data.get()->*set)(value);
            mask |= bit;
        }
    };
    auto setOption = [&](uint8 value, int32 bit, void (IAnchoredObjectData::*set)(bool16)) {
        if (value != 0xFF) {
            (data.get()->*set)(value != 0 ? kTrue : kFalse);
            mask |= bit;
        }
    };
    setInt(s.position, unset.position, kAnchoredPosition, &IAnchoredObjectData::SetPosition);
    setInt(s.objectPointH, unset.objectPointH, kAnchoredObjectPointH, &IAnchoredObjectData::SetObjectPointH);
    setInt(s.objectPointV, unset.objectPointV, kAnchoredObjectPointV, &IAnchoredObjectData::SetObjectPointV);
    setInt(s.anchorPointH, unset.anchorPointH, kAnchoredAnchorPointH, &IAnchoredObjectData::SetAnchorPointH);
    setInt(s.anchorPointV, unset.anchorPointV, kAnchoredAnchorPointV, &IAnchoredObjectData::SetAnchorPointV);
    setInt(s.xRelativeTo, unset.xRelativeTo, kAnchoredXRelativeTo, &IAnchoredObjectData::SetXRelativeTo);
    setInt(s.yRelativeTo, unset.yRelativeTo, kAnchoredYRelativeTo, &IAnchoredObjectData::SetYRelativeTo);
    setReal(s.xOffset, kAnchoredXOffset, &IAnchoredObjectData::SetXOffset);
    setReal(s.yOffset, kAnchoredYOffset, &IAnchoredObjectData::SetYOffset);
    setReal(s.aboveLineSpace, kAnchoredAboveLineSpace, &IAnchoredObjectData::SetAboveLineSpace);
    setOption(s.option1, kAnchoredOption1, &IAnchoredObjectData::SetOption1);
    setOption(s.option2, kAnchoredOption2, &IAnchoredObjectData::SetOption2);
    setOption(s.option3, kAnchoredOption3, &IAnchoredObjectData::SetOption3);
    if (InterfacePtr<IIntData> changes(command, UseDefaultIID()); changes)
        changes->Set(mask);
}

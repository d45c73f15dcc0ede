// Anchored-object settings: parsing their letters and applying them to a command.

#include "docmodel/anchored_settings.h"

#include <cmath>
#include <string_view>

#include "docmodel/page_item_info.h"
#include "foundation/ascii.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/graphic_attributes.h"
#include "host/inline_items.h"
#include "host/object_styles.h"

namespace {

// Offsets closer than this to the style's count as the style's.
constexpr double kOffsetTolerance = 1e-8;

// The anchored settings of the item's object style, when the style controls them.
IAnchoredObjectData* QueryStyleSettings(const ZqPageItem& frame) {
    // Null from here means that no style governs the settings, either because the item has none or
    // because its style leaves the anchored category alone. LoadFromPageItem then records every
    // own value.
    InterfacePtr<IObjectStyle> style(QueryAppliedObjectStyle(frame));
    InterfacePtr<IObjectStyleCategories> categories(style.get(), UseDefaultIID());
    if (!categories || !categories->IsCategoryControlled(host::kAnchoredObjectCategory))
        return nullptr;
    // forget() gives up the pointer's reference without releasing it, so the caller owns the
    // result and has to hold it in an InterfacePtr of its own.
    return InterfacePtr<IAnchoredObjectData>(style.get(), UseDefaultIID()).forget();
}

// The index is the letter's place in `letters`, so the order of that string is the mapping: 'C' in
// "rcle" is lowered to 'c' and gives 1. On failure *index stays as it was.
bool ParseLetter(UTF16TextChar character, std::string_view letters, int32* index) {
    character = ToAsciiLower(character);
    // Units from 0x80 up are turned away before the narrowing cast; otherwise 0x0163 would be cut
    // to 0x63 and pass for 'c'.
    const std::size_t at =
        character < 0x80 ? letters.find(static_cast<char>(character)) : std::string_view::npos;
    if (at == std::string_view::npos)
        return false;
    *index = static_cast<int32>(at);
    return true;
}

}  // namespace

// The letters stand in the order of the stored numbers, r 0, c 1, l 2, e 3, so reordering the
// string changes the meaning of the input.
bool ParseReferencePointHorizontal(UTF16TextChar character, int32* index) {
    return ParseLetter(character, "rcle", index);
}
bool ParseReferencePointVertical(UTF16TextChar character, int32* index) {
    return ParseLetter(character, "tvb", index);
}
bool ParseAnchorXRelativeTo(UTF16TextChar character, int32* index) {
    return ParseLetter(character, "cfmpa", index);
}
// The first four letters match the horizontal list, but later ones do not: 'a' is 4 there and 7
// here, so the two indices cannot be exchanged.
bool ParseAnchorYRelativeTo(UTF16TextChar character, int32* index) {
    return ParseLetter(character, "cfmpbxhaltio", index);
}

void AnchoredObjectSettings::SetInlineOffset(double offset) {
    position = 0;
    onBaseline = 0;
    // -DBL_MAX is the mark for an unset real, the same one Apply tests for. Passing it switches to
    // inline placement and keeps the earlier yOffset.
    if (offset != -DBL_MAX)
        yOffset = offset;
}

// Records only what sets the item apart from its object style. A field equal to the style's keeps
// the value from SetDefaults.
void AnchoredObjectSettings::LoadFromPageItem(AnchoredObjectSettings* settings, const ZqPageItem& item) {
    const ZqInlineItem holder = ZqInlineItem::FromPageItem(item);
    // The defaults go in before the early return, so an item without anchored data does not leave
    // values from an earlier load behind.
    settings->SetDefaults();
    InterfacePtr<IAnchoredObjectData> data(holder.GetRef(), UseDefaultIID());
    if (!holder.HasAnchoredItem() || !data)
        return;
    // `base` holds the reference for the rest of the function; the lambdas below work on the bare
    // pointer taken from it.
    InterfacePtr<IAnchoredObjectData> base(QueryStyleSettings(ZqPageItem::FromInlineItem(holder)));
    const IAnchoredObjectData* own = data.get();
    const IAnchoredObjectData* style = base.get();
    auto readInt = [&](int32 (IAnchoredObjectData::*get)() const, int32* field) {
        if (!style || (own->*get)() != (style->*get)())
            *field = (own->*get)();
    };
    // With a style offset of 12, an own offset of 12.000000001 differs by 1e-9 and is not
    // recorded, while 12.001 is.
    auto readReal = [&](PMReal (*get)(const IAnchoredObjectData*), double* field) {
        if (!style || std::abs(get(own) - get(style)) >= kOffsetTolerance)
            *field = get(own);
    };
    // Both sides are reduced to on or off before they are compared, since two nonzero bool16
    // values may differ and still mean the same. The field gets 0 or 1, never the 0xFF that Apply
    // reads as unset.
    auto readOption = [&](bool16 (IAnchoredObjectData::*get)() const, uint8* field) {
        const bool on = (own->*get)() != 0;
        if (!style || on != ((style->*get)() != 0))
            *field = on ? 1 : 0;
    };
    // The position is taken without comparing it with the style, so it is recorded even where the
    // two agree.
    settings->position = own->GetPosition();
    readInt(&IAnchoredObjectData::GetObjectPointH, &settings->objectPointH);
    readInt(&IAnchoredObjectData::GetObjectPointV, &settings->objectPointV);
    readInt(&IAnchoredObjectData::GetAnchorPointH, &settings->anchorPointH);
    readInt(&IAnchoredObjectData::GetXRelativeTo, &settings->xRelativeTo);
    readInt(&IAnchoredObjectData::GetAnchorPointV, &settings->anchorPointV);
    readInt(&IAnchoredObjectData::GetYRelativeTo, &settings->yRelativeTo);
    readReal([](const IAnchoredObjectData* d) { return d->GetOffset().x; }, &settings->xOffset);
    readReal([](const IAnchoredObjectData* d) { return d->GetOffset().y; }, &settings->yOffset);
    readReal([](const IAnchoredObjectData* d) { return d->GetAboveLineSpace(); }, &settings->aboveLineSpace);
    readOption(&IAnchoredObjectData::GetOption1, &settings->option1);
    readOption(&IAnchoredObjectData::GetOption2, &settings->option2);
    readOption(&IAnchoredObjectData::GetOption3, &settings->option3);
    // This has to follow the reading of the position, because an item on the baseline overrides it
    // with 0.
    settings->onBaseline = 0;
    if (holder.IsOnBaseline()) {
        settings->onBaseline = 1;
        settings->position = 0;
    }
}

// Copies the set fields into the command's data and gathers one bit for each, so the command can
// tell a written value from one that was never given.
void AnchoredObjectSettings::Apply(const AnchoredObjectSettings& s, ICommand* command) {
    InterfacePtr<IAnchoredObjectData> data(command, UseDefaultIID());
    if (!data)
        return;
    // A default-constructed object supplies the unset value of each integer field, so the
    // comparisons below follow the defaults if those change.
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
    // The mask goes in last, when all the setters have added their bits. If xOffset is the only
    // field set, it is kAnchoredXOffset alone; with nothing set it is stored as 0.
    if (InterfacePtr<IIntData> changes(command, UseDefaultIID()); changes)
        changes->Set(mask);
}

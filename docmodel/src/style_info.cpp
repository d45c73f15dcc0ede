/*
 * Loads a style's record and attributes from the document's database and changes them by UID or by
 * style name. Load fills the fields and hands the style, with its own attributes, to the inherited
 * attribute set that the other methods read or change. The paragraph class builds on the character
 * class and adds a character style that goes with it. The setters that take a name share one
 * lookup and change nothing when it yields no style.
 */
#include "docmodel/style_info.h"

// kInvalidUID stands for an ambiguous name as well as for a missing one, so callers cannot tell
// the two apart.
UID ZqCharacterStyleInfo::FindUnambiguous(ZqStyleKind kind, const PMString& name) const {
    const ZqCatalogueLookup& lookup = ZqGetCatalogueLookup();
    return lookup.IsStyleNameUnambiguous(GetDataBase(), kind, name)
               ? lookup.FindStyle(GetDataBase(), kind, name)
               : kInvalidUID;
}

bool ZqCharacterStyleInfo::Load(UID style) {
    ZqStyleRecord record;
    if (style == kInvalidUID || !GetDataBase() ||
        !ZqGetCatalogueLookup().DescribeStyle(GetDataBase(), style, &record)) {
        Clear();
        return false;
    }
    fName = record.name;
    fBasedOn = record.basedOn;
    fNextStyle = record.nextStyle;
    SetStyleAndOverrides(style, &record.ownAttributes);
    return true;
}

void ZqCharacterStyleInfo::Clear() {
    fName.clear();
    fBasedOn = kInvalidUID;
    K2AttributeSetMgr::Clear();
    SetStyleUID(kInvalidUID);
}

bool ZqCharacterStyleInfo::SetBasedOn(const PMString& name) {
    const UID style = FindUnambiguous(fKind, name);
    if (style == kInvalidUID)
        return false;
    fBasedOn = style;
    SetStyleUID(style);
    return true;
}

bool ZqParagraphStyleInfo::Load(UID style) {
    // A character style chosen earlier is forgotten even when the load then fails.
    fCharacterStyle = kInvalidUID;
    return ZqCharacterStyleInfo::Load(style);
}

void ZqParagraphStyleInfo::Clear() {
    ZqCharacterStyleInfo::Clear();
    fCharacterStyle = kInvalidUID;
}

bool ZqParagraphStyleInfo::SetNextStyle(const PMString& name) {
    const UID style = FindUnambiguous(ZqStyleKind::kParagraph, name);
    if (style == kInvalidUID)
        return false;
    fNextStyle = style;
    return true;
}

void ZqParagraphStyleInfo::SetCharacterStyle(UID style) {
    // The UID is kept even without a database; only the merging of attributes below needs one.
    fCharacterStyle = style;
    if (style == kInvalidUID || !GetDataBase())
        return;
    // The resolved attributes go straight into the override list, so they count as overrides on
    // the paragraph style.
    if (AttributeBossList* overrides = GetAgent() ? GetAgent()->GetMutableAttributes() : nullptr)
        ZqGetCatalogueLookup().AddResolvedAttributes(GetDataBase(), style, overrides);
}

bool ZqParagraphStyleInfo::SetCharacterStyleByName(const PMString& name) {
    const UID style = FindUnambiguous(ZqStyleKind::kCharacter, name);
    if (style == kInvalidUID)
        return false;
    SetCharacterStyle(style);
    return true;
}

void ZqParagraphStyleInfo::GetCharacterAttributes(K2AttributeSet* set) const {
    AttributeBossList resolved;
    AttributeBossList characterAttributes;
    if (GetDataBase() && GetStyleUID() != kInvalidUID)
        ZqGetCatalogueLookup().AddResolvedAttributes(GetDataBase(), GetStyleUID(), &resolved);
    for (int32 n = resolved.CountBossesWithData() - 1; n >= 0; --n) {
        InterfacePtr<IPMUnknown> attribute(resolved.QueryBossN(n, PMIID{IAttributeIdentity::kDefaultIID}));
        if (!IsParagraphAttribute(attribute.get()))
            characterAttributes.ApplyAttribute(attribute.get());
    }
    // The character style that goes with the paragraph style.
    ZqParagraphAttributeMgr paragraph(GetDocument());
    paragraph.SetStyleUID(GetStyleUID());
    const UID character = paragraph.GetCharacterStyleForParagraphStyle();
    if (character != kInvalidUID && GetDataBase())
        ZqGetCatalogueLookup().AddResolvedAttributes(GetDataBase(), character, &characterAttributes);
    // No style goes with the set: everything gathered from both styles is held as overrides.
    set->SetStyleAndOverrides(kInvalidUID, &characterAttributes);
}

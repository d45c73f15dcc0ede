/*
 * Keeps the attributes of a piece of text in two parts, paragraph and character, each a style UID
 * plus a list of overrides. Styles are looked up by kind and name through the catalogue, in the
 * part's own database. Flattening turns a part's style into overrides on the default style; the
 * paragraph part has to go first, because the character attributes found in its style are handed
 * on to the character part. Where a reset derives the character style from the paragraph style,
 * the paragraph style must likewise be settled first.
 */
#include "docmodel/text_attribute_mgr.h"

#include "host/object_model.h"

namespace {

const PMString& NormalName() {
    static const PMString name("Normal");
    return name;
}

// The resolved attributes of `style` as a new list.
AttributeBossList ResolvedAttributes(IDataBase* db, UID style) {
    AttributeBossList list;
    // Without a database or a style there is nothing to resolve, and the list stays empty.
    if (db && style != kInvalidUID)
        ZqGetCatalogueLookup().AddResolvedAttributes(db, style, &list);
    return list;
}

// Takes the character attributes out of `list` (walking from the last entry), adding them to
// `characterList` when one is given.
void MoveCharacterAttributes(AttributeBossList& list, AttributeBossList* characterList) {
    // Entries are removed from the list being walked, so the index runs downwards: with entries 0
    // to 4, taking out 3 leaves 0 to 2 where they were.
    for (int32 n = list.CountBossesWithData() - 1; n >= 0; --n) {
        InterfacePtr<IPMUnknown> attribute(list.QueryBossN(n, PMIID{IAttributeIdentity::kDefaultIID}));
        if (IsParagraphAttribute(attribute.get()))
            continue;
        if (characterList)
            characterList->ApplyAttribute(attribute.get());
        list.ClearOverride(list.GetClassN(n));
    }
}

}  // namespace

// An attribute that has no IAttrReport counts as a character attribute here, so
// MoveCharacterAttributes takes it out as well.
bool IsParagraphAttribute(const IPMUnknown* attribute) {
    InterfacePtr<IAttrReport> report(attribute, UseDefaultIID());
    return report && report->IsParagraphAttribute();
}

// Paragraph part.

UID ZqParagraphAttributeMgr::GetDefaultStyle() const {
    return ZqGetCatalogueLookup().GetDefaultStyle(GetDataBase(), ZqStyleKind::kParagraph);
}

UID ZqParagraphAttributeMgr::GetNormalStyle() const {
    const ZqCatalogueLookup& lookup = ZqGetCatalogueLookup();
    const UID normal = lookup.FindStyle(GetDataBase(), ZqStyleKind::kParagraph, NormalName());
    // The second name is tried only when no paragraph style is called "Normal". With neither
    // present the result is kInvalidUID, which SetStyle refuses.
    return normal != kInvalidUID
               ? normal
               : lookup.FindStyle(GetDataBase(), ZqStyleKind::kParagraph, PMString("NormalParagraphStyle"));
}

bool ZqParagraphAttributeMgr::IsStyleNameUnambiguous(const PMString& name) const {
    return ZqGetCatalogueLookup().IsStyleNameUnambiguous(GetDataBase(), ZqStyleKind::kParagraph, name);
}

bool ZqParagraphAttributeMgr::SetStyle(UID style) {
    // A refused UID leaves style and status as they were; the false result lets a caller choose a
    // fallback.
    if (style == kInvalidUID)
        return false;
    SetStyleUID(style);
    SetStatus(kAttributeSetOK);
    return true;
}

bool ZqParagraphAttributeMgr::SetStyleByName(const PMString& name) {
    const UID style = ZqGetCatalogueLookup().FindStyle(GetDataBase(), ZqStyleKind::kParagraph, name);
    return style != kInvalidUID && SetStyle(style);
}

UID ZqParagraphAttributeMgr::GetCharacterStyleForParagraphStyle() const {
    const ZqCatalogueLookup& lookup = ZqGetCatalogueLookup();
    const UID normal = lookup.FindStyle(GetDataBase(), ZqStyleKind::kParagraph, NormalName());
    // Only the paragraph style "Normal" is paired with the character style of the same name. Other
    // styles, or a missing character "Normal", lead to the default character style, which can
    // itself be kInvalidUID.
    if (normal != kInvalidUID && GetStyleUID() == normal) {
        if (const UID character = lookup.FindStyle(GetDataBase(), ZqStyleKind::kCharacter, NormalName()))
            return character;
    }
    return lookup.GetDefaultStyle(GetDataBase(), ZqStyleKind::kCharacter);
}

// Resolves the style into a list, moves the character attributes in it to `characterList`, and
// stores the rest as overrides on the default style.
void ZqParagraphAttributeMgr::FlattenStyle(AttributeBossList* characterList) {
    const UID defaultStyle = GetDefaultStyle();
    // With no style there is nothing to resolve: the part gets the default style and keeps its
    // overrides, and `characterList` is left untouched.
    if (GetStyleUID() == kInvalidUID) {
        SetStyleUID(defaultStyle);
        return;
    }
    if (GetStyleUID() == defaultStyle)
        return;
    AttributeBossList resolved = ResolvedAttributes(GetDataBase(), GetStyleUID());
    MoveCharacterAttributes(resolved, characterList);
    // The part's own overrides are applied after the style's attributes so that they prevail, and
    // before SetStyleAndOverrides replaces them.
    resolved.ApplyAttributes(GetOverrides());
    SetStyleAndOverrides(defaultStyle, &resolved);
}

// Character part.

UID ZqCharacterAttributeMgr::GetDefaultStyle() const {
    return ZqGetCatalogueLookup().GetDefaultStyle(GetDataBase(), ZqStyleKind::kCharacter);
}

UID ZqCharacterAttributeMgr::GetNormalStyle() const {
    const ZqCatalogueLookup& lookup = ZqGetCatalogueLookup();
    // The character style "Normal" is used only if a paragraph style "Normal" exists too;
    // otherwise the default character style stands in.
    if (lookup.FindStyle(GetDataBase(), ZqStyleKind::kParagraph, NormalName()) != kInvalidUID) {
        if (const UID normal = lookup.FindStyle(GetDataBase(), ZqStyleKind::kCharacter, NormalName()))
            return normal;
    }
    return GetDefaultStyle();
}

bool ZqCharacterAttributeMgr::IsStyleNameUnambiguous(const PMString& name) const {
    return ZqGetCatalogueLookup().IsStyleNameUnambiguous(GetDataBase(), ZqStyleKind::kCharacter, name);
}

bool ZqCharacterAttributeMgr::SetStyle(UID style) {
    if (style == kInvalidUID)
        return false;
    SetStyleUID(style);
    SetStatus(kAttributeSetOK);
    return true;
}

bool ZqCharacterAttributeMgr::SetStyleByName(const PMString& name) {
    const UID style = ZqGetCatalogueLookup().FindStyle(GetDataBase(), ZqStyleKind::kCharacter, name);
    return style != kInvalidUID && SetStyle(style);
}

// Builds the new overrides in three layers: `list` (from the paragraph style, may be null), then
// the resolved character style, then the part's own overrides. There is no early return for the
// default style, since `list` still has to be merged in.
void ZqCharacterAttributeMgr::FlattenStyle(const AttributeBossList* list) {
    AttributeBossList flat;
    flat.ApplyAttributes(list);
    const UID defaultStyle = GetDefaultStyle();
    if (GetStyleUID() != kInvalidUID && GetStyleUID() != defaultStyle && GetDataBase())
        ZqGetCatalogueLookup().AddResolvedAttributes(GetDataBase(), GetStyleUID(), &flat);
    flat.ApplyAttributes(GetOverrides());
    SetStyleAndOverrides(defaultStyle, &flat);
}

void ZqCharacterAttributeMgr::ResetForParagraphStyle(const ZqParagraphAttributeMgr& paragraph) {
    const UID style = paragraph.GetCharacterStyleForParagraphStyle();
    if (style != kInvalidUID) {
        // The style alone describes the text now, so earlier overrides are dropped.
        SetStyleAndOverrides(style, nullptr);
        return;
    }
    // With no character style to use, the character attributes of the paragraph style become
    // overrides, and the style is stored as kInvalidUID.
    AttributeBossList resolved = ResolvedAttributes(GetDataBase(), paragraph.GetStyleUID());
    AttributeBossList characterAttributes;
    MoveCharacterAttributes(resolved, &characterAttributes);
    SetStyleAndOverrides(style, &characterAttributes);
}

// Both parts.

ZqTextAttributeMgr::ZqTextAttributeMgr(ZqDocument* document)
    : ZqParagraphAttributeMgr(document), ZqCharacterAttributeMgr(document) {}

ZqTextAttributeMgr::ZqTextAttributeMgr(ZqDocument* document, IK2AttributeAgent* paragraph,
                                       IK2AttributeAgent* character)
    : ZqParagraphAttributeMgr(document, paragraph), ZqCharacterAttributeMgr(document, character) {}

ZqTextAttributeMgr& ZqTextAttributeMgr::operator=(ZqTextAttributeMgr&& other) noexcept {
    Paragraph() = std::move(other.Paragraph());
    Character() = std::move(other.Character());
    return *this;
}

void ZqTextAttributeMgr::Assign(const ZqTextAttributeMgr& other) {
    AssignFromAgents(other.Paragraph().GetAgent(), other.Character().GetAgent());
}

// Replaces both parts rather than merging into them. A null agent leaves its part with no style
// and no overrides.
void ZqTextAttributeMgr::AssignFromAgents(const IK2AttributeAgent* paragraph,
                                          const IK2AttributeAgent* character) {
    Paragraph().SetStyleAndOverrides(paragraph ? *paragraph->GetStyle() : kInvalidUID,
                                     paragraph ? paragraph->GetAttributes() : nullptr);
    Character().SetStyleAndOverrides(character ? *character->GetStyle() : kInvalidUID,
                                     character ? character->GetAttributes() : nullptr);
}

void ZqTextAttributeMgr::FlattenStyles() {
    AttributeBossList moved;
    // Fills `moved`, which the next call uses as its lowest layer; in the opposite order those
    // character attributes would be lost.
    Paragraph().FlattenStyle(&moved);
    Character().FlattenStyle(&moved);
}

bool ZqTextAttributeMgr::ResetToNormalStyles() {
    const bool paragraphSet = Paragraph().SetStyle(Paragraph().GetNormalStyle());
    // GetNormalStyle already falls back to the default character style, so this fails only when
    // that is invalid too. The result of the method reports the paragraph style alone.
    if (!Character().SetStyle(Character().GetNormalStyle()))
        Character().FlattenStyle(nullptr);
    Paragraph().Clear();
    Character().Clear();
    return paragraphSet;
}

bool ZqTextAttributeMgr::ResetToParagraphStyle(const PMString& name) {
    const bool paragraphSet = Paragraph().SetStyleByName(name);
    // Reads the paragraph style just set. If `name` was not found, the paragraph part still has
    // its former style, and the character style follows from that one.
    if (!Character().SetStyle(Paragraph().GetCharacterStyleForParagraphStyle()))
        Character().FlattenStyle(nullptr);
    Paragraph().Clear();
    Character().Clear();
    return paragraphSet;
}

void ZqTextAttributeMgr::ResetAfterParagraphStyle() {
    Paragraph().Clear();
    Character().Clear();
    // Unlike SetStyle, SetStyleUID is called here without a check, so kInvalidUID is passed on
    // when no character style is found.
    Character().SetStyleUID(Paragraph().GetCharacterStyleForParagraphStyle());
}

void ZqTextAttributeMgr::ApplyAttribute(const IPMUnknown* attribute, ClassID cls) {
    InterfacePtr<IAttrReport> report(attribute, UseDefaultIID());
    // An attribute that cannot tell which part it belongs to is ignored.
    if (!report)
        return;
    if (report->IsParagraphAttribute())
        Paragraph().ApplyAttribute(attribute, cls);
    else
        Character().ApplyAttribute(attribute, cls);
}

void ZqTextAttributeMgr::ClearAttribute(ClassID cls) {
    // Only the class is known, so an object of it is created just to ask which part it belongs to.
    // Without an answer the character part is taken.
    InterfacePtr<IAttrReport> report(
        static_cast<IAttrReport*>(CreateObject(cls, PMIID{IAttrReport::kDefaultIID})));
    if (report && report->IsParagraphAttribute())
        Paragraph().ClearAttribute(cls);
    else
        Character().ClearAttribute(cls);
}

AttributeSetStatus ZqTextAttributeMgr::GetStatus() const {
    const AttributeSetStatus paragraph = Paragraph().GetStatus();
    // A paragraph status other than kAttributeSetOK hides the character status.
    return paragraph != kAttributeSetOK ? paragraph : Character().GetStatus();
}

UTF32TextChar ZqTextAttributeMgr::GetTypographicQuote(bool isDouble, bool closing) const {
    UID language = kInvalidUID;
    // The character part's language wins; the paragraph part is asked only when that is absent or
    // invalid.
    if (!Character().GetUIDAttribute(host::kTextAttrLanguageBoss, &language) || language == kInvalidUID)
        Paragraph().GetUIDAttribute(host::kTextAttrLanguageBoss, &language);
    if (language != kInvalidUID) {
        if (const UTF32TextChar quote = ZqGetCatalogueLookup().GetLanguageQuote(Paragraph().GetDataBase(),
                                                                                language, isDouble, closing))
            return quote;
    }
    // Without a language, or a quote for it, the curly quotes U+201C/U+201D (double) and
    // U+2018/U+2019 (single) are used.
    if (isDouble)
        return closing ? 0x201D : 0x201C;
    return closing ? 0x2019 : 0x2018;
}

// Attributes whose values are document resources: colours (swatches), stroke types (stroke
// styles), languages and font families, and the font they make up with the face name.

#include "docmodel/attribute_set_mgr.h"
#include "docmodel/font_style_name.h"
#include "docmodel/fonts.h"
#include "docmodel/resource_bindings.h"
#include "foundation/pm_string_helpers.h"
#include "host/fonts.h"

// Sets and reads attributes that refer to document resources, translating specs, names and codes
// into UIDs and back. The setters look the resource up first, and when it is not found they set a
// status and leave the attribute as it was. A font is held in two attributes, family UID and face
// name: SetFont writes the family, remembers the pair in fCachedFontFamily and fCachedFace, and
// lets RecomputeFace decide whether the face needs an override. Methods given another manager fall
// back on it for values this one lacks.
bool K2AttributeSetMgr::SetColorAttribute(ClassID cls, const ColorSpec* spec) {
    if (!spec) {
        SetStatus(kAttributeSetEmptyArgument);
        return false;
    }
    K2ColorSpec bound(GetDocument(), *spec);
    const UID swatch = *bound.GetSwatchUID();
    if (swatch == kInvalidUID) {
        SetStatus(kAttributeSetColorNotFound);
        return false;
    }
    return SetUIDAttribute(cls, swatch);
}

// When the attribute is absent, spec is left unwritten.
bool K2AttributeSetMgr::GetColorAttribute(ClassID cls, ColorSpec* spec) const {
    UID swatch = kInvalidUID;
    if (!GetUIDAttribute(cls, &swatch))
        return false;
    DescribeSwatch(GetDocument(), swatch, *spec);
    return true;
}

bool K2AttributeSetMgr::SetStrokeTypeAttribute(ClassID cls, const StrokeTypeSpec* spec) {
    if (!spec) {
        SetStatus(kAttributeSetEmptyArgument);
        return false;
    }
    K2StrokeTypeSpec bound(GetDocument(), *spec);
    const StrokeStyleIdentity style = *bound.GetStrokeStyleUID();
    // An unresolved style is refused here, so kInvalidUID is never packed into an attribute value.
    if (style.uid == kInvalidUID) {
        SetStatus(kAttributeSetStrokeStyleNotFound);
        return false;
    }
    // The stroke style's UID in the low half, its stroke type in the high one.
    const uint64 packed = (static_cast<uint64>(style.strokeType) << 32) | style.uid;
    // Stroke type 2 with UID 500 is stored as 2 * 4294967296 + 500 = 8589935092, so code reading
    // the value has to split it into the same halves.
    return SetValue<ITextAttrStrokeType>(cls, static_cast<int64>(packed), false);
}

bool K2AttributeSetMgr::SetLanguageByCode(LanguageCode code) {
    UID language = kInvalidUID;
    // A missing document and an unknown code end in the same status, so callers cannot tell them
    // apart.
    if (!GetDocument() || !GetDocument()->FindLanguageByCode(&language, code)) {
        SetStatus(kAttributeSetNameNotFound);
        return false;
    }
    return SetLanguage(language);
}

bool K2AttributeSetMgr::GetLanguageCode(LanguageCode* code) const {
    UID language = kInvalidUID;
    // The steps run in order and the first failure ends them; code is handed on only once the
    // language UID and the document are there.
    return GetUIDAttribute(host::kTextAttrLanguageBoss, &language) && GetDocument() &&
           GetDocument()->GetLanguageCode(code, language);
}

bool K2AttributeSetMgr::SetFontFamilyByName(ClassID cls, const PMString& name) {
    if (name.IsEmpty()) {
        SetStatus(kAttributeSetEmptyArgument);
        return false;
    }
    const UID family = GetDocument() ? GetDocument()->FindFontFamily(name, PMString(), true) : kInvalidUID;
    if (family == kInvalidUID) {
        SetStatus(kAttributeSetNameNotFound);
        return false;
    }
    if (!SetUIDAttribute(cls, family))
        return false;
    // GetResolvedFont prefers the remembered pair to the attributes and would go on answering with
    // the former family. It is dropped only after the new family has been written.
    fCachedFontFamily = kInvalidUID;
    fCachedFace.clear();
    return true;
}

// True means that the attribute is present, not that the family could be opened; in that case the
// name comes back empty.
bool K2AttributeSetMgr::GetFontFamilyName(ClassID cls, U16String* name) const {
    UID family = kInvalidUID;
    if (!GetUIDAttribute(cls, &family))
        return false;
    InterfacePtr<IFontFamily> object(GetDataBase(), family, UseDefaultIID());
    *name = object ? U16FromPMString(object->GetFamilyName()) : U16String();
    return true;
}

// Family and face are looked up separately, so the family can come from this manager and the face
// from the other. If either is found in neither, the result is the empty spec.
FontSpec K2AttributeSetMgr::GetFont(const K2AttributeSetMgr* other) const {
    UID family = kInvalidUID;
    if (!GetUIDAttribute(host::kTextAttrFontUIDBoss, &family) &&
        !(other && other->GetUIDAttribute(host::kTextAttrFontUIDBoss, &family)))
        return EmptyFontSpec();
    PMString face;
    if (!GetValue<ITextAttrFont>(host::kTextAttrFontStyleBoss, &face) &&
        !(other && other->GetValue<ITextAttrFont>(host::kTextAttrFontStyleBoss, &face)))
        return EmptyFontSpec();
    if (family == kInvalidUID || !GetDocument())
        return EmptyFontSpec();
    return FontSpec(family, GetDocument()->ResolveFaceName(face, family));
}

FontSpec K2AttributeSetMgr::GetResolvedFont(const K2AttributeSetMgr* other) const {
    // Both halves must be set for the remembered font to count, and it then wins over the
    // attributes and the other manager.
    if (fCachedFontFamily != kInvalidUID && !fCachedFace.IsEmpty())
        return FontSpec(fCachedFontFamily, fCachedFace);
    const FontSpec font = GetFont(other);
    if (font.IsEmpty() || !GetDocument())
        return font;
    // The face that carries the face name's own bold and italic; the name as it stands when
    // the family has no such face.
    U16String words = U16FromPMString(font.GetStyleName());
    const FontSpec resolved = GetDocument()->ResolveStyledFont(font, ParseFontStyleName(words));
    return resolved.IsEmpty() ? font : resolved;
}

bool K2AttributeSetMgr::SetFont(const FontSpec& spec, const K2AttributeSetMgr* other) {
    // The flags are read before the family changes, so they describe the type style that
    // RecomputeFace is to carry over to the new font.
    const uint32 flags = GetTypeStyleFlags(other);
    if (spec.IsEmpty()) {
        ClearAttribute(host::kTextAttrFontUIDBoss);
        ClearAttribute(host::kTextAttrFontStyleBoss);
        return true;
    }
    if (!SetUIDAttribute(host::kTextAttrFontUIDBoss, spec.GetFamily()))
        return false;
    // This has to be stored before RecomputeFace, which gets its font through GetResolvedFont and
    // would otherwise work from the old face name.
    fCachedFontFamily = spec.GetFamily();
    fCachedFace = spec.GetStyleName();
    RecomputeFace(flags, other, false);
    return true;
}

bool K2AttributeSetMgr::SetFontFromHostFont(const IPMFont* face, const K2AttributeSetMgr* other) {
    return SetFont(FontSpec(GetDocument(), face, true), other);
}

// Works out the face name for the resolved font and the low two bits of flags, then stores it as
// an override only if the text would not show that face anyway. With forced set, the composed name
// is used even when the family is not found to have it.
void K2AttributeSetMgr::RecomputeFace(uint32 flags, const K2AttributeSetMgr* other, bool forced) {
    ZqDocument* document = GetDocument();
    if (!document)
        return;
    const FontSpec font = GetResolvedFont(other);
    U16String composed;
    const bool familyFace = document->ComposeFontStyleName(composed, font, static_cast<int32>(flags & 3));
    // Without a matching face in the family, an unforced call falls back on the font's own face
    // name.
    if (!forced && !familyFace)
        composed = U16FromPMString(font.GetStyleName());
    // Composing without bold and italic keeps the face as it is; turning them off asks the
    // family for the plain face of the same weight and width.
    if (forced && (flags & 3) == 0 && !font.IsEmpty()) {
        const FontSpec plain = document->ResolveStyledFont(font, 0);
        if (!plain.IsEmpty())
            composed = U16FromPMString(plain.GetStyleName());
    }
    // With no name to set, an existing override is left as it is.
    if (composed.empty())
        return;
    const PMString face(composed.data(), static_cast<int32>(composed.size()));
    // The stored name is resolved within the family before comparing, so another spelling of the
    // same face, or a difference in case, does not cause a rewrite.
    auto sameFace = [&](const PMString& name) {
        return PMStringsEqualIgnoringCase(document->ResolveFaceName(name, font.GetFamily()), face);
    };

    // An override that already names the face stays.
    const AttributeBossList* own = GetOverrides();
    InterfacePtr<ITextAttrFont> current(
        own ? static_cast<ITextAttrFont*>(
                  own->QueryByClassID(host::kTextAttrFontStyleBoss, PMIID{ITextAttrFont::kDefaultIID}))
            : nullptr);
    if (current) {
        if (sameFace(current->Get()))
            return;
        // The old override has to go before the lookup below, which would otherwise find it and
        // not the face lying beneath.
        ClearAttribute(host::kTextAttrFontStyleBoss);
    }
    // Without it, the style's face or else the other manager's shows; no override when that is
    // the face wanted. An empty face shown stands for the family's regular face.
    PMString shown;
    if (GetValue<ITextAttrFont>(host::kTextAttrFontStyleBoss, &shown) ||
        (other && other->GetValue<ITextAttrFont>(host::kTextAttrFontStyleBoss, &shown))) {
        shown = document->ResolveFaceName(shown, font.GetFamily());
        U16String regular;
        // If the style shows "bold" and the wanted face is "Bold", no override is written. An
        // empty name matches only when the family's regular face equals the composed name exactly.
        if (shown.IsEmpty() ? document->GetRegularFaceName(regular, font) && regular == composed
                            : PMStringsEqualIgnoringCase(shown, face))
            return;
    }
    // Reached when no face shows from beneath or a different one does, so the override is needed.
    SetValue<ITextAttrFont>(host::kTextAttrFontStyleBoss, face, false);
}

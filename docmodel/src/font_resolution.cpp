// Faces of a family with bold and italic on top of the face in use, cached per document, and
// face names composed from words where the family has no such face.

#include <string>

#include "docmodel/font_style_name.h"
#include "docmodel/fonts.h"
#include "font_words.h"
#include "host/fonts.h"
#include "host/unicode_class.h"

namespace {

U16String ToU16(const PMString& text) { return U16FromPMString(text); }

PMString ToPM(std::u16string_view text) {
    PMString result(text.data(), static_cast<int32>(text.size()));
    result.SetTranslatable(kFalse);
    return result;
}

// The name reduced to what remains without its style words.
U16String Remainder(const PMString& name, int32* flags = nullptr) {
    U16String rest = ToU16(name);
    const int32 found = ParseFontStyleName(rest);
    if (flags)
        *flags = found;
    return rest;
}

// Turns the named face into its counterpart for each flag set (bold first, then italic), each
// step only when the family pairs the two faces both ways. The counterpart's face index, or -1
// (the name keeps what the steps changed).
int32 ToggleFaceStyles(PMString& name, int32 flags, const IFontFamily* family) {
    const PMString invalid(host::kInvalidFontString);
    for (const auto& [bit, which] : {std::pair{kFontStyleBold, 2}, std::pair{kFontStyleItalic, 1}}) {
        if (!(flags & bit))
            continue;
        const PMString toggled = family->GetCounterpartStyleName(name, which);
        if (toggled == name || toggled == invalid ||
            !(family->GetCounterpartStyleName(toggled, which) == name))
            return -1;
        name = toggled;
    }
    return family->FindFace(name);
}

// Faces with a compatibility property only stand in for faces with the same one.
bool IsCompatibleFace(const IFontFamily* family, const PMString& candidate, const IPMFont* start) {
    const int32 property = start->GetCompatibility();
    if (property == 0)
        return true;
    InterfacePtr<IPMFont> face(family->QueryFace(candidate, 0, 0.7));
    return face && (face->GetCompatibility() == 0 || face->GetCompatibility() == property);
}

// Trailing words that some families add to every face: 4 for "Book", 2 for "MS", 0 for none.
int32 TrailingWordLength(const U16String& name) {
    for (std::u16string_view word : {std::u16string_view(u"Book"), std::u16string_view(u"MS")}) {
        const std::size_t at = name.find(word.data(), 0, word.size());
        if (at != U16String::npos)
            return at + word.size() == name.size() ? static_cast<int32>(word.size()) : 0;
    }
    return 0;
}

bool SameRemainder(const U16String& candidate, const U16String& rest, int32 trailing) {
    return candidate == rest ||
           (trailing > 0 && candidate.size() >= static_cast<std::size_t>(trailing) &&
            candidate.compare(0, candidate.size() - static_cast<std::size_t>(trailing), rest) == 0);
}

struct Resolution {
    PMString style;
    int32 index = -1;
};

// Finds the face for the wanted flags: the starting face itself, its counterpart, the family's
// regular route, or a scan of the faces.
Resolution ResolveFace(const IFontFamily* family, const PMString& styleName, const IPMFont* start,
                       int32 wanted) {
    int32 flags = 0;
    const U16String rest = Remainder(start->GetNameForm(1), &flags);
    if (flags == wanted)
        return {styleName, family->FindFace(styleName)};

    PMString toggled = styleName;
    const int32 counterpart = ToggleFaceStyles(toggled, wanted ^ flags, family);
    if (counterpart >= 0 && IsCompatibleFace(family, toggled, start)) {
        int32 counterpartFlags = 0;
        const U16String counterpartRest = Remainder(family->GetFaceMatchName(counterpart), &counterpartFlags);
        if (counterpartFlags == wanted && counterpartRest == Remainder(start->GetNameForm(0)))
            return {toggled, counterpart};
    }

    int32 trailing = 0;
    const int32 regular = family->FindFaceLenient(ToPM(u"Regular"));
    if (regular >= 0) {
        const U16String regularRest = Remainder(family->GetFaceMatchName(regular));
        trailing = TrailingWordLength(regularRest);
        if (SameRemainder(regularRest, rest, trailing)) {
            PMString candidate;
            int32 index = -1;
            if (wanted != 0) {
                const int32 k = family->FindFaceLenient(ToPM(font_words::kStyleNames[wanted & 3]));
                if (k >= 0) {
                    candidate = family->GetFaceStyleName(k);
                    index = k;
                } else {
                    candidate = ToPM(u"Regular");
                    index = ToggleFaceStyles(candidate, wanted, family);
                }
            } else {
                candidate = family->GetFaceStyleName(regular);
                index = regular;
            }
            if (index >= 0 && IsCompatibleFace(family, candidate, start))
                return {candidate, index};
        }
    }

    for (int32 i = family->GetNumFaces(0) - 1; i >= 0; --i) {
        int32 faceFlags = 0;
        const U16String faceRest = Remainder(family->GetFaceMatchName(i), &faceFlags);
        if (faceFlags != wanted || !SameRemainder(faceRest, rest, trailing))
            continue;
        const PMString candidate = family->GetFaceStyleName(i);
        if (IsCompatibleFace(family, candidate, start))
            return {candidate, i};
    }
    return {};
}

// Removes the first plain word that ends the name or stands before white space; answers where
// it stood (0 when none did).
std::size_t RemovePlainWord(U16String& name) {
    for (std::u16string_view word : font_words::kPlainWords) {
        const std::size_t at = name.find(word.data(), 0, word.size());
        if (at == U16String::npos)
            continue;
        const std::size_t end = at + word.size();
        if (end == name.size()) {
            name.erase(at, word.size());
            return at;
        }
        if (UnicodeClass::IsWhiteSpace(name[end])) {
            name.erase(at, word.size() + 1);
            return at;
        }
    }
    return 0;
}

}  // namespace

FontSpec ZqDocument::ResolveStyledFont(const FontSpec& spec, int32 styleFlags) {
    const UID familyUID = spec.GetFamily();
    InterfacePtr<IFontFamily> family(fDataBase, familyUID, UseDefaultIID());
    if (!fDataBase || !family)
        return FontSpec(familyUID, PMString());
    InterfacePtr<IPMFont> start(family->QueryFace(spec.GetStyleName(), 0, 0.7));
    if (!start)
        return FontSpec(familyUID, PMString());

    // The family's UID takes part so that one family's answer never serves another.
    U16String key(1, static_cast<UTF16TextChar>(u'0' + (styleFlags & 3)));
    for (const std::string& number : {std::to_string(familyUID), std::to_string(family->GetNumFaces(0))}) {
        key.append(number.begin(), number.end());
        key.push_back(u' ');
    }
    key.append(start->GetNameForm(1).View());

    int32 index = -1;
    if (const auto cached = fFontCache.find(key); cached != fFontCache.end()) {
        index = cached->second;
    } else {
        index = ResolveFace(family.get(), spec.GetStyleName(), start.get(), styleFlags & 3).index;
        fFontCache.emplace(key, index);
    }
    return FontSpec(familyUID, index >= 0 ? family->GetFaceStyleName(index) : PMString());
}

bool ZqDocument::ComposeFontStyleName(U16String& out, const FontSpec& spec, int32 styleFlags) {
    out.clear();
    if (spec.IsEmpty()) {
        GetStyleNameForFlags(out, styleFlags);
        return true;
    }
    if ((styleFlags & 3) == 0) {
        out = U16FromPMString(spec.GetStyleName());
        return true;
    }
    const FontSpec resolved = ResolveStyledFont(spec, styleFlags);
    if (!resolved.GetStyleName().IsEmpty()) {
        out = U16FromPMString(resolved.GetStyleName());
        return true;
    }

    out = U16FromPMString(spec.GetStyleName());
    const std::size_t at = RemovePlainWord(out);
    if (styleFlags & kFontStyleBold) {
        if (at == 0) {
            out.insert(0, out.empty() ? u"Bold" : u"Bold ");
        } else {
            // "Bold" goes where the plain word stood, a space on each side where none is.
            std::u16string word = u"Bold";
            if (!UnicodeClass::IsWhiteSpace(out[at - 1]))
                word.insert(0, 1, u' ');
            if (at < out.size() && !UnicodeClass::IsWhiteSpace(out[at]))
                word.push_back(u' ');
            out.insert(at, word.data(), word.size());
        }
    }
    if (styleFlags & kFontStyleItalic) {
        if (!out.empty())
            out.push_back(u' ');
        out.append(u"Italic");
    }
    return false;
}

PMString ZqDocument::ResolveFaceName(const PMString& styleName, UID familyUID) const {
    InterfacePtr<IFontFamily> family(fDataBase, familyUID, UseDefaultIID());
    if (!family)
        return styleName;
    const PMString name = styleName.IsEmpty() ? ToPM(u"Regular") : styleName;
    const int32 face = family->FindFace(name);
    return face >= 0 ? family->GetFaceStyleName(face) : styleName;
}

bool ZqDocument::GetRegularFaceName(U16String& out, const FontSpec& spec) const {
    InterfacePtr<IFontFamily> family(fDataBase, spec.IsEmpty() ? kInvalidUID : spec.GetFamily(),
                                     UseDefaultIID());
    const int32 regular = family ? family->FindFaceLenient(ToPM(u"Regular")) : -1;
    if (regular < 0)
        return false;
    out.append(family->GetFaceStyleName(regular).View());
    return true;
}

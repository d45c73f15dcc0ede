// Font specs, fonts found by name and the names of host fonts.

#include "docmodel/fonts.h"

#include <algorithm>

#include "docmodel/font_style_name.h"
#include "font_words.h"
#include "foundation/pm_string_helpers.h"
#include "host/document.h"
#include "host/fonts.h"
#include "host/session.h"

namespace {

U16String ToU16(const PMString& text) { return U16FromPMString(text); }

// A null database or a missing document ends in a query on an invalid reference, so callers test
// the list before using it.
InterfacePtr<IDocumentFontList> QueryFontList(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    return InterfacePtr<IDocumentFontList>(document ? document->GetDocWorkSpace() : kInvalidUIDRef,
                                           UseDefaultIID());
}

bool IsUsable(const IPMFont* font) { return font && font->GetFontStatus() == 1; }

// Two names mean the same face when the style-name parser finds the same style words in both
// and leaves the same rest.
bool SameFace(const PMString& a, const PMString& b) {
    // The parser edits its argument, so both names are copied. "Foo-BoldItalic" and "Foo Bold
    // Italic" each leave "Foo" with both flags set. The rests are compared after both parses have
    // run.
    U16String restA = ToU16(a);
    U16String restB = ToU16(b);
    return ParseFontStyleName(restA) == ParseFontStyleName(restB) && restA == restB;
}

bool EndsWithPlainWord(std::u16string_view name) {
    const std::size_t hyphen = name.rfind(u'-');
    // Without a hyphen, npos + 1 wraps to 0 and the whole name is compared. The match is exact:
    // "Foo-Book" passes, "Foo-BookItalic" does not.
    const std::u16string_view last = name.substr(hyphen + 1);
    return std::find(std::begin(font_words::kPlainWords), std::end(font_words::kPlainWords), last) !=
           std::end(font_words::kPlainWords);
}

// A face that has no style words and no weight or width words stands in for the regular face.
bool CouldBeRegular(const PMString& postScriptName) {
    U16String rest = ToU16(postScriptName);
    if (ParseFontStyleName(rest) != 0)
        return false;
    // "Foo-Light" has no style flags but leaves "FooLight", which the weight words rule out.
    const std::u16string_view view(rest.data(), rest.size());
    return rest.empty() ||
           std::none_of(std::begin(font_words::kWeightAndWidthWords),
                        std::end(font_words::kWeightAndWidthWords),
                        [view](std::u16string_view word) { return view.find(word) != view.npos; });
}

// Walks the faces from last to first and returns the first sure match at once. The caller owns the
// returned reference; forget() keeps the smart pointer from releasing it on the way out.
IPMFont* RegularFace(const IFontManager* fonts, const IFontFamily* family) {
    int32 fallback = -1;
    for (int32 i = family->GetNumFaces(0) - 1; i >= 0; --i) {
        InterfacePtr<IPMFont> face(fonts->QueryFace(family, i, 0, 0, 0.7));
        if (!face)
            continue;
        if (face->GetStyleName().View() == u"Regular")
            return face.forget();
        const PMString postScriptName = face->GetNameForm(1);
        if (postScriptName.View().find(u'-') == std::u16string_view::npos ||
            EndsWithPlainWord(postScriptName.View()))
            return face.forget();
        // Later matches overwrite earlier ones, so the candidate with the lowest index wins. Only
        // the index is kept, since the face is released at the end of each pass and has to be
        // queried again.
        if (CouldBeRegular(postScriptName))
            fallback = i;
    }
    return fallback < 0 ? nullptr : fonts->QueryFace(family, fallback, 0, 0, 0.7);
}

IPMFont* FaceWithStyle(const IFontManager* fonts, const IFontFamily* family, const PMString& style,
                       bool ascii) {
    for (int32 i = family->GetNumFaces(0) - 1; i >= 0; --i) {
        InterfacePtr<IPMFont> face(fonts->QueryFace(family, i, 0, 0, 0.7));
        // The other style name is compared only when the wanted name has non-ASCII characters.
        if (face && (face->GetStyleName().Compare(kTrue, style) == 0 ||
                     (!ascii && face->GetOtherStyleName().Compare(kTrue, style) == 0)))
            return face.forget();
    }
    return nullptr;
}

// The length of the family name that begins the name, or -1.
int32 FamilyPrefix(const PMString& familyName, const PMString& name) {
    // Lengths are in UTF-16 units. An empty family name gives 0, which is a match, so callers must
    // test for a negative answer.
    const int32 length = familyName.NumUTF16TextChars();
    if (length > name.NumUTF16TextChars())
        return -1;
    return name.View().substr(0, static_cast<std::size_t>(length)) == familyName.View() ? length : -1;
}

// The face the name asks for in this family: the family's name begins the name and the rest
// (without leading spaces and hyphens) names the style; no rest asks for the regular face.
IPMFont* MatchFamily(const IFontManager* fonts, const IFontFamily* family, const PMString& name, bool ascii) {
    int32 prefix = FamilyPrefix(family->GetFamilyName(ascii ? kFalse : kTrue), name);
    if (prefix < 0 && !ascii)
        prefix = FamilyPrefix(family->GetOtherFamilyName(), name);
    if (prefix < 0)
        return nullptr;
    // The prefix need not end at a word boundary: family "Foo" also begins "Foobar Bold", but the
    // rest "bar Bold" then has to equal a style name, or the caller goes on to the next family.
    std::u16string_view style = name.View().substr(static_cast<std::size_t>(prefix));
    // " - Bold" becomes "Bold", while a lone trailing hyphen leaves nothing and so asks for the
    // regular face.
    while (!style.empty() && (style.front() == u' ' || style.front() == u'-'))
        style.remove_prefix(1);
    if (style.empty())
        return RegularFace(fonts, family);
    return FaceWithStyle(fonts, family, MakePMStringFromUTF16(style.data(), static_cast<int32>(style.size())),
                         ascii);
}

}  // namespace

FontSpec::FontSpec(UID family, const PMString& styleName) : fFamily(family), fStyleName(styleName) {
    // Style names are font data and must not be treated as user interface text to translate.
    fStyleName.SetTranslatable(kFalse);
}

// Without a face or a font list the spec keeps its default members. Otherwise the list supplies
// the family's UID and the face its style name.
FontSpec::FontSpec(ZqDocument* document, const IPMFont* face, bool add) {
    InterfacePtr<IDocumentFontList> list = QueryFontList(document ? document->GetDataBase() : nullptr);
    if (!face || !list)
        return;
    fFamily = list->GetFamilyUID(face, add ? kTrue : kFalse);
    fStyleName = face->GetStyleName();
    fStyleName.SetTranslatable(kFalse);
}

// An empty spec leaves the output untouched; otherwise the name is added after what is already
// there.
bool FontSpec::AppendStyleName(U16String& out) const {
    if (IsEmpty())
        return false;
    out.append(fStyleName.View());
    return true;
}

const FontSpec& EmptyFontSpec() {
    // Built on the first call and alive until the program ends, so callers may hold the reference.
    static const FontSpec empty;
    return empty;
}

UID ZqDocument::FindFontFamily(const PMString& family, const PMString& style, bool add) const {
    InterfacePtr<IDocumentFontList> list = QueryFontList(fDataBase);
    return list ? list->FindFamily(family, style, add ? kTrue : kFalse) : kInvalidUID;
}

// Goes from the most direct lookup to the widest: by name, by full name, then through font groups
// and families. The caller owns the face returned, and null means that no step matched.
IPMFont* FindFontByName(const UTF16TextChar* name, int32 count, ZqDocument* document) {
    const PMString wanted = MakePMStringFromUTF16(name, count);
    if (wanted.IsEmpty())
        return nullptr;
    IDataBase* db = document ? document->GetDataBase() : nullptr;
    // A document with a database brings its own font manager; otherwise the session's is used.
    InterfacePtr<IFontManager> fonts =
        db ? InterfacePtr<IFontManager>(db, db->GetRootUID(), UseDefaultIID())
           : InterfacePtr<IFontManager>(GetExecutionContextSession(), UseDefaultIID());
    if (!fonts)
        return nullptr;

    // A name with a space skips this lookup and starts with the full name.
    if (wanted.View().find(u' ') == std::u16string_view::npos) {
        InterfacePtr<IPMFont> font(fonts->QueryFontByName(wanted, 0, 0x40000000, 0, 0.7));
        if (IsUsable(font.get()))
            return font.forget();
    }
    if (InterfacePtr<IPMFont> font(fonts->QueryFontByFullName(wanted, 0, 0x40000000, 2, 0));
        IsUsable(font.get())) {
        // The full-name lookup's answer is accepted only if its family and style, joined by a
        // space, mean the same face as the wanted name. Otherwise the search continues below.
        PMString fullName = font->GetFamilyName();
        fullName.AppendW(u' ');
        fullName.Append(font->GetStyleName());
        if (SameFace(wanted, fullName))
            return font.forget();
    }

    // Computed once for both loops, as it decides which family and style names are compared.
    const bool ascii =
        std::all_of(wanted.View().begin(), wanted.View().end(), [](char16_t c) { return c < 0x80; });
    // Groups are searched only with a database, and before the families, so a group's match wins.
    for (int32 i = 0; db && i < fonts->GetFontGroupCount(); ++i) {
        InterfacePtr<IFontFamily> family(fonts->QueryFontGroup(i));
        if (IPMFont* font = family ? MatchFamily(fonts.get(), family.get(), wanted, ascii) : nullptr)
            return font;
    }
    for (int32 i = 0; i < fonts->GetFamilyCount(); ++i) {
        InterfacePtr<IFontFamily> family(fonts->QueryFamily(i));
        if (IPMFont* font = family ? MatchFamily(fonts.get(), family.get(), wanted, ascii) : nullptr)
            return font;
    }
    return nullptr;
}

void GetStyleNameForFlags(U16String& out, int32 styleFlags) {
    // The mask keeps the index within the four names: 3 gives "Bold Italic", and 5 gives "Bold"
    // because higher bits are dropped. The name is appended, so callers clear the output first if
    // they want it alone.
    out.append(font_words::kStyleNames[styleFlags & 3]);
}

U16String& GetFontFamilyName(const IPMFont* font, U16String& out) {
    // Replaces earlier content, and a null font leaves the string empty.
    out = font ? ToU16(font->GetFamilyName()) : U16String();
    return out;
}

U16String& GetFontStyleName(const IPMFont* font, U16String& out) {
    out = font ? ToU16(font->GetStyleName()) : U16String();
    return out;
}

U16String& GetFontNameVariant(const IPMFont* font, U16String& out, bool parseForm) {
    // The parse form is the same name form that RegularFace examines for hyphens and plain words.
    out = font ? ToU16(parseForm ? font->GetNameForm(1) : font->GetFontName()) : U16String();
    return out;
}

// Font objects over the catalogue: faces, families, the font manager and the documents' font
// lists.

#include "host/fonts.h"

#include <algorithm>
#include <vector>

#include "font_catalogue.h"
#include "host/document.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/ascii.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/uid_vector.h"

namespace host {
namespace {

// Serves font objects from the shared catalogue. A face object holds a family index and a face
// index and looks the record up when asked; a family object holds only its name, which lets a
// document keep a family the catalogue lacks. The font manager searches the catalogue and creates
// these objects, while a document's font list keeps the UIDs of family objects stored in that
// document. Strings built from catalogue text go out through Text, which marks them as not
// translatable. RegisterFontClasses ties the implementations to the objects they live on.
PMString Text(std::u16string_view units) {
    PMString text(units.data(), static_cast<int32>(units.size()));
    text.SetTranslatable(kFalse);
    return text;
}

std::u16string FullName(const FontFamilyRecord& family, const FontFaceRecord& face) {
    return family.name + u' ' + face.styleName;
}

bool IsAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// This form of std::equal compares the lengths too, so a text never matches a longer one that
// begins with it.
bool AsciiEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return host::ToAsciiLower(x) == host::ToAsciiLower(y); });
}

// Whether `name` is the face's full name, the family's name, a space and the style name, found
// without putting the full name together: full-name look-ups try every face.
bool IsFullName(const FontFamilyRecord& family, const FontFaceRecord& face, std::u16string_view name) {
    const std::size_t familyLength = family.name.size();
    // The size test comes first and makes the index familyLength valid. For the family "Sans" and
    // the style "Bold" the name must have 4 + 1 + 4 = 9 units, with the space at index 4.
    return name.size() == familyLength + 1 + face.styleName.size() && name.starts_with(family.name) &&
           name[familyLength] == u' ' && name.substr(familyLength + 1) == face.styleName;
}

// The same ignoring case as PMString comparisons do; ASCII names fold letter by letter.
bool IsFullNameIgnoringCase(const FontFamilyRecord& family, const FontFaceRecord& face,
                            const PMString& name) {
    const std::u16string_view view = name.View();
    // Comparing letter by letter holds only when all three texts are ASCII; otherwise the full
    // name is put together and PMString compares it.
    if (!IsAscii(view) || !IsAscii(family.name) || !IsAscii(face.styleName))
        return Text(FullName(family, face)).IsEqual(name, kFalse, kFalse);
    const std::size_t familyLength = family.name.size();
    return view.size() == familyLength + 1 + face.styleName.size() &&
           AsciiEqualIgnoringCase(view.substr(0, familyLength), family.name) && view[familyLength] == u' ' &&
           AsciiEqualIgnoringCase(view.substr(familyLength + 1), face.styleName);
}

// The pair is checked before anything is created, so the Query methods that end here give null for
// a face the catalogue lacks.
IPMFont* NewFace(int32 family, int32 face) {
    if (!CatalogueFace(family, face))
        return nullptr;
    auto* font = static_cast<IPMFont*>(CreateObject(kFontBoss, PMIID{IPMFont::kDefaultIID}));
    font->Init(family, face);
    return font;
}

// Unlike NewFace this does not check its index: one without a record would leave the family with
// an empty name, so QueryFamily tests it first.
IFontFamily* NewFamily(int32 family) {
    auto* object = static_cast<IFontFamily*>(CreateObject(kFontFamilyBoss, PMIID{IFontFamily::kDefaultIID}));
    object->Init(family);
    return object;
}

// A face keeps no copy of its record. The getters that need it fetch it anew and answer an empty
// string or 0 when the index pair has none, as before Init, when both indexes are -1.
class Font final : public CPMUnknown<IPMFont> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetFontName() const override { return GetNameForm(0); }
    PMString GetFamilyName() const override {
        const FontFamilyRecord* family = CatalogueFamily(fFamily);
        return family ? Text(family->name) : PMString();
    }
    PMString GetStyleName() const override {
        const FontFaceRecord* face = CatalogueFace(fFamily, fFace);
        return face ? Text(face->styleName) : PMString();
    }
    PMString GetOtherStyleName() const override { return GetStyleName(); }
    PMString GetNameForm(int32 form) const override {
        const FontFaceRecord* face = CatalogueFace(fFamily, fFace);
        if (!face)
            return {};
        // Form 1 is the PostScript name and every other value, 0 included, the full name. The
        // family pointer needs no test because a face was just found in that family.
        return Text(form == 1 ? face->postScriptName : FullName(*CatalogueFamily(fFamily), *face));
    }
    int32 GetFontStatus() const override {
        const FontFaceRecord* face = CatalogueFace(fFamily, fFace);
        // The 0 for a face without a record differs from the 1 that a record's status holds by
        // default.
        return face ? face->status : 0;
    }
    int32 GetCompatibility() const override {
        const FontFaceRecord* face = CatalogueFace(fFamily, fFace);
        return face ? face->compatibility : 0;
    }
    PMString GetPlatformName(int32) const override {
        const FontFaceRecord* face = CatalogueFace(fFamily, fFace);
        return face ? Text(face->platformName) : PMString();
    }
    int32 GetFamilyIndex() const override { return fFamily; }
    int32 GetFaceIndex() const override { return fFace; }
    void Init(int32 family, int32 face) override {
        fFamily = family;
        fFace = face;
    }

private:
    int32 fFamily = -1;
    int32 fFace = -1;
};

// The name is the only state, and the index is searched for on each call, so it can change with
// the catalogue. For a name that is not found the index is -1 and Record() is null; the face count
// is then 0, the searches give -1 and the face names are empty.
class FontFamily final : public CPMUnknown<IFontFamily> {
public:
    using CPMUnknown::CPMUnknown;
    // A missing family answers the name it keeps for both names.
    PMString GetFamilyName(bool16) const override { return Text(Record() ? Record()->name : fName); }
    PMString GetOtherFamilyName() const override { return Text(Record() ? Record()->otherName : fName); }
    int32 GetNumFaces(int32) const override {
        return Record() ? static_cast<int32>(Record()->faces.size()) : 0;
    }
    PMString GetFaceMatchName(int32 face) const override {
        const FontFaceRecord* record = CatalogueFace(GetFamilyIndex(), face);
        return record ? Text(record->postScriptName) : PMString();
    }
    PMString GetFaceStyleName(int32 face) const override {
        const FontFaceRecord* record = CatalogueFace(GetFamilyIndex(), face);
        return record ? Text(record->styleName) : PMString();
    }
    // Tries the style names first, ignoring case, then the ends of the PostScript names, where
    // case counts. "Bold Italic" loses its space and finds a face called "Sans-BoldItalic". The
    // first face in catalogue order wins, so when no style is named "Italic", that name can find
    // "Sans-BoldItalic" as well.
    int32 FindFaceLenient(const PMString& name) const override {
        const int32 exact = FindWhere([&name](const FontFaceRecord& face) {
            return Text(face.styleName).IsEqual(name, kFalse, kFalse);
        });
        // An empty name must stop here: every string ends with the empty string, so the second
        // search would answer the first face.
        if (exact >= 0 || name.IsEmpty())
            return exact;
        std::u16string compact(name.View());
        std::erase(compact, u' ');
        return FindWhere(
            [&compact](const FontFaceRecord& face) { return face.postScriptName.ends_with(compact); });
    }
    int32 FindFace(const PMString& styleName) const override {
        return FindWhere(
            [&styleName](const FontFaceRecord& face) { return face.styleName == styleName.View(); });
    }
    IPMFont* QueryFace(const PMString& styleName, int32, PMReal) const override {
        // The exact search runs over all the faces first, so a face spelled exactly as asked wins
        // over an earlier one that matches only leniently. The size and the other number play no
        // part.
        int32 face = FindFace(styleName);
        if (face < 0)
            face = FindFaceLenient(styleName);
        return face < 0 ? nullptr : NewFace(GetFamilyIndex(), face);
    }
    // Finds the face that differs in one trait: 1 flips italic and 2 flips bold, while the other
    // trait and the variant must stay the same. From a bold italic face, 2 looks for one that is
    // italic but not bold. kInvalidFontString comes back for an unknown style, another value of
    // `which`, or a family without such a face.
    PMString GetCounterpartStyleName(const PMString& styleName, int32 which) const override {
        int32 named = FindFace(styleName);
        if (named < 0)
            named = FindFaceLenient(styleName);
        const FontFaceRecord* from = CatalogueFace(GetFamilyIndex(), named);
        if (!from || (which != 1 && which != 2))
            return PMString(kInvalidFontString);
        const bool bold = which == 2 ? !from->bold : from->bold;
        const bool italic = which == 1 ? !from->italic : from->italic;
        const int32 counterpart = FindWhere([&](const FontFaceRecord& face) {
            return face.variant == from->variant && face.bold == bold && face.italic == italic;
        });
        return counterpart < 0 ? PMString(kInvalidFontString) : GetFaceStyleName(counterpart);
    }
    int32 GetFamilyIndex() const override { return FindCatalogueFamily(fName); }
    void Init(int32 family) override {
        PreDirty();
        const FontFamilyRecord* record = CatalogueFamily(family);
        fName = record ? record->name : std::u16string();
    }
    // A name the catalogue knows goes through Init, which stores the family's main name even when
    // the other name was given. An unknown name is stored as it stands, which is what makes the
    // family missing.
    void InitByName(const PMString& name) override {
        const int32 family = FindCatalogueFamily(name.View());
        if (family >= 0) {
            Init(family);
            return;
        }
        PreDirty();
        fName = name.View();
    }
    bool16 IsMissing() const override { return GetFamilyIndex() < 0; }

    // A family is kept by its name, found again in the catalogue when asked.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // With version 0 nothing more is transferred and the name stays as it was.
        if (XferVersion(stream, 1) == 0)
            return;
        XferUnits(stream, fName);
    }

private:
    const FontFamilyRecord* Record() const { return CatalogueFamily(GetFamilyIndex()); }
    template <class Match>
    int32 FindWhere(Match match) const {
        // The first match in catalogue order decides. A missing family has a null record, which
        // ends the loop before its faces are touched, so the answer is -1 there too.
        const FontFamilyRecord* record = Record();
        for (std::size_t i = 0; record && i < record->faces.size(); ++i) {
            if (match(record->faces[i]))
                return static_cast<int32>(i);
        }
        return -1;
    }

    std::u16string fName;
};

// Lists the document's family objects in the order they joined. FamilyUID and FindOrAddFamily look
// for a fitting object before Join makes a new one, which keeps one family from being listed
// twice.
class DocumentFontList final : public CPMUnknown<IDocumentFontList> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetFamilyUID(const IPMFont* face, bool16 add) override {
        return face ? FamilyUID(face->GetFamilyIndex(), add) : kInvalidUID;
    }
    // An unknown name gives the index -1, which FamilyUID answers with kInvalidUID even when `add`
    // is true; FindOrAddFamily is the way to list a missing family.
    UID FindFamily(const PMString& family, const PMString&, bool16 add) override {
        return FamilyUID(FindCatalogueFamily(family.View()), add);
    }
    UID FindOrAddFamily(const PMString& family) override {
        if (family.IsEmpty())
            return kInvalidUID;
        if (const int32 known = FindCatalogueFamily(family.View()); known >= 0)
            return FamilyUID(known, kTrue);
        IDataBase* db = GetBoss()->GetDataBase();
        // The catalogue lacks this name, so only missing families are compared, by the name they
        // keep. Asking twice for the same unknown name thus gives the same UID, not a second
        // object.
        for (UID uid : fFamilies) {
            InterfacePtr<IFontFamily> object(db, uid, UseDefaultIID());
            if (object && object->IsMissing() && object->GetFamilyName().View() == family.View())
                return uid;
        }
        return Join([&family](IFontFamily* object) { object->InitByName(family); });
    }
    int32 GetFamilyCount() const override { return static_cast<int32>(fFamilies.size()); }
    UID GetNthFamilyUID(int32 index) const override { return UIDAt(fFamilies, index); }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferUIDListData(stream, fFamilies); }

private:
    UID FamilyUID(int32 family, bool16 add) {
        if (!CatalogueFamily(family))
            return kInvalidUID;
        IDataBase* db = GetBoss()->GetDataBase();
        for (UID uid : fFamilies) {
            InterfacePtr<IFontFamily> object(db, uid, UseDefaultIID());
            // Each object finds its index from its own name, so a family listed while it was
            // missing is matched here once the catalogue has it.
            if (object && object->GetFamilyIndex() == family)
                return uid;
        }
        if (!add)
            return kInvalidUID;
        return Join([family](IFontFamily* object) { object->Init(family); });
    }
    // A new family object of the document, set up by `setup`, joins the list.
    template <class Setup>
    UID Join(Setup setup) {
        PreDirty();
        IDataBase* db = GetBoss()->GetDataBase();
        const UID uid = db->NewUID(kFontFamilyBoss);
        // The temporary InterfacePtr lasts until the end of this statement, so the raw pointer
        // stays valid while `setup` runs. The family has its name before its UID joins the list.
        setup(InterfacePtr<IFontFamily>(db, uid, UseDefaultIID()).get());
        fFamilies.push_back(uid);
        return uid;
    }

    std::vector<UID> fFamilies;
};

// The same implementation sits on the session and on documents. The catalogue queries answer alike
// on both; the font group methods depend on the object, as they go through DocumentList.
class FontManager final : public CPMUnknown<IFontManager> {
public:
    using CPMUnknown::CPMUnknown;
    IPMFont* QueryFontByName(const PMString& name, int32, int32, int32, PMReal) const override {
        return FindFace([&name](const FontFamilyRecord&, const FontFaceRecord& face) {
            return face.postScriptName == name.View();
        });
    }
    IPMFont* QueryFace(const IFontFamily* family, int32 face, int32, int32, PMReal) const override {
        // The family's index is found by name at this moment; a missing family gives -1, for which
        // NewFace answers null.
        return family ? NewFace(family->GetFamilyIndex(), face) : nullptr;
    }
    // Makes two passes over the whole catalogue, so an exact match anywhere wins over an earlier
    // face that differs in case. The numbers passed along do not affect the result.
    IPMFont* QueryFontByFullName(const PMString& name, int32, int32, int32, int32) const override {
        IPMFont* exact = FindFace([&name](const FontFamilyRecord& family, const FontFaceRecord& face) {
            return IsFullName(family, face, name.View());
        });
        return exact ? exact : FindFace([&name](const FontFamilyRecord& family, const FontFaceRecord& face) {
            return IsFullNameIgnoringCase(family, face, name);
        });
    }
    IFontFamily* QueryFamily(int32 index) const override {
        return CatalogueFamily(index) ? NewFamily(index) : nullptr;
    }
    int32 GetFamilyCount() const override { return static_cast<int32>(FontCatalogue().size()); }
    int32 GetFontGroupCount() const override {
        InterfacePtr<IDocumentFontList> list = DocumentList();
        return list ? list->GetFamilyCount() : 0;
    }
    IFontFamily* QueryFontGroup(int32 index) const override {
        InterfacePtr<IDocumentFontList> list = DocumentList();
        // forget gives up the temporary's reference without releasing it, so the reference passes
        // to the caller.
        return list ? InterfacePtr<IFontFamily>(GetBoss()->GetDataBase(), list->GetNthFamilyUID(index),
                                                UseDefaultIID())
                          .forget()
                    : nullptr;
    }

private:
    template <class Match>
    static IPMFont* FindFace(Match match) {
        // Families are tried in catalogue order, and faces in order within each, so among several
        // matches the first decides. `match` gets the family as well because a full name needs
        // both records.
        const auto& families = FontCatalogue();
        for (std::size_t f = 0; f < families.size(); ++f) {
            for (std::size_t i = 0; i < families[f].faces.size(); ++i) {
                if (match(families[f], families[f].faces[i]))
                    return NewFace(static_cast<int32>(f), static_cast<int32>(i));
            }
        }
        return nullptr;
    }
    // On a document's root: its font list; on the session: none.
    InterfacePtr<IDocumentFontList> DocumentList() const {
        // Each step passes a null on to the next: without a database the root UID is invalid, so
        // there is no document, then no workspace and no list. Callers therefore test only the
        // final pointer.
        IDataBase* db = GetBoss()->GetDataBase();
        InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
        return InterfacePtr<IDocumentFontList>(document ? document->GetDocWorkSpace() : kInvalidUIDRef,
                                               UseDefaultIID());
    }
};

}  // namespace

// Faces have no ReadWrite function, being made on demand from catalogue indexes, while families
// and font lists are saved with their document. The manager and the font list have no class of
// their own here and are added to the session, document and workspace classes.
void RegisterFontClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kFontImpl, &MakeImplementation<Font>},
        {kFontFamilyImpl, &MakeImplementation<FontFamily>, &ReadWriteImplementation<FontFamily>},
        {kFontManagerImpl, &MakeImplementation<FontManager>},
        {kDocumentFontListImpl, &MakeImplementation<DocumentFontList>,
         &ReadWriteImplementation<DocumentFontList>},
    };
    static const ClassDescription kClasses[] = {
        {kFontBoss, ClassID{}, {{PMIID{IPMFont::kDefaultIID}, kFontImpl}}},
        {kFontFamilyBoss, ClassID{}, {{PMIID{IFontFamily::kDefaultIID}, kFontFamilyImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kSessionBoss, {{PMIID{IFontManager::kDefaultIID}, kFontManagerImpl}}},
        {kDocBoss, {{PMIID{IFontManager::kDefaultIID}, kFontManagerImpl}}},
        {kDocWorkspaceBoss, {{PMIID{IDocumentFontList::kDefaultIID}, kDocumentFontListImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

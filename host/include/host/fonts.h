#pragma once
// Fonts: the host's font catalogue (families and their faces, read from a data file), the font
// manager (15873, on the session and on each document's root), font families (15875), faces
// (host font objects) and each document's list of the families it uses (15876, workspace).

#include <string>
#include <string_view>

#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

// One face of a family.
class IPMFont : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(305) };
    virtual PMString GetFontName() const = 0;    // 6: the full name, family and style
    virtual PMString GetFamilyName() const = 0;  // 8
    virtual PMString GetStyleName() const = 0;   // 10
    // 11: the style name in the other language of the font; the catalogue has one name per
    // style, so the same as 10.
    virtual PMString GetOtherStyleName() const = 0;
    // 12: the name in one of two forms: 1 the PostScript name, 0 the full name.
    virtual PMString GetNameForm(int32 form) const = 0;
    virtual int32 GetFontStatus() const = 0;     // 28: 1 for a usable font
    virtual int32 GetCompatibility() const = 0;  // 29: 0 goes with anything
    // 59: the name the platform knows the face by (the argument is accepted and not used).
    virtual PMString GetPlatformName(int32 which = 1) const = 0;
    virtual int32 GetFamilyIndex() const = 0;  // in the catalogue
    virtual int32 GetFaceIndex() const = 0;    // in its family
    virtual void Init(int32 family, int32 face) = 0;
};

class IFontFamily : public IPMUnknown {
public:
    enum { kDefaultIID = 15875 };
    // 4: the family's name (the flag is accepted and not used); 5: its other name (the name
    // itself when it has none).
    virtual PMString GetFamilyName(bool16 nativeForm = kFalse) const = 0;
    virtual PMString GetOtherFamilyName() const = 0;
    virtual int32 GetNumFaces(int32 which = 0) const = 0;     // 8
    virtual PMString GetFaceMatchName(int32 face) const = 0;  // 9: its PostScript name
    virtual PMString GetFaceStyleName(int32 face) const = 0;  // 11
    // 14: lenient: the style name ignoring case, else a face whose PostScript name ends with
    // the name without its spaces; -1 when none.
    virtual int32 FindFaceLenient(const PMString& name) const = 0;
    // 36: the face with exactly this style name; -1.
    virtual int32 FindFace(const PMString& styleName) const = 0;
    // 15: the face object for a style name (exactly, else leniently), referenced; null when none.
    virtual IPMFont* QueryFace(const PMString& styleName, int32 which = 0, PMReal size = 0.7) const = 0;
    // 20: the style name of the face of the same variant that differs from the named one in
    // italic (1) or bold (2); "Invalid String" when there is none.
    virtual PMString GetCounterpartStyleName(const PMString& styleName, int32 which) const = 0;
    virtual int32 GetFamilyIndex() const = 0;  // in the catalogue, -1 for none
    virtual void Init(int32 family) = 0;
    // A family is kept by its name. One the catalogue lacks is a missing font: it keeps the name
    // it was asked for and has no faces. IsMissing answers whether the catalogue lacks it.
    virtual void InitByName(const PMString& name) = 0;
    virtual bool16 IsMissing() const = 0;
};

class IFontManager : public IPMUnknown {
public:
    enum { kDefaultIID = 15873 };
    // 10: the usable or unusable face with this PostScript name, referenced; null when none.
    virtual IPMFont* QueryFontByName(const PMString& name, int32, int32, int32, PMReal) const = 0;
    // 11: the face of a family at an index, referenced; null when none.
    virtual IPMFont* QueryFace(const IFontFamily* family, int32 face, int32, int32, PMReal) const = 0;
    // 14: the face with this full name (exactly, else ignoring case), referenced; null.
    virtual IPMFont* QueryFontByFullName(const PMString& name, int32, int32, int32, int32) const = 0;
    virtual IFontFamily* QueryFamily(int32 index) const = 0;  // 18: referenced
    virtual int32 GetFamilyCount() const = 0;                 // 19
    // 41, 42: the document's font groups: the families of its font list in their order; the
    // session's manager has none.
    virtual int32 GetFontGroupCount() const = 0;
    virtual IFontFamily* QueryFontGroup(int32 index) const = 0;
};

// The families a document uses (workspace 15876), as family objects of its database.
class IDocumentFontList : public IPMUnknown {
public:
    enum { kDefaultIID = 15876 };
    // 5: the document's family of the face; with add, a family not in the list joins it; 0
    // when it is not there.
    virtual UID GetFamilyUID(const IPMFont* face, bool16 add) = 0;
    // 6: the document's family of that name (the style name is accepted and not used), joined
    // with add; 0 when the catalogue has no such family or it is not in the list.
    virtual UID FindFamily(const PMString& family, const PMString& style, bool16 add) = 0;
    // The document's family of that name, joined to the list when it is not there: the
    // catalogue's family, else a missing family that keeps the name (text set in a font the
    // host lacks keeps that font). 0 for an empty name.
    virtual UID FindOrAddFamily(const PMString& family) = 0;
    virtual int32 GetFamilyCount() const = 0;
    virtual UID GetNthFamilyUID(int32 index) const = 0;
};

namespace host {
constexpr ClassID kFontBoss = HostClass(307);
constexpr ClassID kFontFamilyBoss = HostClass(308);
// The counterpart's answer when a family has none.
inline constexpr char kInvalidFontString[] = "Invalid String";

// Replaces the font catalogue (the stand-in's own is compiled in from host/data/fonts.txt) by
// one read from the text of such a file. False, with the catalogue left empty and the line
// number in *error, for a malformed text.
bool LoadFontCatalogueText(std::string_view text, std::string* error = nullptr);
}  // namespace host

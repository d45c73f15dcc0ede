#pragma once
// Swatches: the workspace's swatch list (7938) with the four special swatches (None, Black,
// Paper, Registration) and named ones, the swatch utility (90376), and the UI colours that
// hyperlink borders and adornments use (utility 90374).

#include <string_view>
#include <vector>

#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"
#include "host/pm_string.h"

class ISwatch : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(301) };
    enum Special : int32 { kNotSpecial, kNone, kBlack, kPaper, kRegistration };
    virtual PMString GetName() const = 0;
    virtual int32 GetSpecial() const = 0;
    virtual void Init(const PMString& name, int32 special) = 0;
    // The swatch's colour: its colour space (kRGB, kCMYK) and components from 0 to 1 (three for
    // RGB, four for CMYK); a swatch without a colour (None, Registration) has space kNoSpace.
    enum ColorSpace : int32 { kNoSpace = 0, kRGB = 5, kCMYK = 6 };
    virtual int32 GetColorSpace() const = 0;
    virtual std::vector<double> GetColorComponents() const = 0;
    virtual void SetColor(int32 space, const std::vector<double>& components) = 0;
};

class ISwatchList : public IPMUnknown {
public:
    enum { kDefaultIID = 7938 };
    virtual int32 GetSwatchCount() const = 0;
    virtual UID GetNthSwatchUID(int32 index) const = 0;
    virtual void AddSwatch(UID swatch) = 0;
    // 5: the first swatch of the list with the colour space and components (each within
    // 0.0001); kInvalidUID when none.
    virtual UID FindSwatchByColor(int32 space, const std::vector<double>& components) const = 0;
};

class ISwatchUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 90376 };
    virtual UID GetNoneSwatchUID(IDataBase* db) const = 0;          // 43
    virtual UID GetBlackSwatchUID(IDataBase* db) const = 0;         // 44
    virtual UID GetPaperSwatchUID(IDataBase* db) const = 0;         // 45
    virtual UID GetRegistrationSwatchUID(IDataBase* db) const = 0;  // 46
    // 47: the first swatch of the list whose name equals the name exactly; kInvalidUID when none.
    virtual UID FindSwatch(const PMString& name, IDataBase* db) const = 0;
    // 48: the swatch's name; empty when the UID is no swatch.
    virtual PMString GetSwatchName(IDataBase* db, UID swatch) const = 0;
};

// UI colours: an index of the host's UI colour table and a UID per document.
class IUIColorUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 90374 };
    // 6: the UID of the UI colour with an index (0 to 32), kInvalidUID for other indices.
    virtual UID GetUIColorUID(int32 index, IDataBase* db) const = 0;
    // 7: the index of a UI colour's UID, -1 for a UID that is no UI colour.
    virtual int32 GetUIColorIndex(UID color, IDataBase* db) const = 0;
    // 8: the red, green and blue (0 to 1) of the UI colour with an index; false, leaving them
    // as they are, for an index that is no UI colour.
    virtual bool16 GetUIColorRGB(int32 index, PMReal* red, PMReal* green, PMReal* blue) const = 0;
};

namespace host {
constexpr ClassID kSwatchBoss = HostClass(303);
constexpr ClassID kUIColorBoss = HostClass(304);
// The six CMYK swatches that a new document holds after the special four.
inline constexpr std::u16string_view kDefaultCMYKSwatchNames[] = {
    u"C=100 M=0 Y=0 K=0",    u"C=0 M=100 Y=0 K=0",  u"C=0 M=0 Y=100 K=0",
    u"C=15 M=100 Y=100 K=0", u"C=75 M=5 Y=100 K=0", u"C=100 M=90 Y=10 K=0",
};
// A new swatch at the end of the document's list (an empty name makes an unnamed one).
UID NewSwatch(IDataBase* db, std::u16string_view name, int32 special = ISwatch::kNotSpecial);
// A new swatch of that colour at the end of the list.
UID NewColorSwatch(IDataBase* db, std::u16string_view name, int32 space,
                   const std::vector<double>& components);
}  // namespace host

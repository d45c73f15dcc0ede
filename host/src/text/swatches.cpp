// Swatches, their utility and the UI colours.

#include "host/swatches.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "host/document.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/uid_vector.h"

namespace host {
namespace {

// The host's UI colours, by index: red, green and blue from 0 to 255.
struct UIColorRGB {
    uint8 red, green, blue;
};
// The position is the index that callers use and also the slot in UIColorTable, which is saved.
// New colours therefore belong at the end: one put in the middle would give the saved UIDs after
// it another colour.
constexpr UIColorRGB kUIColors[] = {
    {79, 153, 255},  {255, 0, 0},     {79, 255, 79},   {0, 0, 255},     {255, 255, 79},  {255, 79, 255},
    {0, 255, 255},   {128, 128, 128}, {0, 0, 0},       {255, 102, 0},   {0, 84, 0},      {0, 153, 153},
    {204, 153, 102}, {153, 51, 0},    {153, 51, 255},  {255, 153, 0},   {0, 0, 135},     {255, 153, 204},
    {153, 153, 255}, {153, 0, 0},     {102, 102, 0},   {255, 153, 153}, {153, 0, 51},    {153, 204, 0},
    {153, 102, 0},   {102, 0, 102},   {186, 186, 186}, {140, 130, 140}, {122, 186, 217}, {255, 181, 107},
    {247, 89, 107},  {140, 166, 107}, {230, 0, 90},
};
// The bound for indexes in both the table and the RGB lookup: with 33 rows, 0 to 32 are valid.
constexpr int32 kUIColorCount = static_cast<int32>(std::size(kUIColors));

class Swatch final : public CPMUnknown<ISwatch> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return fName; }
    int32 GetSpecial() const override { return fSpecial; }
    void Init(const PMString& name, int32 special) override {
        // Called once for the whole change; the colour is then set by the undirtied helper so that
        // it isn't called again.
        PreDirty();
        fName = name;
        fSpecial = special;
        // Black and Paper are colours; None and Registration are none.
        if (special == kBlack)
            SetColorUndirtied(kCMYK, {0, 0, 0, 1});
        else if (special == kPaper)
            SetColorUndirtied(kCMYK, {0, 0, 0, 0});
    }
    int32 GetColorSpace() const override { return fSpace; }
    std::vector<double> GetColorComponents() const override { return fComponents; }
    void SetColor(int32 space, const std::vector<double>& components) override {
        PreDirty();
        SetColorUndirtied(space, components);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        const int16 version = XferVersion(stream, 2);
        if (version == 0)
            return;
        XferPMString(stream, fName);
        XferInt32(stream, fSpecial);
        // Version 1 data holds no colour, so the space and components stay as they were before the
        // read.
        if (version < 2)
            return;
        XferInt32(stream, fSpace);
        // On a write this is the count that goes out; on a read it is replaced by the stored one.
        int32 count = static_cast<int32>(fComponents.size());
        // Leaves before the resize when the count cannot be transferred, so a bad count never sets
        // the size of the vector.
        if (!XferCount(stream, count, sizeof(PMReal)))
            return;
        // Makes room for the values on a read; on a write the size is already right.
        fComponents.resize(static_cast<std::size_t>(count));
        for (double& component : fComponents) {
            // The stream takes a PMReal while the components are kept as double, so each goes
            // through a local and is copied back, which matters on a read.
            PMReal value = component;
            XferReal(stream, value);
            component = value;
        }
    }

private:
    // Keeps the rule that the number of components fits the space: 3 for RGB, 4 for CMYK, none
    // otherwise. CMYK with only 0.5 given becomes 0.5, 0, 0, 0; RGB with four values keeps the
    // first three; an unknown space is stored as kNoSpace. The caller has to call PreDirty first.
    void SetColorUndirtied(int32 space, const std::vector<double>& components) {
        const std::size_t count = space == kRGB ? 3 : space == kCMYK ? 4 : 0;
        fSpace = count == 0 ? kNoSpace : space;
        fComponents.assign(count, 0.0);
        for (std::size_t i = 0; i < count && i < components.size(); ++i)
            fComponents[i] = components[i];
    }

    PMString fName;
    int32 fSpecial = kNotSpecial;
    int32 fSpace = kNoSpace;
    std::vector<double> fComponents;
};

class SwatchList final : public CPMUnknown<ISwatchList> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetSwatchCount() const override { return static_cast<int32>(fSwatches.size()); }
    UID GetNthSwatchUID(int32 index) const override { return UIDAt(fSwatches, index); }
    void AddSwatch(UID swatch) override {
        PreDirty();
        fSwatches.push_back(swatch);
    }

    UID FindSwatchByColor(int32 space, const std::vector<double>& components) const override;

    void ReadWrite(IPMStream* stream, ImplementationID) { XferUIDListData(stream, fSwatches); }

private:
    std::vector<UID> fSwatches;
};

UID SwatchList::FindSwatchByColor(int32 space, const std::vector<double>& components) const {
    IDataBase* db = GetBoss()->GetDataBase();
    for (UID uid : fSwatches) {
        InterfacePtr<ISwatch> swatch(db, uid, UseDefaultIID());
        // Swatches without a colour are never a match, not even when kNoSpace is asked for;
        // otherwise the empty components of two such swatches would compare as equal.
        if (!swatch || swatch->GetColorSpace() != space || space == ISwatch::kNoSpace)
            continue;
        const std::vector<double> own = swatch->GetColorComponents();
        // The sizes must agree before the loop below reads both vectors by the same index.
        if (own.size() != components.size())
            continue;
        bool same = true;
        // Compares with a tolerance, as stored values may not come back bit for bit. 0.15 and
        // 0.15004 count as the same, 0.15 and 0.1502 do not.
        for (std::size_t i = 0; same && i < own.size(); ++i)
            same = std::abs(own[i] - components[i]) < 0.0001;
        if (same)
            return uid;
    }
    return kInvalidUID;
}

InterfacePtr<ISwatchList> QuerySwatchList(IDataBase* db) {
    // A null database or a missing document leads to a null list, which FindSwatchWhere treats as
    // one with no swatches.
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    return InterfacePtr<ISwatchList>(document ? document->GetDocWorkSpace() : kInvalidUIDRef,
                                     UseDefaultIID());
}

// Gives the UID of the first swatch in list order that the test accepts. Entries that don't open
// as swatches are skipped, so the test can take a reference.
template <class Match>
UID FindSwatchWhere(IDataBase* db, Match match) {
    InterfacePtr<ISwatchList> list = QuerySwatchList(db);
    for (int32 i = 0; list && i < list->GetSwatchCount(); ++i) {
        InterfacePtr<ISwatch> swatch(db, list->GetNthSwatchUID(i), UseDefaultIID());
        if (swatch && match(*swatch.get()))
            return list->GetNthSwatchUID(i);
    }
    return kInvalidUID;
}

UID FindSpecial(IDataBase* db, int32 special) {
    return FindSwatchWhere(db, [special](const ISwatch& swatch) { return swatch.GetSpecial() == special; });
}

class SwatchUtils final : public CPMUnknown<ISwatchUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // These four walk the list at each call and keep nothing, so they follow changes to the
    // document. They return kInvalidUID if it has no swatch of that kind.
    UID GetNoneSwatchUID(IDataBase* db) const override { return FindSpecial(db, ISwatch::kNone); }
    UID GetBlackSwatchUID(IDataBase* db) const override { return FindSpecial(db, ISwatch::kBlack); }
    UID GetPaperSwatchUID(IDataBase* db) const override { return FindSpecial(db, ISwatch::kPaper); }
    UID GetRegistrationSwatchUID(IDataBase* db) const override {
        return FindSpecial(db, ISwatch::kRegistration);
    }
    UID FindSwatch(const PMString& name, IDataBase* db) const override {
        // The name is compared as stored, with no translation. Capturing it by reference is enough
        // because the test runs only within this call.
        return FindSwatchWhere(db, [&name](const ISwatch& swatch) { return swatch.GetName() == name; });
    }
    PMString GetSwatchName(IDataBase* db, UID uid) const override {
        // The UID is opened directly and not looked up in the list, so a swatch that is not listed
        // still gives its name.
        InterfacePtr<ISwatch> swatch(db, uid, UseDefaultIID());
        return swatch ? swatch->GetName() : PMString();
    }
};

// The document's UI colours, made on first use, one per index.
class IUIColorTable : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(302) };
    // Not const, since asking for a colour for the first time makes its object.
    virtual UID GetUID(int32 index) = 0;
    virtual int32 GetIndex(UID color) const = 0;
};

class UIColorTable final : public CPMUnknown<IUIColorTable> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetUID(int32 index) override {
        if (index < 0 || index >= kUIColorCount)
            return kInvalidUID;
        // A document saved with fewer colours gets the new ones on first use.
        if (fColors.size() < static_cast<std::size_t>(kUIColorCount))
            fColors.resize(kUIColorCount, kInvalidUID);
        // Taken after the resize, which may move the elements and would leave an earlier reference
        // dangling.
        UID& color = fColors[static_cast<std::size_t>(index)];
        // An empty slot gets its object now and keeps it, so later calls with the same index
        // return the same UID.
        if (color == kInvalidUID) {
            PreDirty();
            color = GetBoss()->GetDataBase()->NewUID(kUIColorBoss);
        }
        return color;
    }
    // Unused slots hold kInvalidUID, so searching for that value would answer with the first
    // unused index; it is turned away beforehand.
    int32 GetIndex(UID color) const override { return color == kInvalidUID ? -1 : IndexIn(fColors, color); }

    void ReadWrite(IPMStream* stream, ImplementationID) { XferUIDListData(stream, fColors); }

private:
    // Empty until the first GetUID with a valid index, which fills it up to the full count with
    // invalid UIDs.
    std::vector<UID> fColors;
};

InterfacePtr<IUIColorTable> QueryUIColors(IDataBase* db) {
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    return InterfacePtr<IUIColorTable>(document ? document->GetDocWorkSpace() : kInvalidUIDRef,
                                       UseDefaultIID());
}

class UIColorUtils final : public CPMUnknown<IUIColorUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Although const, this can add an object to the document, through the table's GetUID.
    // GetUIColorIndex only looks.
    UID GetUIColorUID(int32 index, IDataBase* db) const override {
        InterfacePtr<IUIColorTable> table = QueryUIColors(db);
        return table ? table->GetUID(index) : kInvalidUID;
    }
    int32 GetUIColorIndex(UID color, IDataBase* db) const override {
        InterfacePtr<IUIColorTable> table = QueryUIColors(db);
        return table ? table->GetIndex(color) : -1;
    }
    // Needs no document, only the fixed table. Dividing by 255.0 keeps the fraction that integer
    // division would lose: index 11, with 0, 153, 153, gives 0, 0.6, 0.6. A bad index leaves the
    // outputs unwritten.
    bool16 GetUIColorRGB(int32 index, PMReal* red, PMReal* green, PMReal* blue) const override {
        if (index < 0 || index >= kUIColorCount)
            return kFalse;
        const UIColorRGB& color = kUIColors[index];
        *red = color.red / 255.0;
        *green = color.green / 255.0;
        *blue = color.blue / 255.0;
        return kTrue;
    }
};

}  // namespace

void RegisterSwatchClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kSwatchImpl, &MakeImplementation<Swatch>, &ReadWriteImplementation<Swatch>},
        {kSwatchListImpl, &MakeImplementation<SwatchList>, &ReadWriteImplementation<SwatchList>},
        {kSwatchUtilsImpl, &MakeImplementation<SwatchUtils>},
        {kUIColorUtilsImpl, &MakeImplementation<UIColorUtils>},
        {kUIColorTableImpl, &MakeImplementation<UIColorTable>, &ReadWriteImplementation<UIColorTable>},
    };
    // The UI colour class has no interfaces, as its objects serve only as identities. The colour
    // itself is found by turning the UID back into an index.
    static const ClassDescription kClasses[] = {
        {kSwatchBoss, ClassID{}, {{PMIID{ISwatch::kDefaultIID}, kSwatchImpl}}},
        {kUIColorBoss, ClassID{}, {}},
    };
    // The swatch list and the colour table live on the document workspace and are saved with it;
    // the two utilities keep no data and go on the utils object.
    static const AddIn kAddIns[] = {
        {kDocWorkspaceBoss,
         {{PMIID{ISwatchList::kDefaultIID}, kSwatchListImpl},
          {PMIID{IUIColorTable::kDefaultIID}, kUIColorTableImpl}}},
        {kUtilsBoss,
         {{PMIID{ISwatchUtils::kDefaultIID}, kSwatchUtilsImpl},
          {PMIID{IUIColorUtils::kDefaultIID}, kUIColorUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

UID NewSwatch(IDataBase* db, std::u16string_view name, int32 special) {
    const UID swatch = db->NewUID(kSwatchBoss);
    PMString text(name.data(), static_cast<int32>(name.size()));
    // Marks the name as literal text, not a key to translate.
    text.SetTranslatable(kFalse);
    InterfacePtr<ISwatch>(db, swatch, UseDefaultIID())->Init(text, special);
    // The list is used without a test, so the document and its workspace must be in place.
    QuerySwatchList(db)->AddSwatch(swatch);
    return swatch;
}

UID NewColorSwatch(IDataBase* db, std::u16string_view name, int32 space,
                   const std::vector<double>& components) {
    const UID swatch = NewSwatch(db, name);
    // Comes after Init, so this colour replaces one that Init may have set. The swatch is already
    // in the list at this point.
    InterfacePtr<ISwatch>(db, swatch, UseDefaultIID())->SetColor(space, components);
    return swatch;
}

void SetUpSwatches(IDataBase* db) {
    // The order here is the order in the list: None, Paper, Black and Registration take positions
    // 0 to 3 in a new document, and the colours follow from 4.
    NewSwatch(db, u"None", ISwatch::kNone);
    NewSwatch(db, u"Paper", ISwatch::kPaper);
    NewSwatch(db, u"Black", ISwatch::kBlack);
    NewSwatch(db, u"Registration", ISwatch::kRegistration);
    // The default swatches' colours are the percentages their names state.
    static const double kDefaultCMYK[][4] = {
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.15, 1, 1, 0}, {0.75, 0.05, 1, 0}, {1, 0.9, 0.1, 0},
    };
    // The loop counts the names, and row and name are paired by position. The table needs a row
    // for each name, or the loop would read past its end. The fourth row, for example, is 15%
    // cyan, 100% magenta, 100% yellow and no black.
    for (std::size_t i = 0; i < std::size(kDefaultCMYKSwatchNames); ++i)
        NewColorSwatch(db, kDefaultCMYKSwatchNames[i], ISwatch::kCMYK,
                       std::vector<double>(std::begin(kDefaultCMYK[i]), std::end(kDefaultCMYK[i])));
}

}  // namespace host

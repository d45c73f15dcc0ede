/*
 * Translates in both directions between the host's swatch and stroke style UIDs and specs that
 * hold a built-in index or a name. Constructed from a UID, a binding describes the resource at
 * once; constructed from a spec, it keeps the document and looks the resource up when the UID is
 * first asked for. A found UID is cached in the binding, while a failed lookup is tried again on
 * the next request. Built-in swatches and stroke styles are recognised by name, except the four
 * special swatches, which the host identifies by UID.
 */
#include "docmodel/resource_bindings.h"

#include "foundation/pm_string_helpers.h"
#include "host/stroke_styles.h"
#include "host/swatches.h"
#include "host/utils_boss.h"

namespace {

// The default swatches of the built-in colours 4 to 9, by name.
constexpr std::u16string_view kBuiltInSwatchNames[] = {
    u"C=100 M=0 Y=0 K=0",    u"C=0 M=100 Y=0 K=0",  u"C=0 M=0 Y=100 K=0",
    u"C=15 M=100 Y=100 K=0", u"C=75 M=5 Y=100 K=0", u"C=100 M=90 Y=10 K=0",
};

IDataBase* DataBaseOf(const ZqDocument* document) { return document ? document->GetDataBase() : nullptr; }

void StoreName(FixedName& name, const PMString& text) {
    name.Set(text.GetUTF16Buffer(), text.NumUTF16TextChars());
}

// The index is not checked here, so callers must keep it from 0 to kBuiltInStrokeTypeCount - 1.
PMString TranslatedStrokeKey(int32 index) {
    PMString key(kBuiltInStrokeTypeKeys[index], kTranslateDuringCall);
    key.Translate();
    return key;
}

}  // namespace

UID GetBuiltInSwatch(ZqDocument* document, int32 index) {
    InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
    IDataBase* db = DataBaseOf(document);
    if (!swatches || !db)
        return kInvalidUID;
    switch (index) {
    case kColorNone:
        return swatches->GetNoneSwatchUID(db);
    case kColorPaper:
        return swatches->GetPaperSwatchUID(db);
    case kColorBlack:
        return swatches->GetBlackSwatchUID(db);
    case kColorRegistration:
        return swatches->GetRegistrationSwatchUID(db);
    default:
        break;
    }
    // The name table starts at cyan, so only cyan to blue may index it. Colour 6, for instance,
    // reads entry 6 - 4 = 2, the yellow swatch.
    if (index < kColorCyan || index > kColorBlue)
        return kInvalidUID;
    const std::u16string_view name = kBuiltInSwatchNames[index - kColorCyan];
    return document->FindSwatchByName(name.data(), static_cast<int32>(name.size()));
}

// An invalid UID counts as success and means that no colour was given. The result is false only
// for a swatch that is neither special nor named, and the spec then falls back to black.
bool DescribeSwatch(ZqDocument* document, UID swatch, ColorSpec& spec) {
    if (swatch == kInvalidUID) {
        spec.SetBuiltIn(kColorNotGiven);
        return true;
    }
    InterfacePtr<ISwatchUtils> swatches = UtilsBoss::QueryUtils<ISwatchUtils>();
    IDataBase* db = DataBaseOf(document);
    const PMString name = swatches && db ? swatches->GetSwatchName(db, swatch) : PMString();
    // This array and specialColors are read with the same index, so their entries must stay in the
    // same order.
    const UID special[] = {swatches ? swatches->GetNoneSwatchUID(db) : kInvalidUID,
                           swatches ? swatches->GetBlackSwatchUID(db) : kInvalidUID,
                           swatches ? swatches->GetPaperSwatchUID(db) : kInvalidUID,
                           swatches ? swatches->GetRegistrationSwatchUID(db) : kInvalidUID};
    const int32 specialColors[] = {kColorNone, kColorBlack, kColorPaper, kColorRegistration};
    int32 builtIn = -1;
    // The UID test comes before the name test, so a special swatch keeps its built-in index
    // whatever name the host gives it, even an empty one.
    for (int32 i = 0; i < 4 && builtIn < 0; ++i) {
        if (special[i] == swatch)
            builtIn = specialColors[i];
    }
    if (builtIn < 0 && name.IsEmpty()) {
        spec.SetBuiltIn(kColorBlack);
        return false;
    }
    // The comparison is on the exact name, so a swatch that differs from the table in one
    // character is described by its own name instead.
    for (int32 i = kColorCyan; i <= kColorBlue && builtIn < 0; ++i) {
        if (name.View() == kBuiltInSwatchNames[i - kColorCyan])
            builtIn = i;
    }
    if (builtIn >= 0)
        spec.SetBuiltIn(builtIn);
    else
        spec.SetSwatchName(name.GetUTF16Buffer(), name.NumUTF16TextChars());
    // A built-in result carries the swatch's name as well as its index.
    StoreName(spec.name, name);
    return true;
}

K2ColorSpec::K2ColorSpec(ZqDocument* document, const ColorSpec& spec)
    : ColorSpec(spec), fDocument(document) {}

K2ColorSpec::K2ColorSpec(ZqDocument* document, UID swatch) : fDocument(document), fSwatch(swatch) {
    if (document)
        DescribeSwatch(document, swatch, *this);
}

// The result is never null: it points at fSwatch inside this object, so it lasts no longer than
// the object does, and an unresolved swatch shows as kInvalidUID.
const UID* K2ColorSpec::GetSwatchUID() {
    if (fSwatch != kInvalidUID)
        return &fSwatch;
    if (kind == kBuiltIn)
        fSwatch = GetBuiltInSwatch(fDocument.get(), data.builtIn);
    else if (kind == kSwatchName && fDocument)
        fSwatch = fDocument->FindSwatchByName(name.units, name.Length());
    // Values and tints are never made by this system; they resolve to no swatch.
    return &fSwatch;
}

StrokeStyleIdentity GetBuiltInStrokeStyle(ZqDocument* document, int32 index) {
    if (index < 0 || index >= kBuiltInStrokeTypeCount)
        return {};
    // The lookup packs two values into 64 bits, the UID in the low half and the stroke type in the
    // high half. For example, 0x0000000200000105 splits into UID 0x105 and type 2.
    const uint64 found = FindStrokeStyle(DataBaseOf(document), TranslatedStrokeKey(index));
    return {static_cast<UID>(found & 0xFFFFFFFF), static_cast<uint32>(found >> 32)};
}

// When the style cannot be reached, the result is false and the spec is left as it was.
bool DescribeStrokeStyle(ZqDocument* document, const StrokeStyleIdentity& identity, StrokeTypeSpec& spec) {
    InterfacePtr<IStrokeStyleUtils> utils = UtilsBoss::QueryUtils<IStrokeStyleUtils>();
    IDataBase* db = DataBaseOf(document);
    InterfacePtr<IStrokeStyleList> list(utils && db ? utils->QueryStrokeStyleList(db) : nullptr);
    InterfacePtr<IStrokeStyle> style(
        list ? utils->QueryStrokeStyle(list.get(), identity.uid, identity.strokeType) : nullptr);
    if (!style)
        return false;
    PMString name = style->GetName();
    name.Translate();
    // Both sides are translated before they are compared, so built-in styles match whatever
    // language the names are shown in. The first matching index wins.
    for (int32 i = 0; i < kBuiltInStrokeTypeCount; ++i) {
        if (name.Compare(kTrue, TranslatedStrokeKey(i)) == 0) {
            spec.SetBuiltIn(i);
            return true;
        }
    }
    spec.SetName(name.GetUTF16Buffer(), name.NumUTF16TextChars());
    return true;
}

K2StrokeTypeSpec::K2StrokeTypeSpec(ZqDocument* document, const StrokeTypeSpec& spec)
    : StrokeTypeSpec(spec), fDocument(document) {}

K2StrokeTypeSpec::K2StrokeTypeSpec(ZqDocument* document, const StrokeStyleIdentity& style)
    : fDocument(document), fStyle(style) {
    if (document)
        DescribeStrokeStyle(document, style, *this);
}

// Only the UID decides whether the cached identity is used; the pointer refers to a field of this
// object, as in GetSwatchUID.
const StrokeStyleIdentity* K2StrokeTypeSpec::GetStrokeStyleUID() {
    if (fStyle.uid != kInvalidUID)
        return &fStyle;
    if (kind == kStyleName && fDocument)
        fStyle = fDocument->FindStrokeStyleByName(name.units, name.Length());
    else if (kind == kBuiltIn)
        fStyle = GetBuiltInStrokeStyle(fDocument.get(), builtIn);
    return &fStyle;
}

UIColorRef::UIColorRef(ZqDocument* document, UID color) : fDocument(document) {
    InterfacePtr<IUIColorUtils> colors = UtilsBoss::QueryUtils<IUIColorUtils>();
    if (document && colors)
        fIndex = colors->GetUIColorIndex(color, document->GetDataBase());
}

// Only the index is stored, so the UID is asked of the host again on each call.
UID UIColorRef::GetUID() const {
    InterfacePtr<IUIColorUtils> colors = UtilsBoss::QueryUtils<IUIColorUtils>();
    return fDocument && colors ? colors->GetUIColorUID(fIndex, fDocument->GetDataBase()) : kInvalidUID;
}

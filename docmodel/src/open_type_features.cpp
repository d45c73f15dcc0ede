/*
 * Converts between OpenType tags and pairs of feature class and value, and keeps lists of such
 * pairs. One table drives both conversions. A class is on/off, has one of several values, or is
 * the stylistic sets class, whose value is a bit mask, and the list operations treat these three
 * kinds differently. A list built through its methods holds at most one entry per class.
 */
#include "docmodel/open_type_features.h"

#include <algorithm>

namespace {

struct FeatureRow {
    uint32 tag;
    int32 cls;
    int32 value;  // -1: an on/off feature
};

constexpr int32 kOnOff = -1;

// Order matters: OpenTypeTagOfFeature finds the stylistic sets by position, so ss01 must stay at
// index 12 with ss02 to ss20 directly after it. New rows belong at the end.
constexpr FeatureRow kFeatureTable[] = {
    {OpenTypeTag("salt"), 7034, kOnOff},  {OpenTypeTag("zero"), 7048, kOnOff},
    {OpenTypeTag("calt"), 7052, kOnOff},  {OpenTypeTag("swsh"), 7114, kOnOff},
    {OpenTypeTag("ital"), 17046, kOnOff}, {OpenTypeTag("titl"), 7023, kOnOff},
    {OpenTypeTag("dlig"), 7022, kOnOff},  {OpenTypeTag("frac"), 7021, kOnOff},
    {OpenTypeTag("ordn"), 7020, kOnOff},  {OpenTypeTag("hist"), 7050, kOnOff},
    {OpenTypeTag("mark"), 7042, kOnOff},  {OpenTypeTag("locl"), 7044, kOnOff},
    {OpenTypeTag("ss01"), 7049, 1},       {OpenTypeTag("ss02"), 7049, 2},
    {OpenTypeTag("ss03"), 7049, 3},       {OpenTypeTag("ss04"), 7049, 4},
    {OpenTypeTag("ss05"), 7049, 5},       {OpenTypeTag("ss06"), 7049, 6},
    {OpenTypeTag("ss07"), 7049, 7},       {OpenTypeTag("ss08"), 7049, 8},
    {OpenTypeTag("ss09"), 7049, 9},       {OpenTypeTag("ss10"), 7049, 10},
    {OpenTypeTag("ss11"), 7049, 11},      {OpenTypeTag("ss12"), 7049, 12},
    {OpenTypeTag("ss13"), 7049, 13},      {OpenTypeTag("ss14"), 7049, 14},
    {OpenTypeTag("ss15"), 7049, 15},      {OpenTypeTag("ss16"), 7049, 16},
    {OpenTypeTag("ss17"), 7049, 17},      {OpenTypeTag("ss18"), 7049, 18},
    {OpenTypeTag("ss19"), 7049, 19},      {OpenTypeTag("ss20"), 7049, 20},
    {OpenTypeTag("sups"), 6972, 3},       {OpenTypeTag("subs"), 6972, 4},
    {OpenTypeTag("numr"), 6972, 5},       {OpenTypeTag("dnom"), 6972, 6},
    {OpenTypeTag("a2sc"), 6929, 3},       {OpenTypeTag("plin"), 6956, 3},
    {OpenTypeTag("pold"), 6956, 2},       {OpenTypeTag("tlin"), 6956, 1},
    {OpenTypeTag("told"), 6956, 4},       {OpenTypeTag("init"), 7041, 2},
    {OpenTypeTag("medi"), 7041, 3},       {OpenTypeTag("fina"), 7041, 4},
    {OpenTypeTag("isol"), 7041, 5},
};

// A class whose rows carry values other than kOnOff must be listed here, stylistic sets aside;
// otherwise IsOnOff claims it and Toggle flips it between 0 and 1.
bool IsMultiValued(int32 cls) { return cls == 6929 || cls == 6956 || cls == 6972 || cls == 7041; }
bool IsOnOff(int32 cls) { return cls != kOpenTypeStylisticSetsClass && !IsMultiValued(cls); }

}  // namespace

// With flag 1, "zero" gives 7048 with value 1, "subs" gives 6972 with value 4, and "ss03" gives
// 7049 with the mask 1 << 3, or 8. An unknown tag gives an empty feature.
OpenTypeFeature OpenTypeFeatureFromTag(uint32 tag, int32 flag) {
    const auto row = std::find_if(std::begin(kFeatureTable), std::end(kFeatureTable),
                                  [tag](const FeatureRow& r) { return r.tag == tag; });
    if (row == std::end(kFeatureTable))
        return {};
    const bool sets = row->cls == kOpenTypeStylisticSetsClass;
    if (flag == 1)
        return {row->cls, sets                   ? static_cast<int32>(1u << row->value)
                          : row->value == kOnOff ? 1
                                                 : row->value};
    // Switching off a single stylistic set has no value of its own in this form, so the result is
    // an empty feature.
    if (flag == 0)
        return sets ? OpenTypeFeature{} : OpenTypeFeature{row->cls, row->value == kOnOff ? 0 : row->value};
    // For other flags a stylistic set gives 1, which is bit 0; the sets themselves use bits 1 to
    // 20.
    return {row->cls, sets ? 1 : row->value == kOnOff ? 0 : row->value};
}

// A stylistic sets value can stand for several tags, so index picks one: the mask 10 has bits 1
// and 3, so index 0 gives ss01, index 1 gives ss03 and index 2 gives 0. Other classes have a tag
// only at index 0.
uint32 OpenTypeTagOfFeature(const OpenTypeFeature& feature, int32 index) {
    if (feature.cls == kOpenTypeStylisticSetsClass) {
        int32 seen = 0;
        for (int32 bit = 1; bit <= 20; ++bit) {
            // The counter moves only on bits that are set, because the right side of the && is not
            // evaluated for the others.
            if ((static_cast<uint32>(feature.value) & (1u << bit)) && seen++ == index)
                return kFeatureTable[12 + bit - 1].tag;
        }
        return 0;
    }
    if (index != 0)
        return 0;
    for (const FeatureRow& row : kFeatureTable) {
        // An on/off row matches whatever the value is, even 0, while a multi-valued class needs
        // the exact value.
        if (row.cls == feature.cls && (row.value == kOnOff || row.value == feature.value))
            return row.tag;
    }
    return 0;
}

const OpenTypeFeature* OpenTypeFeatureList::Find(int32 cls) const {
    for (const OpenTypeFeature& f : fFeatures) {
        if (f.cls == cls)
            return &f;
    }
    return nullptr;
}

OpenTypeFeature* OpenTypeFeatureList::FindMutable(int32 cls) {
    return const_cast<OpenTypeFeature*>(Find(cls));
}

// Stylistic sets add up, so 2 followed by 8 gives 10; for other classes the new value replaces the
// old one. A feature of class 0 is ignored.
void OpenTypeFeatureList::Set(const OpenTypeFeature& feature) {
    if (feature.cls == 0)
        return;
    if (OpenTypeFeature* present = FindMutable(feature.cls)) {
        present->value =
            feature.cls == kOpenTypeStylisticSetsClass ? present->value | feature.value : feature.value;
        return;
    }
    fFeatures.push_back(feature);
}

// Without a request the whole list flips: stylistic sets go to 0, and other values go to 0 if set
// and to 1 if not. With a request only the classes it names change.
void OpenTypeFeatureList::Toggle(const OpenTypeFeatureList* requested) {
    if (!requested) {
        for (OpenTypeFeature& f : fFeatures) {
            if (f.cls == kOpenTypeStylisticSetsClass)
                f.value = 0;
            else
                f.value = f.value == 0 ? 1 : 0;
        }
        return;
    }
    // The count is taken before missing features are appended, so the second loop does not toggle
    // off what was just added.
    const int32 before = Count();
    for (const OpenTypeFeature& r : requested->fFeatures) {
        if (!Find(r.cls))
            fFeatures.push_back(r);
    }
    for (int32 n = 0; n < before; ++n) {
        OpenTypeFeature& f = fFeatures[static_cast<std::size_t>(n)];
        const OpenTypeFeature* r = requested->Find(f.cls);
        if (!r)
            continue;
        // An on/off feature flips whatever value was requested. Otherwise an equal value clears
        // the feature; a different one flips the requested bits of a stylistic mask (10 with 8
        // gives 2) or replaces the value (3 with 4 gives 4).
        if (IsOnOff(f.cls))
            f.value = f.value == 0 ? 1 : 0;
        else if (r->value == f.value)
            f.value = 0;
        else if (f.cls == kOpenTypeStylisticSetsClass)
            f.value ^= r->value;
        else
            f.value = r->value;
    }
}

// Makes the classes match the request, not the values: classes already present keep their value,
// new ones start at 0, and those not requested are removed. A stylistic sets class that is absent
// is not added.
void OpenTypeFeatureList::ReplaceWith(const OpenTypeFeatureList& requested) {
    for (const OpenTypeFeature& r : requested.fFeatures) {
        if (r.cls != kOpenTypeStylisticSetsClass && !Find(r.cls))
            fFeatures.push_back({r.cls, 0});
    }
    // Going backwards means an erase only shifts entries that have already been checked.
    for (int32 n = Count() - 1; n >= 0; --n) {
        if (!requested.Find(fFeatures[static_cast<std::size_t>(n)].cls))
            fFeatures.erase(fFeatures.begin() + n);
    }
}

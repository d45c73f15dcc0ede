// The attribute manager's composite operations: scale, kerning and kerning methods, tracking,
// leading, type-style flags and OpenType features.

#include <algorithm>
#include <array>
#include <cmath>

#include "docmodel/attribute_set_mgr.h"
#include "docmodel/font_style_name.h"
#include "docmodel/fonts.h"
#include "foundation/ustr_compare.h"
#include "host/services.h"
#include "host/session.h"
#include "host/text_commands.h"

namespace {

// Stored leading from this value up is an increment on 3920.
constexpr double kIncrementalLeadingBase = 3920;
// This is 3920 - 1080, the smallest value SetLeading stores for an increment. Increments therefore
// occupy 2840 to 5000 and GetLeading knows them by size alone, which means absolute leading has to
// stay below 2840.
constexpr double kIncrementalLeadingFloor = 2840;
constexpr double kLeadingIncrementLimit = 1080;
// The constant is a double so that dividing an integer reader value by it keeps the fraction: 50
// becomes 0.25, where integer division would give 0.
constexpr double kReaderUnitsPerHostUnit = 200;
// The top bit marks fTypeStyleCache as filled, so that a cached result of no styles at all differs
// from an empty cache. It is stripped before flags are handed to a caller.
constexpr uint32 kTypeStyleValid = 0x80000000u;
constexpr uint32 kUnderlineBits = kTypeStyleUnderline | kTypeStyleWordUnderline;
constexpr uint32 kPositionBits = kTypeStyleSuperscript | kTypeStyleSubscript | kTypeStyleSuperior;
constexpr uint32 kCapsBits = kTypeStyleAllCaps | kTypeStyleSmallCaps;
constexpr uint32 kBoldItalicBits = kTypeStyleBold | kTypeStyleItalic;

// The on/off features in the order they are read.
constexpr std::array<int32, 11> kOnOffFeatureClasses = {7048, 7052, 7114, 17046, 7023, 7022,
                                                        7021, 7020, 7050, 7042,  7044};
constexpr int32 kStylisticAlternateClass = 7034;
constexpr int32 kPositionClass = 6972;
constexpr int32 kCapitalizationClass = 6929;
constexpr int32 kFigureStyleClass = 6956;
constexpr int32 kPositionalFormClass = 7041;

ClassID Class(int32 cls) { return ClassID{static_cast<uint32>(cls)}; }

}  // namespace

// Only one axis is scaled at a time: a vertical 0.8 stores 0.8 for Y and puts X back to 1.0. If
// the first attribute cannot be set, the other is not touched.
bool K2AttributeSetMgr::SetScale(bool vertical, double value) {
    const ClassID set = vertical ? host::kTextAttrYGlyphScaleBoss : host::kTextAttrXGlyphScaleBoss;
    const ClassID other = vertical ? host::kTextAttrXGlyphScaleBoss : host::kTextAttrYGlyphScaleBoss;
    return SetRealAttribute(set, value) && SetRealAttribute(other, 1.0);
}

// X is asked first, and Y only when X gives no value. If neither does, the result is false and
// *which is left as it was.
bool K2AttributeSetMgr::GetScale(double* value, int32* which) const {
    if (GetRealAttribute(host::kTextAttrXGlyphScaleBoss, value)) {
        *which = 0;
        return true;
    }
    if (GetRealAttribute(host::kTextAttrYGlyphScaleBoss, value)) {
        *which = 1;
        return true;
    }
    return false;
}

// An explicit amount and a kerning method exclude each other, so storing an amount removes the
// method. The automatic value leaves the method alone.
bool K2AttributeSetMgr::SetKerning(int32 readerValue) {
    if (readerValue == kReaderAutoKerning)
        return SetKerningValueAttribute(host::kTextAttrPairKernBoss, kHostAutoKerning);
    if (!SetKerningValueAttribute(host::kTextAttrPairKernBoss, readerValue / kReaderUnitsPerHostUnit))
        return false;
    // This runs only after the amount was stored, so a failed call keeps the old method.
    ClearAttribute(host::kTextAttrPairKernMethodBoss);
    return true;
}

// The automatic marker is compared before scaling, since it is not an amount. Other values are
// multiplied by 200 and rounded, so 0.25 gives 50 and a product that falls just short of a whole
// number is not cut down to the one below.
bool K2AttributeSetMgr::GetKerning(int32* readerValue) const {
    double stored = 0;
    if (!GetRealAttribute(host::kTextAttrPairKernBoss, &stored))
        return false;
    *readerValue = stored == kHostAutoKerning
                       ? kReaderAutoKerning
                       : static_cast<int32>(std::lround(stored * kReaderUnitsPerHostUnit));
    return true;
}

bool K2AttributeSetMgr::SetKerningMethod(const PMString& name) {
    // Kerning becomes automatic before the method is looked up, whether it is found or not.
    if (!SetKerningValueAttribute(host::kTextAttrPairKernBoss, kHostAutoKerning))
        return false;
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    const int32 count = registry ? registry->GetServiceProviderCount(host::kKerningMethodService) : 0;
    // The search goes from the last provider to the first, so of two methods with the same name
    // the one with the higher index is taken. With no registry the count is 0 and the method is
    // reported as not found.
    for (int32 n = count - 1; n >= 0; --n) {
        InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(host::kKerningMethodService, n));
        InterfacePtr<IKerningMethodProvider> method(provider.get(), UseDefaultIID());
        if (!method)
            continue;
        const PMString methodName = method->GetName();
        // The lengths are compared first because UStrCaseCompareN looks only at as many characters
        // as the wanted name has. Without that check, a name that is merely the beginning of a
        // method's name would match it.
        if (methodName.NumUTF16TextChars() == name.NumUTF16TextChars() &&
            UStrCaseCompareN(methodName.GetUTF16Buffer(), name.GetUTF16Buffer(), name.NumUTF16TextChars()) ==
                0)
            return SetClassIDAttribute(host::kTextAttrPairKernMethodBoss, method->GetMethodClass());
    }
    SetStatus(kAttributeSetKerningMethodNotFound);
    return false;
}

// Tracking uses the same 200 to 1 scale as kerning but has no automatic value, so 20 is simply
// stored as 0.1 and GetTracking rounds it back to 20.
bool K2AttributeSetMgr::SetTracking(int32 readerValue) {
    return SetRealAttribute(host::kTextAttrTrackBoss, readerValue / kReaderUnitsPerHostUnit);
}

bool K2AttributeSetMgr::GetTracking(int32* readerValue) const {
    double stored = 0;
    if (!GetRealAttribute(host::kTextAttrTrackBoss, &stored))
        return false;
    *readerValue = static_cast<int32>(std::lround(stored * kReaderUnitsPerHostUnit));
    return true;
}

// An increment is limited to 1080 either way and then moved up by 3920: 12 is stored as 3932, -3
// as 3917, and 2000 as 5000. The clamp keeps the stored value inside the range that GetLeading
// takes for increments.
bool K2AttributeSetMgr::SetLeading(bool incremental, double value) {
    if (incremental)
        return SetRealAttribute(
            host::kTextAttrLeadBoss,
            kIncrementalLeadingBase + std::clamp(value, -kLeadingIncrementLimit, kLeadingIncrementLimit));
    // An absolute leading of 0 is stored as -1, which GetLeading turns back into 0.
    return SetRealAttribute(host::kTextAttrLeadBoss, value == 0 ? -1 : value);
}

bool K2AttributeSetMgr::GetLeading(double* value, bool* incremental) const {
    // Only an override can be incremental; a style's leading is always absolute.
    const AttributeBossList* own = GetOverrides();
    InterfacePtr<ITextAttrRealNumber> override(
        own ? static_cast<ITextAttrRealNumber*>(
                  own->QueryByClassID(host::kTextAttrLeadBoss, PMIID{ITextAttrRealNumber::kDefaultIID}))
            : nullptr);
    double stored = 0;
    // An override of 3917 is recognised as an increment and gives -3. An override below 2840 goes
    // on to the absolute case with its value already in stored, so the general lookup is made only
    // when there is no override.
    if (override) {
        stored = override->Get();
        if (stored >= kIncrementalLeadingFloor) {
            *value = stored - kIncrementalLeadingBase;
            *incremental = true;
            return true;
        }
    } else if (!GetRealAttribute(host::kTextAttrLeadBoss, &stored)) {
        return false;
    }
    *value = stored == -1 ? 0 : stored;
    *incremental = false;
    return true;
}

// Type-style flags. Bold and italic are what the face name shows, once there is a font with a
// face; otherwise they are carried over from the other manager.
uint32 K2AttributeSetMgr::ComputeTypeStyleFlags(const K2AttributeSetMgr* other) const {
    // The other manager is asked with nullptr, so the recursion ends after one step. Its flags are
    // the starting point, and the groups below replace their own bits.
    uint32 flags = other ? other->ComputeTypeStyleFlags(nullptr) : 0;
    PMString face;
    if (!GetResolvedFont(other).IsEmpty() && GetValue<ITextAttrFont>(host::kTextAttrFontStyleBoss, &face)) {
        const FontSpec font = GetFont(other);
        // The resolved font's style name is preferred, with the stored face used when no font came
        // back. Only the bold and italic bits of the parsed name are taken, so nothing else in a
        // face name can switch on another style.
        U16String words = U16FromPMString(font.IsEmpty() ? face : font.GetStyleName());
        flags =
            (flags & ~kBoldItalicBits) | (static_cast<uint32>(ParseFontStyleName(words)) & kBoldItalicBits);
    }
    int32 value = 0;
    // Both underline bits are dropped before the attribute is read, so underline is not carried
    // over from the other manager as the later groups are when their attribute gives no value.
    flags &= ~kUnderlineBits;
    if (GetUnderlineAttribute(host::kTextAttrUnderlineBoss, &value) && value != 0)
        flags |= kTypeStyleUnderline;
    bool strike = false;
    if (GetBoolAttribute(host::kTextAttrStrikethroughBoss, &strike))
        flags = strike ? flags | kTypeStyleStrikethrough : flags & ~kTypeStyleStrikethrough;
    // Once a value can be read it decides the whole group, so a value that maps to no bit, such as
    // 0, clears a position carried over from the other manager. Capitalization below works the
    // same way.
    if (GetPositionAttribute(host::kTextAttrPositionModeBoss, &value)) {
        flags &= ~kPositionBits;
        flags |= value == 1   ? kTypeStyleSuperscript
                 : value == 2 ? kTypeStyleSubscript
                 : value == 7 ? kTypeStyleSuperior
                              : 0;
    }
    if (GetCapitalizationAttribute(host::kTextAttrCapitalModeBoss, &value)) {
        flags &= ~kCapsBits;
        flags |= value == 1 ? kTypeStyleSmallCaps : value == 2 ? kTypeStyleAllCaps : 0;
    }
    return flags;
}

// The cache does not remember which manager it was computed against. Until it is emptied or
// refilled, a call with a different one gets the earlier result, so callers should keep to the
// same manager.
uint32 K2AttributeSetMgr::GetTypeStyleFlags(const K2AttributeSetMgr* other) {
    if (!(fTypeStyleCache & kTypeStyleValid))
        fTypeStyleCache = ComputeTypeStyleFlags(other) | kTypeStyleValid;
    return fTypeStyleCache & ~kTypeStyleValid;
}

// Each changed group is compared with what the style alone gives. If the style has strikethrough,
// switching it off stores an explicit false, and switching it on again removes the attribute
// instead of storing true, so that the text follows its style once more.
void K2AttributeSetMgr::SetTypeStyleFlags(uint32 flags, const K2AttributeSetMgr* other) {
    flags &= ~kTypeStyleValid;
    const uint32 current = GetTypeStyleFlags(other);
    if (other && flags == current)
        return;
    // Without another manager there is nothing to compare with. Both masks stay all ones, and each
    // group is written outright, even if it already has the wanted value.
    uint32 changed = ~0u;
    uint32 differsFromStyle = ~0u;
    if (other) {
        changed = flags ^ current;
        // What the style alone gives: the overrides set aside for the computation, which only
        // the bits other than bold and italic need.
        AttributeBossList* own = GetAgent() ? GetAgent()->GetMutableAttributes() : nullptr;
        // The computation must not go through GetTypeStyleFlags, whose cache includes the
        // overrides. The saved list has to be back in place before the setters below run, since
        // otherwise restoring it would discard what they wrote. With no list to set aside,
        // differsFromStyle stays all ones and changes are stored explicitly.
        if (own && (changed & ~kBoldItalicBits) != 0) {
            AttributeBossList saved = std::move(*own);
            *own = AttributeBossList();
            differsFromStyle = flags ^ ComputeTypeStyleFlags(other);
            *own = std::move(saved);
        }
    }
    // Bold and italic have no attribute of their own in this function; they are expressed through
    // the choice of face, so they go to RecomputeFace and not through setOrClear.
    if (changed & kBoldItalicBits)
        RecomputeFace(flags, other, true);
    // The bits are those of a whole group that shares one attribute, so a change to any of them
    // rewrites it. Going from small caps to all caps changes two bits but makes a single call,
    // with the value 2.
    auto setOrClear = [&](uint32 bits, ClassID cls, auto apply) {
        if (!(changed & bits))
            return;
        if (differsFromStyle & bits)
            apply();
        else
            ClearAttribute(cls);
    };
    setOrClear(kUnderlineBits, host::kTextAttrUnderlineBoss,
               [&] { SetUnderlineAttribute(host::kTextAttrUnderlineBoss, (flags & kUnderlineBits) != 0); });
    setOrClear(kTypeStyleStrikethrough, host::kTextAttrStrikethroughBoss, [&] {
        SetBoolAttribute(host::kTextAttrStrikethroughBoss, (flags & kTypeStyleStrikethrough) != 0);
    });
    // If both caps bits are given, all caps wins because it is tested first. In the position group
    // below, superscript wins over subscript in the same way.
    setOrClear(kCapsBits, host::kTextAttrCapitalModeBoss, [&] {
        SetCapitalizationAttribute(host::kTextAttrCapitalModeBoss, flags & kTypeStyleAllCaps     ? 2
                                                                   : flags & kTypeStyleSmallCaps ? 1
                                                                                                 : 0);
    });
    setOrClear(kPositionBits, host::kTextAttrPositionModeBoss, [&] {
        SetPositionAttribute(host::kTextAttrPositionModeBoss, flags & kTypeStyleSuperscript ? 1
                                                              : flags & kTypeStyleSubscript ? 2
                                                              : flags & kTypeStyleSuperior  ? 1
                                                                                            : 0);
    });
    // Stored last, so that the requested flags replace whatever the calls above left in the cache.
    // The next GetTypeStyleFlags returns them without reading the attributes.
    fTypeStyleCache = flags | kTypeStyleValid;
}

// The argument is a bit position, not a mask: 5 stands for 0x20. Position 31 is the cache marker,
// which SetTypeStyleFlags strips. Opposites are not removed here as they are in ToggleTypeStyle.
void K2AttributeSetMgr::AddTypeStyle(int32 bit, const K2AttributeSetMgr* other) {
    SetTypeStyleFlags(GetTypeStyleFlags(other) | (1u << bit), other);
}

// The bit is flipped first and its opposite dropped afterwards. With small caps on, toggling bit 9
// switches that bit on and small caps off, and SetTypeStyleFlags sees both changes in a single
// call.
void K2AttributeSetMgr::ToggleTypeStyle(int32 bit, const K2AttributeSetMgr* other) {
    uint32 flags = GetTypeStyleFlags(other) ^ (1u << bit);
    // Superscript and subscript, all caps and small caps exclude each other.
    if (bit == 5)
        flags &= ~kTypeStyleSubscript;
    else if (bit == 6)
        flags &= ~kTypeStyleSuperscript;
    else if (bit == 9)
        flags &= ~kTypeStyleSmallCaps;
    else if (bit == 10)
        flags &= ~kTypeStyleAllCaps;
    SetTypeStyleFlags(flags, other);
}

// A feature is listed only if its attribute gives a value. One that is switched off is listed with
// 0, while one that has no value is left out. The result is false when the list ends up empty.
bool K2AttributeSetMgr::GetOpenTypeFeatures(OpenTypeFeatureList* list) const {
    list->Clear();
    int32 value = 0;
    // This attribute holds a number but is listed as on or off: a stored 3 appears as 1.
    if (GetInt16Attribute(Class(kStylisticAlternateClass), &value))
        list->Set({kStylisticAlternateClass, value != 0 ? 1 : 0});
    for (const int32 cls : kOnOffFeatureClasses) {
        bool on = false;
        if (GetBoolAttribute(Class(cls), &on))
            list->Set({cls, on ? 1 : 0});
    }
    if (GetInt32Attribute(Class(kOpenTypeStylisticSetsClass), &value))
        list->Set({kOpenTypeStylisticSetsClass, value});
    if (GetPositionAttribute(Class(kPositionClass), &value))
        list->Set({kPositionClass, value});
    if (GetCapitalizationAttribute(Class(kCapitalizationClass), &value))
        list->Set({kCapitalizationClass, value});
    if (GetFigureStyleAttribute(Class(kFigureStyleClass), &value))
        list->Set({kFigureStyleClass, value});
    if (GetPositionalFormAttribute(Class(kPositionalFormClass), &value))
        list->Set({kPositionalFormClass, value});
    return list->Count() > 0;
}

// Entries are applied in list order, and a failed one does not stop those after it. The result is
// that of the last entry, and false for an empty list.
bool K2AttributeSetMgr::SetOpenTypeFeatures(const OpenTypeFeatureList& list) {
    bool result = false;
    for (int32 n = 0; n < list.Count(); ++n) {
        const OpenTypeFeature& f = list[n];
        switch (f.cls) {
        case kCapitalizationClass:
            result = SetCapitalizationAttribute(Class(f.cls), f.value);
            break;
        case kFigureStyleClass:
            result = SetFigureStyleAttribute(Class(f.cls), f.value);
            break;
        case kPositionClass:
            result = SetPositionAttribute(Class(f.cls), f.value);
            break;
        case kStylisticAlternateClass:
            result = SetInt16Attribute(Class(f.cls), f.value);
            break;
        case kPositionalFormClass:
            result = SetPositionalFormAttribute(Class(f.cls), f.value);
            break;
        case kOpenTypeStylisticSetsClass:
            result = SetInt32Attribute(Class(f.cls), f.value);
            break;
        // A class not named above is taken for an on/off feature, without a check against
        // kOnOffFeatureClasses, so any nonzero value switches it on.
        default:
            result = SetBoolAttribute(Class(f.cls), f.value != 0);
        }
    }
    return result;
}

// With a list, only the classes it names are cleared and their values do not matter, so an empty
// list clears nothing. A null list clears the 17 classes that GetOpenTypeFeatures reads; a feature
// added there has to be added here too.
void K2AttributeSetMgr::ClearOpenTypeFeatures(const OpenTypeFeatureList* list) {
    if (list) {
        for (int32 n = 0; n < list->Count(); ++n)
            ClearAttribute(Class((*list)[n].cls));
        return;
    }
    ClearAttribute(Class(kStylisticAlternateClass));
    for (const int32 cls : kOnOffFeatureClasses)
        ClearAttribute(Class(cls));
    for (const int32 cls : {kOpenTypeStylisticSetsClass, kPositionClass, kCapitalizationClass,
                            kFigureStyleClass, kPositionalFormClass})
        ClearAttribute(Class(cls));
}

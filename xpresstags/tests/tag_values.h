/*
 * TagValues goes through a fixed series of attribute classes and adds a short prefix and value for
 * those that pass two tests: the class is in the override list, and its getter succeeds. The order
 * comes from the code and not from the order of the tags, so results can be compared as plain
 * strings.
 */
#pragma once
// The overrides of an attribute set written out briefly, for comparing what tags set:
// "z12 B k20 c:9" and the like, in a fixed order, only the classes the set overrides.

#include <cstdio>
#include <string>

#include "docmodel/color_record.h"
#include "docmodel/text_attribute_mgr.h"
#include "host/attributes.h"

// %g drops trailing zeros and keeps six significant digits: 12.0 gives "12" and 33.3333333 gives
// "33.3333", so smaller differences do not show.
inline std::string ShowNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

inline std::string TagValues(const K2AttributeSetMgr& set) {
    const AttributeBossList* overrides = set.GetOverrides();
    // No override list gives the same empty string as a list with none of the classes below.
    if (!overrides)
        return "";
    std::string shown;
    // The space goes in front of an item unless it is the first, so the result has none at either
    // end.
    auto add = [&shown](const std::string& item) { shown += (shown.empty() ? "" : " ") + item; };
    auto has = [overrides](ClassID cls) { return overrides->ContainsClass(cls); };
    // These variables are shared by the readings below. Each is used only after its getter has
    // returned true, so a value left from an earlier attribute is not shown.
    double real = 0;
    int32 whole = 0;
    bool flag = false;
    if (has(host::kTextAttrPointSizeBoss) && set.GetRealAttribute(host::kTextAttrPointSizeBoss, &real))
        add("z" + ShowNumber(real));
    if (has(host::kTextAttrBaselineShiftBoss) &&
        set.GetRealAttribute(host::kTextAttrBaselineShiftBoss, &real))
        add("b" + ShowNumber(real));
    if (has(host::kTextAttrXGlyphScaleBoss) && set.GetRealAttribute(host::kTextAttrXGlyphScaleBoss, &real))
        add("h" + ShowNumber(real));
    if (has(host::kTextAttrYGlyphScaleBoss) && set.GetRealAttribute(host::kTextAttrYGlyphScaleBoss, &real))
        add("y" + ShowNumber(real));
    if (has(host::kTextAttrPairKernBoss) && set.GetKerning(&whole))
        add("k" + std::to_string(whole));
    if (has(host::kTextAttrTrackBoss) && set.GetTracking(&whole))
        add("t" + std::to_string(whole));
    LanguageCode code = 0;
    if (has(host::kTextAttrLanguageBoss) && set.GetLanguageCode(&code))
        add("n" + std::to_string(code));
    if (has(host::kTextAttrShadeBoss) && set.GetPercentAttribute(host::kTextAttrShadeBoss, &real))
        add("s" + ShowNumber(real));
    // Needed for the call but not shown: leadings that differ in this flag alone read the same.
    bool incremental = false;
    if (has(host::kTextAttrLeadBoss) && set.GetLeading(&real, &incremental))
        add("L" + ShowNumber(real));
    if (has(host::kTextAttrKeepWithNextBoss) &&
        set.GetInt16Attribute(host::kTextAttrKeepWithNextBoss, &whole))
        add("kn" + std::to_string(whole));
    ColorSpec color;
    // The index is read only when the kind is kBuiltIn. Other kinds show "?" after the kind, so
    // two different colors of such a kind compare equal.
    if (has(host::kTextAttrColorBoss) && set.GetColorAttribute(host::kTextAttrColorBoss, &color))
        add("c" + std::to_string(color.kind) + ":" +
            (color.kind == ColorSpec::kBuiltIn ? std::to_string(color.data.builtIn) : std::string("?")));
    if (has(host::kTextAttrUnderlineBoss) && set.GetUnderlineAttribute(host::kTextAttrUnderlineBoss, &whole))
        add("u" + std::to_string(whole));
    if (has(host::kTextAttrCapitalModeBoss) &&
        set.GetCapitalizationAttribute(host::kTextAttrCapitalModeBoss, &whole))
        add("caps" + std::to_string(whole));
    if (has(host::kTextAttrPositionModeBoss) &&
        set.GetPositionAttribute(host::kTextAttrPositionModeBoss, &whole))
        add("pos" + std::to_string(whole));
    if (has(host::kTextAttrStrikethroughBoss) &&
        set.GetBoolAttribute(host::kTextAttrStrikethroughBoss, &flag))
        add(std::string("strike") + (flag ? "1" : "0"));
    if (has(host::kTextAttrNoBreakFlagBoss) && set.GetBoolAttribute(host::kTextAttrNoBreakFlagBoss, &flag))
        add(std::string("G") + (flag ? "1" : "0"));
    if (has(host::kTextAttrNoBreakBoss) && set.GetBoolAttribute(host::kTextAttrNoBreakBoss, &flag))
        add(std::string("N") + (flag ? "1" : "0"));
    if (has(host::kTextAttrAlignmentBoss)) {
        // Alignment is read through its interface. The query may return null, and a pointer it
        // does return carries a reference that must be released after the value is taken.
        auto* align = static_cast<ITextAttrAlign*>(
            set.QueryAttribute(host::kTextAttrAlignmentBoss, PMIID{ITextAttrAlign::kDefaultIID}));
        if (align) {
            add("align" + std::to_string(align->Get()));
            align->Release();
        }
    }
    return shown;
}

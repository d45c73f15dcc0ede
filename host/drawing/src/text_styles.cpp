/*
 * Collects a character's drawing attributes into one CharStyle while asking the scanner as seldom
 * as it can. At brings each attribute up to date through Refresh and returns the assembled style;
 * a field whose run still covers the index stays as it is.
 */
#include "text_styles.h"

#include <algorithm>
#include <limits>

namespace host_drawing {

template <class Value, class Store>
void StyleReader::Refresh(Run& run, int32 index, ClassID cls, Store store) {
    if (index >= run.from && index < run.to)
        return;
    int32 length = 0;
    InterfacePtr<Value> value(fScanner ? static_cast<Value*>(fScanner->QueryAttributeAt(
                                             index, cls, PMIID{Value::kDefaultIID}, &length))
                                       : nullptr);
    // Index 40 with a length of 15 gives the run 40 to 55, so 54 is answered from fStyle and 55
    // asks again. A length of 0 still covers the index itself. Without a scanner the run has no
    // practical end and the defaults stand.
    run.from = index;
    run.to = fScanner ? index + std::max(length, 1) : std::numeric_limits<int32>::max();
    if (value)
        store(value->Get());
}

CharStyle StyleReader::At(int32 index) {
    // Each attribute needs a run of its own: if two shared one, the second would find it just
    // refreshed and skip its read.
    Refresh<ITextAttrRealNumber>(fRuns[0], index, host::kTextAttrPointSizeBoss,
                                 [this](double v) { fStyle.size = v; });
    Refresh<ITextAttrRealNumber>(fRuns[1], index, host::kTextAttrXGlyphScaleBoss,
                                 [this](double v) { fStyle.scale = v; });
    Refresh<ITextAttrFont>(fRuns[2], index, host::kTextAttrFontStyleBoss,
                           [this](const PMString& v) { fStyle.typeface = std::u16string(v.View()); });
    Refresh<ITextAttrUID>(fRuns[3], index, host::kTextAttrColorBoss, [this](UID v) { fStyle.colour = v; });
    Refresh<ITextAttrRealNumber>(fRuns[4], index, host::kTextAttrShadeBoss,
                                 [this](double v) { fStyle.tint = v; });
    Refresh<ITextAttrUnderline>(fRuns[5], index, host::kTextAttrUnderlineBoss,
                                [this](int32 v) { fStyle.underline = v != 0; });
    Refresh<ITextAttrBoolean>(fRuns[6], index, host::kTextAttrStrikethroughBoss,
                              [this](bool16 v) { fStyle.strikethrough = v != 0; });
    Refresh<ITextAttrRealNumber>(fRuns[7], index, host::kTextAttrBaselineShiftBoss,
                                 [this](double v) { fStyle.shift = v; });
    return fStyle;
}

}  // namespace host_drawing

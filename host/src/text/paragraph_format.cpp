// Paragraph formats for composition.

#include "paragraph_format.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace host {
namespace {

// The value of the override of `cls` in the list, as `Value`; false when the list has none.
template <class Value>
bool ReadOverride(const AttributeBossList& overrides, ClassID cls, typename Value::ValueType* out) {
    // The caller's default stays in `out` when the class is missing or its object lacks the
    // interface, because `out` is written only after both checks.
    if (!overrides.ContainsClass(cls))
        return false;
    InterfacePtr<Value> value(static_cast<Value*>(overrides.QueryByClassID(cls, PMIID{Value::kDefaultIID})));
    if (!value)
        return false;
    *out = value->Get();
    return true;
}

}  // namespace

ParagraphReader::ParagraphReader(const ITextModel* model)
    : fStrand(model ? static_cast<IAttributeStrand*>(
                          model->QueryStrand(kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID}))
                    : nullptr) {}

const ParagraphFormat& ParagraphReader::At(int32 index) {
    // The kept stretch runs from fFrom up to but not including fTo. Both begin at 0, so the first
    // call reads the strand.
    if (index >= fFrom && index < fTo)
        return fFormat;
    // Start from the defaults again: ReadOverride leaves a field alone when the run has no
    // override for it, so the last run's value would otherwise stay.
    fFormat = {};
    fFrom = index;
    fTo = std::numeric_limits<int32>::max();
    int32 count = 0;
    const AttributeBossList* overrides =
        fStrand ? fStrand->GetLocalOverrides(index, &count, nullptr) : nullptr;
    // The count runs from `index` to the run's end: index 40 with count 10 keeps the format for 40
    // to 49. A count of 0, given outside the text, still keeps it for the one index.
    if (fStrand)
        fTo = index + std::max(count, 1);
    if (!overrides)
        return fFormat;
    ReadOverride<ITextAttrAlign>(*overrides, kTextAttrAlignmentBoss, &fFormat.alignment);
    const std::pair<ClassID, PMReal ParagraphFormat::*> reals[] = {
        {kTextAttrIndentLeftBoss, &ParagraphFormat::leftIndent},
        {kTextAttrIndentRightBoss, &ParagraphFormat::rightIndent},
        {kTextAttrIndentFirstLineBoss, &ParagraphFormat::firstLineIndent},
        {kTextAttrSpaceBeforeBoss, &ParagraphFormat::spaceBefore},
        {kTextAttrSpaceAfterBoss, &ParagraphFormat::spaceAfter},
    };
    for (const auto& [cls, member] : reals)
        ReadOverride<ITextAttrRealNumber>(*overrides, cls, &(fFormat.*member));
    ReadOverride<ITextAttrTabs>(*overrides, kTextAttrTabsBoss, &fFormat.tabs);
    return fFormat;
}

bool StartsParagraph(const ITextModel* model, int32 index) {
    if (index <= 0)
        return true;
    const std::u16string before = model->GetText(index - 1, 1);
    return !before.empty() && before[0] == kTextChar_CR;
}

LineSetting SetLine(const ParagraphFormat& format, PMReal width, bool firstLine) {
    LineSetting setting;
    const PMReal indent = format.leftIndent + (firstLine ? format.firstLineIndent : 0);
    setting.left = std::max<PMReal>(indent, 0);
    setting.right = width - format.rightIndent;
    setting.leftIndent = format.leftIndent;
    // With a left indent of 36 and a first-line indent of -18, the first line starts at 18 and
    // hangs.
    setting.hangs = firstLine && setting.left < format.leftIndent;
    setting.alignment = format.alignment;
    // The format must outlive the setting. One from ParagraphReader::At is refilled when a later
    // call leaves its run.
    setting.tabs = &format.tabs;
    return setting;
}

TabStop NextTabStop(const LineSetting& setting, PMReal x) {
    PMReal last = x;
    if (setting.tabs) {
        const TabStopTable& tabs = *setting.tabs;
        for (int32 n = 0; n < tabs.size(); ++n) {
            if (tabs[n].position <= x)
                continue;
            // A hanging line at x 20 with left indent 36 and its next stop at 72 goes to 36 first.
            // A stop at 30 or at 36 itself is still taken.
            if (setting.hangs && x < setting.leftIndent && setting.leftIndent < tabs[n].position)
                break;
            return tabs[n];
        }
        if (tabs.size() > 0)
            last = std::max(last, tabs[tabs.size() - 1].position);
    }
    TabStop stop;
    stop.alignment = TabStop::kTabAlignLeft;
    stop.leader.clear();
    if (setting.hangs && x < setting.leftIndent) {
        stop.position = setting.leftIndent;
        return stop;
    }
    // With a left indent of 10 and the last stop at 50, floor(40 / 36) + 1 gives 2 steps, so the
    // tab goes to 82. The minimum of one step keeps the stop to the right of the left indent.
    const PMReal steps = std::floor((last - setting.leftIndent) / kDefaultTabInterval) + 1;
    stop.position = setting.leftIndent + std::max<PMReal>(steps, 1) * kDefaultTabInterval;
    return stop;
}

}  // namespace host

// Paragraph formats for composition.

#include "paragraph_format.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace host {
namespace {

// The value of the attribute of `cls` at the index, as `Value`; false when the scanner has none.
// `to` becomes the end of the run it holds for, when that comes first.
template <class Value>
bool ReadAttribute(const ITextScanner* scanner, int32 index, ClassID cls, int32* to,
                   typename Value::ValueType* out) {
    int32 length = 0;
    InterfacePtr<Value> value(
        static_cast<Value*>(scanner->QueryAttributeAt(index, cls, PMIID{Value::kDefaultIID}, &length)));
    *to = std::min(*to, index + std::max(length, 1));
    if (!value)
        return false;
    *out = value->Get();
    return true;
}

}  // namespace

const ParagraphFormat& ParagraphReader::At(int32 index) {
    if (index >= fFrom && index < fTo)
        return fFormat;
    fFormat = {};
    fFrom = index;
    fTo = std::numeric_limits<int32>::max();
    if (!fScanner)
        return fFormat;
    ReadAttribute<ITextAttrAlign>(fScanner, index, kTextAttrAlignmentBoss, &fTo, &fFormat.alignment);
    const std::pair<ClassID, PMReal ParagraphFormat::*> reals[] = {
        {kTextAttrIndentLeftBoss, &ParagraphFormat::leftIndent},
        {kTextAttrIndentRightBoss, &ParagraphFormat::rightIndent},
        {kTextAttrIndentFirstLineBoss, &ParagraphFormat::firstLineIndent},
        {kTextAttrSpaceBeforeBoss, &ParagraphFormat::spaceBefore},
        {kTextAttrSpaceAfterBoss, &ParagraphFormat::spaceAfter},
    };
    for (const auto& [cls, member] : reals)
        ReadAttribute<ITextAttrRealNumber>(fScanner, index, cls, &fTo, &(fFormat.*member));
    ReadAttribute<ITextAttrTabs>(fScanner, index, kTextAttrTabsBoss, &fTo, &fFormat.tabs);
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
    setting.hangs = firstLine && setting.left < format.leftIndent;
    setting.alignment = format.alignment;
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
    const PMReal steps = std::floor((last - setting.leftIndent) / kDefaultTabInterval) + 1;
    stop.position = setting.leftIndent + std::max<PMReal>(steps, 1) * kDefaultTabInterval;
    return stop;
}

}  // namespace host

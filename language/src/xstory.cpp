// The story wrapper's text: break characters and marked output.

#include "language/xstory.h"

#include "host/attributes.h"
#include "host/object_model.h"
#include "host/text_model.h"

namespace {

// The break kind each break character stands for.
int32 BreakKindOf(UTF16TextChar unit) {
    switch (unit) {
    case kColumnBreakChar:
        return 1;
    case kFrameBreakChar:
        return 3;
    case kPageBreakChar:
        return 2;
    case kOddPageBreakChar:
        return 4;
    case kEvenPageBreakChar:
        return 5;
    default:
        return 0;
    }
}

}  // namespace

bool XStory::InsertPiece(const UTF16TextChar* units, int32 count) {
    return count <= 0 || ZqStreamingStory::InsertText(units, count);
}

bool XStory::InsertText(const UTF16TextChar* units, int32 count) {
    bool written = true;
    int32 from = 0;
    for (int32 at = 0; at < count; ++at) {
        // The break characters are one block: most text is passed over with one comparison.
        if (units[at] < kColumnBreakChar || units[at] > kEvenPageBreakChar)
            continue;
        const int32 kind = BreakKindOf(units[at]);
        if (kind == 0)
            continue;
        written = InsertPiece(units + from, at - from) && written;
        Character().SetBreakKindAttribute(host::kTextAttrBreakBeforeBoss, kind);
        const UTF16TextChar cr = kTextChar_CR;
        written = InsertPiece(&cr, 1) && written;
        Character().ClearAttribute(host::kTextAttrBreakBeforeBoss);
        from = at + 1;
    }
    return InsertPiece(units + from, count - from) && written;
}

int32 XStory::PutMarked(const UTF16TextChar* units, int32 count, int32 kind, bool hidden) {
    InterfacePtr<ITextAttrMark> mark(
        static_cast<ITextAttrMark*>(CreateObject(kTAMarkBoss, IID_ITEXTATTRMARK)));
    if (!mark)
        return -1;
    static constexpr UTF16TextChar kHiddenMarkChar = 0xFEFF;
    if (hidden)
        mark->SetUnits(kind, units, count);
    else
        mark->SetUnits(kind, nullptr, 0);
    Character().ApplyAttribute(mark.get(), kTAMarkBoss);
    const bool written = hidden ? InsertText(&kHiddenMarkChar, 1) : InsertText(units, count);
    if (written)
        ++fMarkedCount;
    Character().ClearAttribute(kTAMarkBoss);
    return written ? 0 : -1;
}

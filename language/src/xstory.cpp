// The story wrapper's text: break characters and marked output.

#include "language/xstory.h"

#include <iterator>

#include "docmodel/unit_scan.h"
#include "host/attributes.h"
#include "host/object_model.h"
#include "host/text_model.h"

namespace {

// The break kind each break character stands for, from kColumnBreakChar on.
constexpr int32 kBreakKinds[] = {1, 3, 2, 4, 5};
static_assert(std::size(kBreakKinds) == kEvenPageBreakChar - kColumnBreakChar + 1);

}  // namespace

bool XStory::InsertPiece(const UTF16TextChar* units, int32 count) {
    return count <= 0 || ZqStreamingStory::InsertText(units, count);
}

bool XStory::InsertText(const UTF16TextChar* units, int32 count) {
    // Most text holds neither a paragraph end nor a break character (those are one block): a
    // single pass over it, a word at a time, tells, and such text joins the buffered paragraph.
    const int32 special = FindFirstUnitOrIn(units, count, kTextChar_CR, kColumnBreakChar, kEvenPageBreakChar);
    if (special < 0)
        return count <= 0 || InsertTextInParagraph(units, count);
    const int32 at = FindFirstUnitIn(units, special, count, kColumnBreakChar, kEvenPageBreakChar);
    return at < 0 ? InsertPiece(units, count) : InsertBrokenText(units, count, at);
}

bool XStory::InsertBrokenText(const UTF16TextChar* units, int32 count, int32 at) {
    bool written = true;
    int32 from = 0;
    for (; at >= 0; at = FindFirstUnitIn(units, from, count, kColumnBreakChar, kEvenPageBreakChar)) {
        written = InsertPiece(units + from, at - from) && written;
        Character().SetBreakKindAttribute(host::kTextAttrBreakBeforeBoss,
                                          kBreakKinds[units[at] - kColumnBreakChar]);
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

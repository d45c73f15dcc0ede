// Inline holders: the frame or table anchored at a U+FFFC or U+0016, the anchor's story and
// range, the holder's bounds, anchored tables' cells, and an inline frame's vertical offset.

#include <cmath>

#include "docmodel/page_item_iterators.h"
#include "docmodel/ref_counted.h"
#include "docmodel/story.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/text_model.h"

namespace {

constexpr PMReal kOffsetTolerance = 1e-8;
// An offset within this of the baseline's counts as on it.
constexpr PMReal kOnBaselineTolerance = 1;
constexpr UTF16TextChar kAnchorChar = 0xFFFC;

}  // namespace

bool ZqInlineItem::HasAnchoredItem() const {
    InterfacePtr<IHierarchy> hierarchy(GetRef(), UseDefaultIID());
    return hierarchy && hierarchy->GetChildCount() > 0;
}

// Only the first child counts as the anchored item; a holder without children gives the null item.
ZqPageItem ZqPageItem::FromInlineItem(const ZqInlineItem& holder) {
    InterfacePtr<IHierarchy> hierarchy(holder.GetRef(), UseDefaultIID());
    if (!hierarchy || hierarchy->GetChildCount() == 0)
        return gNullPageItem;
    return ZqPageItem(holder.GetDocument(), hierarchy->GetChildUID(0));
}

// Returns a new story object whose reference the caller must take over, as FindBaselineOffset does
// with Adopt. Its range is empty and sits at the anchor, with a negative index raised to 0.
ZqStory* ZqInlineItem::GetStory() const {
    InterfacePtr<IInlineAnchor> anchor(GetRef(), UseDefaultIID());
    if (!anchor)
        return nullptr;
    const int32 index = std::max(anchor->GetTextIndex(), 0);
    const TextRange range{index, index};
    return new ZqStory(GetDocument(), anchor->GetTextModelUID(), &range);
}

// The range is relative to the text thread that holds the anchor. An anchor of length 1 at index
// 120, in a thread that starts at 100, gives 20 to 21. Without an anchor or text model the result
// is 0.
int64 ZqInlineItem::GetTextRange() const {
    InterfacePtr<IInlineAnchor> anchor(GetRef(), UseDefaultIID());
    InterfacePtr<ITextModel> model(anchor ? anchor->GetTextModelRef() : kInvalidUIDRef, UseDefaultIID());
    if (!anchor || !model)
        return 0;
    const int32 index = anchor->GetTextIndex();
    int32 threadStart = 0;
    int32 threadLength = 0;
    // The start is set back to 0 because a failed call may have written to it; the index then
    // counts from the start of the model.
    if (!model->GetThreadRange(index, &threadStart, &threadLength))
        threadStart = 0;
    const int32 start = index - threadStart;
    return TextRange{start, start + anchor->GetAnchorLength()}.Pack();
}

void ZqInlineItem::InvalidateAnchor() const {
    InterfacePtr<IInlineAnchor> anchor(GetRef(), UseDefaultIID());
    InterfacePtr<ITextModel> model(anchor ? anchor->GetTextModelRef() : kInvalidUIDRef, UseDefaultIID());
    // A model can only have come from an anchor, so testing the model covers both. DamageRange
    // gets the model's own index here, not the thread-relative one of GetTextRange.
    if (model)
        model->DamageRange(anchor->GetTextIndex(), anchor->GetAnchorLength());
}

// The corners are moved from pasteboard to spread coordinates by subtracting the spread's origin:
// a left edge at 300 with the origin at 250 gives 50. Without a hierarchy or document they stay in
// pasteboard coordinates. The height is the same either way.
void ZqInlineItem::GetBounds(PMPoint* topLeft, PMPoint* bottomRight) const {
    *topLeft = {};
    *bottomRight = {};
    if (InterfacePtr<IInlineGeometry> geometry(GetRef(), UseDefaultIID()); geometry) {
        const PMRect bounds = geometry->GetPasteboardBounds();
        *topLeft = {bounds.left, bounds.top};
        *bottomRight = {bounds.right, bounds.bottom};
    }
    InterfacePtr<IHierarchy> hierarchy(GetRef(), UseDefaultIID());
    if (!hierarchy || !GetDocument())
        return;
    const PMPoint origin = GetDocument()->GetSpreadOrigin(hierarchy->GetSpreadUID());
    *topLeft = {topLeft->x - origin.x, topLeft->y - origin.y};
    *bottomRight = {bottomRight->x - origin.x, bottomRight->y - origin.y};
}

bool ZqInlineItem::IsTableAnchor() const {
    return InterfacePtr<ITableFrame>(GetRef(), UseDefaultIID()).get();
}

ZqTableModel ZqTableModel::FromInlineItem(const ZqInlineItem& holder) {
    InterfacePtr<ITableFrame> frame(holder.GetRef(), UseDefaultIID());
    if (!frame)
        return ZqTableModel();
    return ZqTableModel(holder.GetDocument(), frame->GetTableModelRef().GetUID());
}

// The iterator is newly allocated and passes to the caller. A holder that is no table frame, or
// whose frame has no table, gives null, so callers must test the result.
IZqPageItemIterator* ZqInlineItem::CreateCellIterator(bool forward) const {
    InterfacePtr<ITableFrame> frame(GetRef(), UseDefaultIID());
    if (!frame || !frame->HasTable())
        return nullptr;
    const UID table = frame->GetTableModelUID();
    if (forward)
        return new K2TableCellForwardIterator(GetDocument(), table, GetUID());
    return new K2TableCellReverseIterator(GetDocument(), table, GetUID());
}

IZqPageItemIterator* ZqInlineItem::CreateForwardCellIterator() const { return CreateCellIterator(true); }
IZqPageItemIterator* ZqInlineItem::CreateReverseCellIterator() const { return CreateCellIterator(false); }

// Acts only when the position setting is 0. If option 3 is on, one command sets the offset and
// turns the option off, and a second command turns it back on.
void ZqInlineItem::SetVerticalOffset(PMReal offset) const {
    InterfacePtr<IAnchoredObjectData> data(GetRef(), UseDefaultIID());
    if (!data || data->GetPosition() != 0)
        return;
    // This must be read before the first command, which clears the option.
    const bool option3 = data->GetOption3() != 0;
    auto process = [this](auto&& fill, int32 mask) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kAnchoredSettingsCmdBoss));
        InterfacePtr<IAnchoredObjectData> settings(cmd.get(), UseDefaultIID());
        InterfacePtr<IIntData> changes(cmd.get(), UseDefaultIID());
        if (!settings || !changes)
            return false;
        fill(settings.get());
        // The mask tells the command which of the filled-in settings to apply.
        changes->Set(mask);
        cmd->SetItemList(UIDList(GetDataBase(), GetUID()));
        if (CmdUtils::ProcessCommand(cmd.get()) == kSuccess)
            return true;
        // The host's error code is global, so a failure here is cleared instead of being left for
        // later commands to find.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return false;
    };
    const bool moved = process(
        [offset](IAnchoredObjectData* settings) {
            settings->SetYOffset(offset);
            // This is filled in either way, but the mask names the option only if it was on.
            settings->SetOption3(kFalse);
        },
        kAnchoredYOffset | (option3 ? kAnchoredOption3 : 0));
    // If the first command failed, the option was not turned off, so there is nothing to restore.
    if (moved && option3)
        process([](IAnchoredObjectData* settings) { settings->SetOption3(kTrue); }, kAnchoredOption3);
}

// The offset is the line's ascent less the holder's height: with an ascent of 9 and a height of 24
// it is -15. It fails, leaving the output alone, when there is no story or no line metrics.
bool ZqInlineItem::FindBaselineOffset(PMReal* offset) const {
    ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(GetStory());
    if (!story)
        return false;
    // The text after the anchor, past the anchors that follow it.
    int32 position = TextRange::Unpack(GetTextRange()).end;
    UTF16TextChar next = 0;
    // If this anchor is at 4 and others follow at 5 and 6, position goes from 5 to 7. At the end
    // of the text GetText no longer returns 1, which ends the loop.
    while (story->GetText(position, position + 1, &next, 1) == 1 && next == kAnchorChar)
        ++position;
    double ascent = 0;
    double descent = 0;
    if (!story->GetLineMetrics(position, &ascent, &descent))
        return false;
    PMPoint topLeft;
    PMPoint bottomRight;
    GetBounds(&topLeft, &bottomRight);
    *offset = ascent - (bottomRight.y - topLeft.y);
    return true;
}

// The current offset must be negative and less than 1 away from the computed one: against -15, an
// offset of -15.4 passes and -17 does not. An offset of zero or more is rejected before the text
// is looked up.
bool ZqInlineItem::IsOnBaseline() const {
    InterfacePtr<IAnchoredObjectData> data(GetRef(), UseDefaultIID());
    if (!data || data->GetPosition() != 0)
        return false;
    const PMReal current = data->GetOffset().y;
    PMReal onBaseline = 0;
    return current < -kOffsetTolerance && FindBaselineOffset(&onBaseline) &&
           std::abs(current - onBaseline) < kOnBaselineTolerance;
}

// Nothing changes when no offset can be computed, and SetVerticalOffset still refuses items whose
// position setting is not 0.
void ZqInlineItem::AdjustBaselineOffset() const {
    PMReal offset = 0;
    if (FindBaselineOffset(&offset))
        SetVerticalOffset(offset);
}

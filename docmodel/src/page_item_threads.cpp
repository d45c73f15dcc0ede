// Deleting page items, and the text frames of a story's thread: the story of a frame, the next
// frame, the part of the story a frame or cell shows, overset and composition.

#include <algorithm>

#include "docmodel/command_runner.h"
#include "docmodel/page_item.h"
#include "docmodel/story.h"
#include "docmodel/text_range.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

// Deletes page items and works out how a frame or cell takes part in its story's thread. The
// thread methods start from the item's text frame or text model and give a null, false or empty
// result when there is none. Where cells are told apart, they are handled first, since they count
// positions from their own thread and have no next frame. A successful Delete sets the UID to
// kInvalidUID, so the object names no item afterwards.
void ZqPageItem::Delete() {
    // The associated item goes first, while this item still exists to serve as the command's
    // target. The outcome is not checked, so a failure here does not stop the main deletion.
    if (FromAssociatedItem(*this).GetUID() != kInvalidUID) {
        InterfacePtr<ICommand> associated(CmdUtils::CreateCommand(host::kDeleteAssociatedItemCmdBoss));
        if (associated) {
            associated->SetItemList(UIDList(GetRef()));
            ZqRunCommand(associated.get(), ZqOnFailure::kClearError);
        }
    }
    InterfacePtr<IItemCommands> commands(GetRef(), UseDefaultIID());
    InterfacePtr<ICommand> cmd(commands ? commands->GetDeleteCmd(kTrue) : nullptr);
    if (!cmd)
        return;
    cmd->SetItemList(UIDList(GetRef()));
    // After a failed command the UID is kept, since the item is still there.
    if (ZqRunCommand(cmd.get(), ZqOnFailure::kClearError) == kSuccess)
        SetUID(kInvalidUID);
}

// Each call allocates a new ZqStory and keeps no pointer to it, so the caller has to hold on to
// the result. Null means the item has no text model.
ZqStory* ZqPageItem::GetStory() const {
    InterfacePtr<ITextContainer> text(QueryTextModel());
    return text ? new ZqStory(GetDocument(), text.get()) : nullptr;
}

bool ZqPageItem::IsSingleFrameThread() const {
    if (IsTableCell())
        return true;
    InterfacePtr<IMultiColumnTextFrame> textFrame(QueryTextFrame());
    if (!textFrame)
        return false;
    if (textFrame->IsSingleFrameThread())
        return true;
    InterfacePtr<IFrameList> frames(textFrame->QueryFrameList());
    if (!frames || frames->GetFrameCount() == 0)
        return false;
    // List entries may lie inside a frame, so the first and last are traced up to the ancestor
    // with frame data. If entries 0 and 2 of three lead to the same frame, the thread counts as
    // single-frame.
    const PMIID frameData{IGraphicFrameData::kDefaultIID};
    const UID first = FindAncestorWithInterface(GetDataBase(), frames->GetNthFrameUID(0), frameData);
    const UID last = FindAncestorWithInterface(
        GetDataBase(), frames->GetNthFrameUID(frames->GetFrameCount() - 1), frameData);
    // The test for kInvalidUID keeps two failed lookups from passing as one shared frame.
    return first != kInvalidUID && first == last;
}

ZqPageItem ZqPageItem::GetNextFrame() const {
    if (IsTableCell())
        return gNullPageItem;
    InterfacePtr<IMultiColumnTextFrame> textFrame(QueryTextFrame());
    InterfacePtr<ITextFrameColumn> column(
        GetDataBase(), textFrame ? textFrame->GetNextColumnUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    // At the end of the thread there is no next column, which leaves kInvalidUID here and gives
    // gNullPageItem below.
    const UID frame = column && utils ? utils->GetColumnFrameRef(column.get()).GetUID() : kInvalidUID;
    return frame == kInvalidUID ? gNullPageItem : ZqPageItem(GetDocument(), frame);
}

int64 ZqPageItem::GetTextRange() const {
    int32 start = 0;
    int32 shown = 0;
    int32 storyLength = 0;
    if (IsTableCell()) {
        // A cell's text is counted from its thread's start; what it shows, the layout says.
        InterfacePtr<ITextContainer> text(QueryTextModel());
        if (!text)
            return TextRange{}.Pack();
        InterfacePtr<ITextModel> model(text->GetStoryRef(), UseDefaultIID());
        InterfacePtr<IFrameList> frames(model ? model->QueryFrameList(0) : nullptr);
        InterfacePtr<IThreadLayout> span(text.get(), UseDefaultIID());
        // Without a frame list or span the cell counts as showing nothing, and its range comes out
        // as 0 to 0.
        shown = frames && span ? span->GetShownSpan(frames.get()) : 0;
        int32 threadStart = 0;
        storyLength = text->GetTextRange(&threadStart);
    } else {
        InterfacePtr<IMultiColumnTextFrame> textFrame(QueryTextFrame());
        if (!textFrame)
            return TextRange{}.Pack();
        start = textFrame->TextStart();
        shown = textFrame->TextSpan();
        InterfacePtr<ITextModel> model(textFrame->GetTextModelRef(), UseDefaultIID());
        // The main thread's length: cells' threads after it are not the frame's text.
        storyLength = model ? model->GetPrimaryStoryThreadSpan() : 0;
    }
    // The story's closing paragraph end is not part of what a frame shows.
    int32 end = start + shown;
    // With start 10, shown 20 and story length 30, the end moves from 30 to 29. A frame that shows
    // nothing skips this and keeps an empty range at its start.
    if (shown > 0 && start + shown >= storyLength)
        end = storyLength - 1;
    // The end never falls before the start: with start 5, shown 1 and length 0 for a missing
    // model, end would be -1, and the range becomes 5 to 5.
    return TextRange{start, std::max(start, end)}.Pack();
}

bool ZqPageItem::IsOverset() const {
    InterfacePtr<IMultiColumnTextFrame> textFrame(QueryTextFrame());
    return textFrame && textFrame->IsOverset();
}

void ZqPageItem::ComposeFrameText(bool handOverRange) const {
    InterfacePtr<IMultiColumnTextFrame> textFrame(QueryTextFrame());
    if (!textFrame)
        return;
    // The range has to be marked damaged before Recompose runs for this composition to take it in.
    if (handOverRange) {
        if (InterfacePtr<ITextModel> model(textFrame->GetTextModelRef(), UseDefaultIID()); model)
            model->DamageRange(textFrame->TextStart(), textFrame->TextSpan());
    }
    textFrame->Recompose();
}

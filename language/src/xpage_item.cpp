#include "language/xpage_item.h"

#include <algorithm>
#include <vector>

#include "host/hyperlinks.h"
#include "host/item_copies.h"
#include "host/layout.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "language/text_remover.h"
#include "language/xstory.h"
#include "xpage_item_commands.h"

namespace {

// The copy command's first copy of the item; kInvalidUID when it may not be copied or the copy
// failed.
UID CopyApart(const UIDRef& item) {
    InterfacePtr<ILayoutUtils> layout = UtilsBoss::QueryUtils<ILayoutUtils>();
    if (!layout || !layout->MayCopy(item))
        return kInvalidUID;
    InterfacePtr<ICommand> copy(CmdUtils::CreateCommand(host::kCopyItemsApartCmdBoss));
    InterfacePtr<IItemCopyCmdData> data(copy.get(), UseDefaultIID());
    if (!data)
        return kInvalidUID;
    data->Set(UIDList(item), item.GetDataBase());
    if (ProcessClearingError(copy.get()) != kSuccess || copy->GetItemList().IsEmpty())
        return kInvalidUID;
    return copy->GetItemList().At(0);
}

// A copy that is a hyperlink source stops being one; false when that failed.
bool RemoveHyperlink(const UIDRef& copy) {
    IDataBase* db = copy.GetDataBase();
    InterfacePtr<IPageItemHyperlinkSource> source(copy, UseDefaultIID());
    InterfacePtr<IHyperlinkOfSource> link(db, source ? source->GetSourceUID() : kInvalidUID, UseDefaultIID());
    if (!link || link->GetHyperlinkUID() == kInvalidUID)
        return true;
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    return utils && utils->RemovePageItemHyperlink(copy) == kSuccess;
}

// A copy of an inline frame is no longer marked inline; false when that failed.
bool ReleaseInline(const UIDRef& copy) {
    InterfacePtr<IInlineItemUtils> utils = UtilsBoss::QueryUtils<IInlineItemUtils>();
    return utils && (!utils->IsReleasable(copy) || utils->ReleaseInline(copy) == kSuccess);
}

// The stories that the text frames of the item and everything under it show.
void CollectStories(IDataBase* db, UID uid, std::vector<UID>* stories) {
    if (InterfacePtr<ITextFrameColumn> column(db, uid, UseDefaultIID()); column) {
        const UID story = column->GetTextModelRef().GetUID();
        if (story != kInvalidUID && std::find(stories->begin(), stories->end(), story) == stories->end())
            stories->push_back(story);
    }
    InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
        CollectStories(db, hierarchy->GetChildUID(i), stories);
}

// Deletes the stories that no frame shows any more.
void DeleteUnshownStories(IDataBase* db, const std::vector<UID>& stories) {
    for (UID story : stories) {
        InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
        InterfacePtr<IItemCommands> commands(db, story, UseDefaultIID());
        if (frames && frames->GetFrameCount() == 0 && commands) {
            InterfacePtr<ICommand> remove(commands->GetDeleteCmd(kTrue));
            ProcessClearingError(remove.get());
        }
    }
}

}  // namespace

XPageItem XPageItem::MakePrototypeCopy() const {
    const UID copy = GetDocument() ? CopyApart(GetRef()) : kInvalidUID;
    if (copy == kInvalidUID)
        return XPageItem();
    XPageItem made(GetDocument(), copy);
    const UIDRef ref = made.GetRef();
    const bool hyperlinkRemoved = RemoveHyperlink(ref);
    RemoveAllText(ref);
    if (!hyperlinkRemoved || !ReleaseInline(ref)) {
        // A copy that would carry its prototype's hyperlink or inline mark into the output is
        // no prototype copy.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        made.DeletePrototypeCopy();
        return XPageItem();
    }
    return made;
}

void XPageItem::DeletePrototypeCopy() {
    // The stories of the copy's text frames go with it: nothing else shows them.
    if (IDataBase* db = GetDataBase(); db && GetUID() != kInvalidUID) {
        std::vector<UID> stories;
        CollectStories(db, GetUID(), &stories);
        Delete();
        if (GetUID() == kInvalidUID)
            DeleteUnshownStories(db, stories);
    }
    Assign(K2ZqPageItemRef());
    SetGridID(kInvalidGridID);
}

XStory* XPageItem::GetStory() const {
    InterfacePtr<ITextContainer> text(QueryTextModel());
    return text ? new XStory(GetDocument(), text.get()) : nullptr;
}

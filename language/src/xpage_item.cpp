#include "language/xpage_item.h"

#include "host/hyperlinks.h"
#include "host/item_copies.h"
#include "host/layout.h"
#include "host/text_container.h"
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

// A copy that is a hyperlink source stops being one.
void RemoveHyperlink(const UIDRef& copy) {
    IDataBase* db = copy.GetDataBase();
    InterfacePtr<IPageItemHyperlinkSource> source(copy, UseDefaultIID());
    InterfacePtr<IHyperlinkOfSource> link(db, source ? source->GetSourceUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<IHyperlinkUtils> utils = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    if (link && link->GetHyperlinkUID() != kInvalidUID && utils &&
        utils->RemovePageItemHyperlink(copy) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

}  // namespace

XPageItem XPageItem::MakePrototypeCopy() const {
    const UID copy = GetDocument() ? CopyApart(GetRef()) : kInvalidUID;
    if (copy == kInvalidUID)
        return XPageItem();
    const UIDRef ref(GetDataBase(), copy);
    RemoveHyperlink(ref);
    RemoveAllText(ref);
    InterfacePtr<IInlineItemUtils> inlineUtils = UtilsBoss::QueryUtils<IInlineItemUtils>();
    if (inlineUtils && inlineUtils->IsReleasable(ref) && inlineUtils->ReleaseInline(ref) != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return XPageItem(GetDocument(), copy);
}

void XPageItem::DeletePrototypeCopy() {
    if (GetUID() != kInvalidUID)
        Delete();
    Assign(K2ZqPageItemRef());
    SetGridID(kInvalidGridID);
}

XStory* XPageItem::GetStory() const {
    InterfacePtr<ITextContainer> text(QueryTextModel());
    return text ? new XStory(GetDocument(), text.get()) : nullptr;
}

// Kinds of page items, their states and predicates, and the references derived from an item:
// its associated item and its duplicate.

#include "docmodel/page_item.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/layout_limits.h"
#include "host/page_items.h"
#include "host/selection.h"
#include "host/utils_boss.h"

// Sorts a page item into a kind, answers questions about its state and place, selects it, and
// makes the items derived from it. Classification calls itself on a frame's children, so a kind
// can depend on what is nested inside, while table cells go by the class of their cell content. A
// missing host interface gives the negative answer or an empty item. When the commands behind
// SetItemState and the duplicating methods fail, the global error code is set back to kSuccess, so
// callers learn of the failure from the return value alone.
PageItemKind ClassifyPageItem(IDataBase* db, UID uid) {
    InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
    if (!hierarchy)
        return kOtherKind;
    InterfacePtr<ILayoutUtils> utils = UtilsBoss::QueryUtils<ILayoutUtils>();
    const UIDRef item(db, uid);
    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    if (!frame)
        return utils && utils->IsAGroup(item) ? kGroupKind : kOtherKind;
    // Text is tested before content, so a frame with a text frame counts as text whatever
    // HasContent says.
    if (frame->GetTextFrameUID() != kInvalidUID)
        return kTextFrameKind;
    if (!frame->HasContent())
        return frame->IsGraphicFrame() ? kGraphicFrameKind : kEmptyFrameKind;
    if (!frame->IsGraphicFrame() && utils && utils->HasSpecialContent(item))
        return kSpecialContentKind;
    const int32 count = hierarchy->GetChildCount();
    // A single child that is a graphic item makes its parent a graphic frame. Another child of a
    // known kind makes the parent a group: a frame holding one text frame gets kTextFrameKind for
    // the child and so kGroupKind for itself.
    if (count == 1) {
        const UID child = hierarchy->GetChildUID(0);
        if (InterfacePtr<IHierarchy>(db, child, UseDefaultIID()) && utils &&
            utils->IsGraphicItem(UIDRef(db, child)))
            return kGraphicFrameKind;
        return ClassifyPageItem(db, child) == kOtherKind ? kOtherKind : kGroupKind;
    }
    // Among several children one of a known kind is enough. With no children the loop does not run
    // and the answer is kOtherKind.
    for (int32 i = count - 1; i >= 0; --i) {
        if (ClassifyPageItem(db, hierarchy->GetChildUID(i)) != kOtherKind)
            return kGroupKind;
    }
    return kOtherKind;
}

PageItemKind ZqPageItem::GetKind() const {
    if (!GetDocument() || GetUID() == kInvalidUID)
        return kOtherKind;
    // A cell shares its UID with the table frame showing it, so classifying by UID would describe
    // that frame and not the cell.
    if (!IsTableCell())
        return ClassifyPageItem(GetDataBase(), GetUID());
    InterfacePtr<ITableModel> model(QueryCellTableModel());
    if (!model)
        return kOtherKind;
    const ClassID content = model->GetCellContentClass(model->GetCellAnchorByID(GetGridID()));
    if (content == host::kTextCellContentBoss)
        return kTextFrameKind;
    if (content == host::kGraphicCellContentBoss)
        return kGraphicFrameKind;
    return kOtherKind;
}

bool ZqPageItem::IsGroup() const {
    const UIDRef frame = GetFrameHierarchyRef();
    InterfacePtr<ILayoutUtils> utils = UtilsBoss::QueryUtils<ILayoutUtils>();
    return InterfacePtr<IHierarchy>(frame, UseDefaultIID()) && utils && utils->IsAGroup(frame);
}

bool ZqPageItem::IsInlineOrCell() const {
    if (IsTableCell())
        return true;
    InterfacePtr<ILayoutUtils> utils = UtilsBoss::QueryUtils<ILayoutUtils>();
    return utils && utils->IsInline(GetRef());
}

bool ZqPageItem::IsPutAsOther() const {
    InterfacePtr<IPathGeometry> path(GetRef(), UseDefaultIID());
    InterfacePtr<IPathUtils> utils = UtilsBoss::QueryUtils<IPathUtils>();
    return path && utils && utils->IsPutAsOther(path.get());
}

bool ZqPageItem::GetItemState() const {
    InterfacePtr<IItemState> state(GetRef(), UseDefaultIID());
    return state && state->GetState();
}

bool ZqPageItem::SetItemState(bool state) const {
    if (!GetDataBase())
        return false;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kSetItemStateCmdBoss));
    if (!cmd)
        return false;
    cmd->SetItemList(UIDList(GetRef()));
    InterfacePtr<IIntData>(cmd.get(), UseDefaultIID())->Set(state ? 1 : 0);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) {
        // Otherwise the error would still stand in the global error code after the method has
        // reported it through its result.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return false;
    }
    return true;
}

bool ZqPageItem::IsOnDocumentSpread() const {
    InterfacePtr<IHierarchy> hierarchy(QueryFrameHierarchy());
    InterfacePtr<ILayoutLimitsUtils> pages = UtilsBoss::QueryUtils<ILayoutLimitsUtils>();
    return hierarchy && pages && pages->IsOnDocumentSpread(hierarchy->GetSpreadUID(), GetDataBase());
}

// Reads the state of the layer the item's frame lies on; GetItemState reads the item's own.
bool ZqPageItem::TestOwnerState() const {
    InterfacePtr<IHierarchy> hierarchy(QueryFrameHierarchy());
    InterfacePtr<ILayerState> owner(GetDataBase(), hierarchy ? hierarchy->GetLayerUID() : kInvalidUID,
                                    UseDefaultIID());
    return owner && owner->GetState();
}

void ZqPageItem::SelectInLayout() const {
    InterfacePtr<ISelectionUtils> utils = UtilsBoss::QueryUtils<ISelectionUtils>();
    InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelectionManager() : nullptr);
    if (!manager)
        return;
    IDataBase* db = GetDataBase();
    // An item that no longer exists clears the selection. This comes before the BlocksSelection
    // test, which leaves the present selection alone.
    if (!db || GetUID() == kInvalidUID || !db->IsValidUID(GetUID())) {
        manager->DeselectAll();
        return;
    }
    if (BlocksSelection())
        return;
    InterfacePtr<ILayoutSelectionSuite> layout(manager.get(), UseDefaultIID());
    // The old selection goes before the target is looked up, so when no selectable target or no
    // layout suite is found, nothing remains selected.
    if (manager->GetSelection().kind != SelectionState::kNone)
        manager->DeselectAll();
    // A cell is not selected itself; the frame owning it stands in for it.
    const UID target = IsTableCell()
                           ? OwningFrame().GetUID()
                           : FindAncestorWithInterface(db, GetUID(), PMIID{ISelectableItem::kDefaultIID});
    if (target != kInvalidUID && layout)
        layout->SelectPageItems(UIDList(db, target), 0, 1);
}

// The result keeps the item's document even when there is no associated item, so callers have to
// test its UID against kInvalidUID, as Delete does.
ZqPageItem ZqPageItem::FromAssociatedItem(const ZqPageItem& item) {
    InterfacePtr<ITextOnPath> onPath(item.GetRef(), UseDefaultIID());
    return ZqPageItem(item.GetDocument(), onPath ? onPath->GetAssociatedItemUID() : kInvalidUID);
}

namespace {

// The item's duplicate command processed; given `leftOut`, the copy leaves the frame's picture
// out and `leftOut` says what it left out.
ZqPageItem Duplicate(const ZqPageItem& item, UID target, host::LeftOutPicture* leftOut) {
    InterfacePtr<IItemCommands> source(item.GetRef(), UseDefaultIID());
    if (!source)
        return gNullPageItem;
    InterfacePtr<ICommand> cmd(source->GetDuplicateCmd(0, item.GetDataBase(), target, 0, kTrue));
    if (!cmd)
        return gNullPageItem;
    InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
    // The flag has to be on the command before it is processed, because the copy is made then.
    if (leftOut && data)
        data->SetLeavePicturesOut(kTrue);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) {
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return gNullPageItem;
    }
    // The command's item list holds the copies only after processing, and the first of them
    // becomes the result.
    const UIDList& copies = cmd->GetItemList();
    if (copies.IsEmpty())
        return gNullPageItem;
    // Just the first left-out picture is handed over. When none was left out, the record stays as
    // the caller passed it in, which is why MakeDuplicateWithoutPicture resets it beforehand.
    if (leftOut && data && !data->GetLeftOutPictures().empty())
        *leftOut = data->GetLeftOutPictures().front();
    return ZqPageItem(item.GetDocument(), copies[0]);
}

}  // namespace

ZqPageItem ZqPageItem::MakeDuplicate(const ZqPageItem& item, UID target) {
    return Duplicate(item, target, nullptr);
}

// leftOut must not be null. It is emptied first, so after a failed duplicate or a frame without a
// picture the caller does not find an older record in it.
ZqPageItem ZqPageItem::MakeDuplicateWithoutPicture(const ZqPageItem& item, host::LeftOutPicture* leftOut) {
    *leftOut = host::LeftOutPicture();
    return Duplicate(item, kInvalidUID, leftOut);
}

bool ZqPageItem::PutPictureBack(const host::LeftOutPicture& leftOut) const {
    IDataBase* db = GetDataBase();
    // A record naming another frame is refused before the host is asked to restore anything.
    return db && leftOut.frame == GetUID() && host::PutLeftOutPictureBack(db, leftOut);
}

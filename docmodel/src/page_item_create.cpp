// New frames from a page-item info record: text frames through the create-frame command (an
// oval one reshaped by the replace-path command), other frames through the path utility.

#include "docmodel/page_item.h"
#include "docmodel/page_item_info.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/frame_commands.h"
#include "host/page_items.h"
#include "host/picture_import.h"
#include "host/utils_boss.h"
#include "host/workspace.h"

namespace {

constexpr int32 kTextFrameContent = 3;
constexpr int32 kUnassignedContent = 1;
constexpr int32 kGraphicContent = 2;
// What the replace-path command is told about the oval it makes.
constexpr int32 kOvalShapeHint = 4;

// Gives kInvalidUID when an interface is missing, the command fails or it lists no item. The error
// code is left standing here; CreateFromInfo clears it.
UID CreateTextFrame(ZqDocument* document, const PMRect& bounds) {
    IDataBase* db = document->GetDataBase();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kCreateFrameCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd.get(), UseDefaultIID());
    InterfacePtr<ITargetDocumentData> target(cmd.get(), UseDefaultIID());
    InterfacePtr<IDocument> root(db, db->GetRootUID(), UseDefaultIID());
    if (!data || !target || !root)
        return kInvalidUID;
    data->SetWithPoints(db, host::kSplineItemBoss, kTextFrameContent, kInvalidUID, {bounds.left, bounds.top},
                        {bounds.right, bounds.bottom});
    target->SetDocument(root.get());
    // The story defaults are optional: a command without that interface still makes the frame.
    // They have to be set before the command is processed.
    if (InterfacePtr<IStoryDefaultsData> defaults(cmd.get(), UseDefaultIID()); defaults) {
        InterfacePtr<IWorkspace> workspace(document->QueryWorkspace());
        InterfacePtr<IStoryDefaults> storyDefaults(workspace.get(), UseDefaultIID());
        defaults->SetDefaults(storyDefaults.get());
    }
    // The item list is read only after the command has succeeded, because the command itself makes
    // the frame.
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess || cmd->GetItemList().IsEmpty())
        return kInvalidUID;
    return cmd->GetItemList()[0];
}

// Replaces the item's path with an oval inside the bounds that path has now, so the item must
// already exist at its final size. When an interface is missing the item keeps its shape.
void MakeOval(IDataBase* db, UID item) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kReplacePathCmdBoss));
    InterfacePtr<IPathGeometry> path(cmd.get(), UseDefaultIID());
    InterfacePtr<IPathCmdOptions> options(cmd.get(), UseDefaultIID());
    InterfacePtr<IPathGeometry> itemPath(db, item, UseDefaultIID());
    InterfacePtr<IPathUtils> pathUtils = UtilsBoss::QueryUtils<IPathUtils>();
    if (!path || !options || !itemPath || !pathUtils)
        return;
    // The oval is built in the command's own path geometry; the item changes only when the command
    // is processed.
    pathUtils->MakeOvalPath(itemPath->GetPathBounds(), path.get());
    options->SetOpenPathOption(0);
    options->SetHandleOption(0);
    options->SetShapeHint(kOvalShapeHint);
    cmd->SetItemList(UIDList(db, item));
    CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace

// The caller tells failure by the UID of the returned item: it stays kInvalidUID without a
// database or when nothing could be made.
ZqPageItem ZqPageItem::CreateFromInfo(ZqDocument* document, ZqPageItemInfo& info) {
    ZqPageItem item(document, kInvalidUID);
    IDataBase* db = document ? document->GetDataBase() : nullptr;
    if (!db)
        return item;
    // The record's bounds are relative to the spread origin, which is added to both corners:
    // origin (10, 20) turns {0, 0, 100, 50} into {10, 20, 110, 70}.
    const PMPoint origin = document->GetSpreadOrigin(kInvalidUID);
    const PMRect bounds{info.bounds[0] + origin.x, info.bounds[1] + origin.y, info.bounds[2] + origin.x,
                        info.bounds[3] + origin.y};
    if (info.infoKind == ZqBasePageItemInfo::kTextItemInfo) {
        item.SetUID(CreateTextFrame(document, bounds));
        // The create-frame command is given two corners and no shape, so an oval needs this second
        // step. A line shape is not looked at for text and gives an ordinary text frame.
        if (item.GetUID() != kInvalidUID && info.shape == ZqBasePageItemInfo::kOvalShape)
            MakeOval(db, item.GetUID());
        // Later commands must not see what these left.
        if (ErrorUtils::PMGetGlobalErrorCode() != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    } else if (InterfacePtr<IPathUtils> pathUtils = UtilsBoss::QueryUtils<IPathUtils>(); pathUtils) {
        const UIDRef parent(db, kInvalidUID);
        // This choice holds for ovals and rectangles; a line is created as unassigned whatever the
        // record's kind.
        const int32 content =
            info.infoKind == ZqBasePageItemInfo::kPageItemInfo ? kUnassignedContent : kGraphicContent;
        if (info.shape == ZqBasePageItemInfo::kLineShape)
            item.SetUID(pathUtils->CreateLine(parent, {bounds.left, bounds.top},
                                              {bounds.right, bounds.bottom}, PMMatrix{}, kUnassignedContent,
                                              kTrue));
        else if (info.shape == ZqBasePageItemInfo::kOvalShape)
            item.SetUID(pathUtils->CreateOval(parent, bounds, PMMatrix{}, content, kTrue));
        else
            item.SetUID(pathUtils->CreateRectangle(parent, bounds, PMMatrix{}, content, kTrue));
    }
    // The remaining settings of the record need an existing item, so they are applied last and
    // skipped when creation failed.
    if (item.GetUID() != kInvalidUID)
        info.Apply(item);
    return item;
}

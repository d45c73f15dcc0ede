// Resizing, bounds and moves of page items, and the page and spread they lie on.

#include <cmath>

#include "docmodel/command_runner.h"
#include "docmodel/page_item.h"
#include "docmodel/page_location.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/layout_limits.h"
#include "host/page_items.h"
#include "host/utils_boss.h"

namespace {

// Resizes, places and moves page items through host commands, and finds the page and spread an
// item lies on. SetSize works in the item's inner units, so for inline items, cells and
// transformed items SetBounds first turns the shown size into an inner one with UnscaledSize and
// then calls SetSize. A transformed item is afterwards brought into place by Move; an
// untransformed one gets a single bounds or move command instead. Commands run through
// ZqRunCommand with kClearError, and their failure reaches the caller only as a code or false.
constexpr PMReal kTolerance = 1e-8;

bool SameLength(PMReal a, PMReal b) { return std::fabs(a - b) < kTolerance; }

// The requested length when it is given, differs, and may be taken; else the current one.
PMReal ChooseLength(bool onlyShrink, PMReal requested, PMReal current) {
    // Both cases hand back `current` itself, not a nearly equal value, which lets SetSize use an
    // exact comparison to see that nothing changes.
    if (requested == kUnsetDimension || SameLength(requested, current))
        return current;
    // With onlyShrink, a request of 50 against a current 80 gives 50, while a request of 100 gives
    // 80.
    return !onlyShrink || current > requested ? requested : current;
}

// A transform command moving `items` by a pasteboard offset; null when none is made.
ICommand* NewMoveCommand(const UIDList& items, const PMPoint& offset) {
    ICommand* cmd = CmdUtils::CreateCommand(host::kTransformItemsCmdBoss);
    if (!cmd)
        return nullptr;
    // The pointer is returned raw; the callers here put it into an InterfacePtr at once.
    cmd->SetItemList(items);
    InterfacePtr<ITransformCmdData>(cmd, UseDefaultIID())->SetOffset(offset);
    return cmd;
}

// The inner width and height that show as `width` and `height` under the item's scales (its
// matrix's absolute scales); false for a scale of 0.
bool UnscaledSize(const UIDRef& item, PMReal width, PMReal height, PMReal* innerWidth, PMReal* innerHeight) {
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    // An item without a transform counts as unscaled. The sign is dropped because a mirrored item
    // has a negative scale but a positive size: a shown width of 100 at a scale of -2 gives an
    // inner width of 50.
    const PMReal xScale = transform ? std::fabs(transform->GetItemScaleX()) : 1;
    const PMReal yScale = transform ? std::fabs(transform->GetItemScaleY()) : 1;
    if (xScale == 0 || yScale == 0)
        return false;
    *innerWidth = width / xScale;
    *innerHeight = height / yScale;
    return true;
}

}  // namespace

// Takes inner lengths, either of which may be kUnsetDimension to keep the current one. Returns 0
// when the size was set or already fits, -5 when the geometry or a command cannot be had, and -3
// when the command fails.
int32 ZqPageItem::SetSize(bool onlyShrink, PMReal width, PMReal height) const {
    const UIDRef item = GetRef();
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (!geometry)
        return -5;
    const PMRect box = geometry->GetInnerBounds();
    const bool isInline = IsInlineOrCell();
    const PMReal newWidth = ChooseLength(onlyShrink, width, box.Width());
    const PMReal newHeight = ChooseLength(onlyShrink, height, box.Height());
    if (newWidth == box.Width() && newHeight == box.Height())
        return 0;
    InterfacePtr<ICommand> resize(CmdUtils::CreateCommand(host::kResizeItemsCmdBoss));
    if (!resize)
        return -5;
    // An inline frame keeps its bottom on the line; any other item its top-left corner.
    PMPoint reference{box.left, isInline ? box.bottom : box.top};
    // The fixed point is picked in inner coordinates, but the resize command is given it in
    // pasteboard coordinates.
    TransformInnerPointToPasteboard(item, &reference);
    InterfacePtr<IResizeCmdData>(resize.get(), UseDefaultIID())->Set(item, newWidth, newHeight, reference);

    InterfacePtr<IGraphicFrameData> frame(item, UseDefaultIID());
    const bool isTextFrame = frame && frame->GetTextFrameUID() != kInvalidUID;
    // The resize alone is enough for items that are not inline, for an unchanged height and for
    // text frames. Only an inline graphic frame of a new height goes on to move its children.
    if (!isInline || newHeight == box.Height() || isTextFrame)
        return ZqRunCommand(resize.get(), ZqOnFailure::kClearError) == kSuccess ? 0 : -3;

    // An inline graphic frame grows or shrinks upwards; its content moves with its top.
    PMPoint offset{0, box.Height() - newHeight};
    // Growing from 40 to 60 gives an inner offset of -20, that is upwards; the conversion then
    // applies the item's own transformation to it.
    InnerToPasteboardDelta(item, &offset);
    InterfacePtr<ICommand> compound(CmdUtils::CreateCommand(host::kCompoundCmdBoss));
    if (!compound)
        return -5;
    UIDList children(item.GetDataBase());
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    // Without a hierarchy the loop starts at -1 and the list stays empty.
    for (int32 i = hierarchy ? hierarchy->GetChildCount() - 1 : -1; i >= 0; --i)
        children.Append(hierarchy->GetChildUID(i));
    InterfacePtr<ICommand> move(NewMoveCommand(children, offset));
    if (!move)
        return -5;
    InterfacePtr<ICommandListData> list(compound.get(), UseDefaultIID());
    // Both commands run inside one compound, resize first, so frame and content change in one step
    // with one status.
    list->Append(resize.get());
    list->Append(move.get());
    return ZqRunCommand(compound.get(), ZqOnFailure::kClearError) == kSuccess ? 0 : -3;
}

// Bounds are relative to the origin of the spread. A negative spreadIndex stands for the spread
// the item is on now. True means that the item has the bounds or that the last command succeeded.
bool ZqPageItem::SetBounds(const PMRect& bounds, int32 spreadIndex) const {
    PMReal innerWidth = 0, innerHeight = 0;
    // The position of an inline item or cell follows from its surroundings, so only the size of
    // the bounds is used; their position and spreadIndex are ignored.
    if (IsInlineOrCell())
        return UnscaledSize(GetRef(), bounds.Width(), bounds.Height(), &innerWidth, &innerHeight) &&
               SetSize(false, innerWidth, innerHeight) == 0;
    const UIDRef item = GetRef();
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    if (!geometry || !transform)
        return false;
    UID spread = kInvalidUID;
    if (spreadIndex >= 0) {
        spread = GetDocument()->GetSpreadObject(spreadIndex);
        if (spread == kInvalidUID)
            return false;
    } else if (InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID()); hierarchy) {
        spread = hierarchy->GetSpreadUID();
    }
    // Shifts the bounds by the spread's origin: a left of 10 on a spread whose origin is at x 100
    // becomes 110.
    const PMPoint origin = GetDocument()->GetSpreadOrigin(spread);
    const PMRect target{bounds.left + origin.x, bounds.top + origin.y, bounds.right + origin.x,
                        bounds.bottom + origin.y};

    const PMMatrix matrix = transform->GetInnerToParentMatrix();
    if (matrix.GetMatrixContent() != 0) {
        // Scaled, rotated or skewed: resize so that the scaled size is the target's, then move
        // the centre onto the target's.
        if (!UnscaledSize(item, target.Width(), target.Height(), &innerWidth, &innerHeight) ||
            SetSize(false, innerWidth, innerHeight) != 0)
            return false;
        PMPoint wanted = target.GetCenter();
        TransformParentPointToPasteboard(item, &wanted);
        // The inner bounds must be read after SetSize, since the resize keeps a corner in place
        // and so shifts the centre. Both centres are then compared in pasteboard coordinates, the
        // ones Move takes.
        PMPoint centre = geometry->GetInnerBounds().GetCenter();
        TransformInnerPointToPasteboard(item, &centre);
        if (SameLength(wanted.x, centre.x) && SameLength(wanted.y, centre.y))
            return true;
        return Move(wanted.x - centre.x, wanted.y - centre.y);
    }
    const PMRect inner = geometry->GetInnerBounds();
    // Without scale, rotation or skew the box stays upright, so two opposite corners describe it
    // fully.
    const PMPoint topLeft = matrix.Transform({inner.left, inner.top});
    const PMPoint bottomRight = matrix.Transform({inner.right, inner.bottom});
    const PMRect box{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    // A different size needs the bounds command, which sets size and position together; when only
    // the position differs, a plain move is enough.
    if (!SameLength(box.Width(), target.Width()) || !SameLength(box.Height(), target.Height())) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kSetBoundsCmdBoss));
        if (!cmd)
            return false;
        cmd->SetItemList(UIDList(item));
        InterfacePtr<ISetBoundsCmdData>(cmd.get(), UseDefaultIID())->Set({target});
        return ZqRunCommand(cmd.get(), ZqOnFailure::kClearError) == kSuccess;
    }
    if (SameLength(box.left, target.left) && SameLength(box.top, target.top))
        return true;
    InterfacePtr<ICommand> cmd(NewMoveCommand(UIDList(item), {target.left - box.left, target.top - box.top}));
    return cmd && ZqRunCommand(cmd.get(), ZqOnFailure::kClearError) == kSuccess;
}

bool ZqPageItem::Move(PMReal dx, PMReal dy) const {
    InterfacePtr<IHierarchy> hierarchy(GetRef(), UseDefaultIID());
    InterfacePtr<IAnchoredObjectData> anchored(
        GetDataBase(), hierarchy ? hierarchy->GetParentUID() : kInvalidUID, UseDefaultIID());
    // When the parent is an anchored object with a position other than 0, the item is left where
    // it is and the call still returns true.
    if (anchored && anchored->GetPosition() != 0)
        return true;
    if (!GetDataBase())
        return false;
    InterfacePtr<ICommand> cmd(NewMoveCommand(UIDList(GetRef()), {dx, dy}));
    return cmd && ZqRunCommand(cmd.get(), ZqOnFailure::kClearError) == kSuccess;
}

int32 ZqPageItem::GetPageIndex() const {
    InterfacePtr<IHierarchy> hierarchy(QueryFrameHierarchy());
    InterfacePtr<ILayoutLimitsUtils> pages = UtilsBoss::QueryUtils<ILayoutLimitsUtils>();
    if (!hierarchy || !pages)
        return -1;
    const UID holder = pages->GetItemHolderUID(GetFrameHierarchyRef(), 0);
    // A holder equal to the spread itself means that no page holds the item, so there is no page
    // index to look up.
    if (holder == hierarchy->GetSpreadUID())
        return -1;
    return GetDocument()->GetPageIndexOfPage(holder);
}

int32 ZqPageItem::GetSpreadIndex() const {
    InterfacePtr<IHierarchy> hierarchy(QueryFrameHierarchy());
    return hierarchy ? GetDocument()->GetSpreadIndexOfSpread(hierarchy->GetSpreadUID()) : -1;
}

void ZqPageItem::GetPageLocation(PageLocation* location) const {
    const int32 page = GetPageIndex();
    // An item on no page gets a location with only its spread index filled in and -1 for the rest.
    if (page >= 0) {
        GetDocument()->FillPageLocation(page, location);
        return;
    }
    *location = PageLocation{GetSpreadIndex(), -1, -1, -1, -1};
}

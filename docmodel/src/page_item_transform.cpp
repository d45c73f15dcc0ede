// An item's scales, skew and rotation, and where a frame's picture stands in it.

#include <cmath>

#include "docmodel/command_runner.h"
#include "docmodel/page_item.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/layout_commands.h"

namespace {

// Changes an item's scales, skew and rotation, and moves or measures the picture inside a frame.
// SetTransform splits the current matrix into its parts, replaces those the caller gave and sends
// a complete new matrix through a command; kUnsetDimension stands for a value to leave alone.
// Angles passed in have the opposite sign to those read from the matrix. OffsetContent adds
// distances in pasteboard coordinates, while GetContentOffset measures in the frame's inner
// coordinates.
constexpr PMReal kTolerance = 1e-8;

// Only 0, 360 and -360 degrees count, each within the tolerance; 720 does not.
bool IsMultipleOfTurn(PMReal degrees) {
    for (PMReal turn : {0.0, 360.0, -360.0}) {
        if (std::fabs(degrees - turn) < kTolerance)
            return true;
    }
    return false;
}

PMRect InnerBounds(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    return geometry ? geometry->GetInnerBounds() : PMRect{};
}

}  // namespace

// Returns 1 both when there is nothing to transform and when the values would change nothing, so
// callers cannot tell these apart; otherwise kFailure or the command's own result.
int32 ZqPageItem::SetTransform(PMReal xScale, PMReal yScale, PMReal skew, PMReal rotation) const {
    InterfacePtr<ITransform> transform(GetRef(), UseDefaultIID());
    if (!GetDocument() || !transform)
        return 1;
    const PMMatrix current = transform->GetInnerToParentMatrix();
    PMReal r0 = 0, k0 = 0, sx0 = 1, sy0 = 1;
    current.GetMatrixInfo(&r0, &k0, &sx0, &sy0);
    // The matrix holds the negated angle: a k0 of -30 is a skew of 30 to the caller, so an unset
    // skew becomes -k0.
    const PMReal k = skew == kUnsetDimension ? -k0 : skew;
    const PMReal r = rotation == kUnsetDimension ? -r0 : rotation;
    const PMReal sx = xScale == kUnsetDimension ? sx0 : xScale;
    const PMReal sy = yScale == kUnsetDimension ? sy0 : yScale;
    // The current rotation is -r0, so r + r0 is the change. With r0 = 10 and r = 350 the sum is
    // 360, a full turn, and nothing needs doing.
    if (sx == sx0 && sy == sy0 && k == -k0 && IsMultipleOfTurn(r + r0))
        return 1;

    const PMRect inner = InnerBounds(GetRef());
    const PMPoint c = inner.GetCenter();
    // Scaling about the centre alone would move the corner. For a width of 100 going from scale 1
    // to 0.5, the centre shifts left by 0.5 * 100 / 2 = 25, which keeps the left edge in place.
    // Absolute scales let mirrored items count by their size.
    const PMPoint placed = current.Transform(c);
    // About the inner centre, then back to where the centre stood, moved so that an unrotated
    // item keeps its top-left corner.
    const PMMatrix m = PMMatrix::Translation(placed.x - (std::fabs(sx0) - std::fabs(sx)) * inner.Width() / 2,
                                             placed.y - (std::fabs(sy0) - std::fabs(sy)) * inner.Height() / 2)
                           .After(PMMatrix::Rotation(-r).After(PMMatrix::Skew(-k).After(
                               PMMatrix::Scale(sx, sy).After(PMMatrix::Translation(-c.x, -c.y)))));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kSetMatrixCmdBoss));
    if (!cmd)
        return kFailure;
    cmd->SetItemList(UIDList(GetRef()));
    InterfacePtr<IMatrixCmdData>(cmd.get(), UseDefaultIID())->SetMatrices({m});
    return ZqRunCommand(cmd.get(), ZqOnFailure::kClearError);
}

void ZqPageItem::OffsetContent(PMReal dx, PMReal dy) const {
    const UIDRef content = GetContentRef();
    if (content.GetDataBase() == nullptr)
        return;
    PMPoint point = InnerBounds(content).GetPoint(4);
    // The conversion has to come before the offsets are added, since the move command is given a
    // pasteboard point.
    TransformInnerPointToPasteboard(content, &point);
    if (dx != kUnsetDimension)
        point.x += dx;
    if (dy != kUnsetDimension)
        point.y += dy;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kMoveToPointCmdBoss));
    if (!cmd)
        return;
    cmd->SetItemList(UIDList(content));
    InterfacePtr<IPointData>(cmd.get(), UseDefaultIID())->Set(point);
    ZqRunCommand(cmd.get(), ZqOnFailure::kClearError);
}

// Returns false and leaves offset untouched when the content has no transform.
bool ZqPageItem::GetContentOffset(PMPoint* offset) const {
    const UIDRef content = GetContentRef();
    InterfacePtr<ITransform> transform(content, UseDefaultIID());
    if (!transform)
        return false;
    const PMMatrix matrix = transform->GetInnerToParentMatrix();
    PMReal rotation = 0, skew = 0, sx = 1, sy = 1;
    matrix.GetMatrixInfo(&rotation, &skew, &sx, &sy);
    const PMRect inner = InnerBounds(content);
    const PMPoint c = inner.GetCenter();
    // The content's own matrix, but placing its scaled box's top-left at the origin.
    const PMMatrix boxAtOrigin = PMMatrix::Translation(inner.Width() * sx / 2, inner.Height() * sy / 2)
                                     .After(PMMatrix::Rotation(rotation).After(PMMatrix::Skew(skew).After(
                                         PMMatrix::Scale(sx, sy).After(PMMatrix::Translation(-c.x, -c.y)))));
    // What the real matrix adds beyond boxAtOrigin is the position of the box. For content 200
    // wide from 0 at scale 0.5, boxAtOrigin.Tx() is 50 - 50 = 0; with matrix.Tx() 30 and the
    // frame's left at 20 the offset is 10.
    const PMRect frame = InnerBounds(GetRef());
    *offset = {matrix.Tx() - boxAtOrigin.Tx() - frame.left, matrix.Ty() - boxAtOrigin.Ty() - frame.top};
    return true;
}

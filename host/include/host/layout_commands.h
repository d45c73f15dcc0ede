#pragma once
// Commands that change the geometry of page items, and the pasteboard coordinates they work in:
// resize about a reference point, set bounds, move by an offset or scale about a point, set the
// matrix, move to a point, centre content, and the compound command that runs a list of
// commands.

#include <vector>

#include "host/command.h"
#include "host/database.h"
#include "host/geometry.h"

// The pasteboard: the spreads' coordinates moved by each spread's origin (ISpread method 6).
PMMatrix InnerToPasteboardMatrix(const UIDRef& item);
void TransformInnerPointToPasteboard(const UIDRef& item, PMPoint* point);
// A point in the coordinates of the item's parent.
void TransformParentPointToPasteboard(const UIDRef& item, PMPoint* point);
// An offset in the item's inner coordinates, as an offset on the pasteboard.
void InnerToPasteboardDelta(const UIDRef& item, PMPoint* delta);

// Data of the resize command (11304): the new width and height of each item of its list, and
// the point (on the pasteboard) that stays where it is.
class IResizeCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 11287 };
    virtual void Set(const UIDRef& item, PMReal width, PMReal height, const PMPoint& reference) = 0;  // 3
    virtual PMReal GetWidth() const = 0;
    virtual PMReal GetHeight() const = 0;
    virtual PMPoint GetReferencePoint() const = 0;
};

// Data of the set-bounds command (11302): for each item of its list, its new bounds in its
// parent's coordinates.
class ISetBoundsCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 11293 };
    virtual void Set(const std::vector<PMRect>& bounds) = 0;  // 3
    virtual const std::vector<PMRect>& GetBounds() const = 0;
};

// Data of the transform command (11332): the offset on the pasteboard that moves each item of
// its list, or the scales it gives each item about a point on the pasteboard.
class ITransformCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 11304 };
    virtual void SetOffset(const PMPoint& offset) = 0;  // 3
    virtual PMPoint GetOffset() const = 0;
    // Each item takes the magnitudes of the scales, keeping its flip, rotation and skew, and the
    // reference point stays where it is; this replaces the offset.
    virtual void SetScale(PMReal xScale, PMReal yScale, const PMPoint& reference) = 0;
    virtual bool16 GetScale(PMReal* xScale, PMReal* yScale, PMPoint* reference) const = 0;
};

// Data of the set-matrix command (11303): the items' new inner-to-parent matrices, one for every
// item or one per item.
class IMatrixCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 11286 };
    virtual void SetMatrices(const std::vector<PMMatrix>& matrices) = 0;  // 3
    virtual const std::vector<PMMatrix>& GetMatrices() const = 0;
};

// Data of the compound command (4119): the commands it processes, in order. It holds a
// reference to each.
class ICommandListData : public IPMUnknown {
public:
    enum { kDefaultIID = 4111 };
    virtual void Append(ICommand* command) = 0;  // 3
    virtual int32 GetCommandCount() const = 0;
    virtual ICommand* GetNthCommand(int32 index) const = 0;
};

namespace host {
constexpr ClassID kResizeItemsCmdBoss{11304};
constexpr ClassID kSetBoundsCmdBoss{11302};
constexpr ClassID kTransformItemsCmdBoss{11332};
constexpr ClassID kCompoundCmdBoss{4119};
constexpr ClassID kSetMatrixCmdBoss{11303};
// Moves each item so that the centre of its inner bounds on the pasteboard lands on the point of
// its data (4109).
constexpr ClassID kMoveToPointCmdBoss{11268};
// Moves each item so that the centre of its bounds lands on the centre of its parent's inner
// bounds (a picture in its frame).
constexpr ClassID kCenterContentCmdBoss{11308};
}  // namespace host

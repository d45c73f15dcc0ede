#pragma once
// Commands that change the geometry of page items, and the pasteboard coordinates they work in:
// resize about a reference point, set bounds, move by an offset, and the compound command that
// runs a list of commands.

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
// its list.
class ITransformCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = 11304 };
    virtual void SetOffset(const PMPoint& offset) = 0;  // 3
    virtual PMPoint GetOffset() const = 0;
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
}  // namespace host

#pragma once
// What the host tells about page items beyond their place in the tree: the item state and the
// command that sets it, the frame's path, the state of a layer, the path
// utility and the page utility (the object holding an item, document spreads, the largest
// coordinates).

#include "host/command.h"
#include "host/database.h"
#include "host/geometry.h"
#include "host/host_ids.h"

// A stored state of a page item that stories read before anchoring it in text and set again
// afterwards.
class IItemState : public IPMUnknown {
public:
    enum { kDefaultIID = 11289 };
    virtual bool16 GetState() const = 0;  // 5
    virtual void SetState(bool16 state) = 0;
};

// The path of a frame: a rectangle or an oval filling its inner bounds, or a straight line
// between two points in its inner coordinates.
class IPathGeometry : public IPMUnknown {
public:
    enum { kDefaultIID = 5839 };
    enum Shape : int32 { kRectangle = 0, kOval = 1, kLine = 2 };
    virtual int32 GetShape() const = 0;
    // The path's anchor points: a line's two ends; a rectangle's corners and an oval's
    // outermost points, clockwise from the top-left (the top).
    virtual int32 GetPointCount() const = 0;
    virtual PMPoint GetAnchorPoint(int32 index) const = 0;
    // A line also takes the bounds of its two points as its inner bounds.
    virtual void SetShape(int32 shape, const PMPoint& lineStart = {}, const PMPoint& lineEnd = {}) = 0;
    // 30: the bounds of the path in inner coordinates (a path without geometry: empty).
    virtual PMRect GetPathBounds() const = 0;
};

// Marks the items the layout selects as a whole (frames and groups): selecting anything inside
// one selects the nearest of these at or above it.
class ISelectableItem : public IPMUnknown {
public:
    enum { kDefaultIID = 5835 };
};

// The layout selection of a selection manager (386).
class ILayoutSelectionSuite : public IPMUnknown {
public:
    enum { kDefaultIID = 384 };
    // 3: selects the items of the list in the manager's view.
    virtual void SelectPageItems(const UIDList& items, int32 options, int32 show) = 0;
};

// A stored state of a layer, read through the hierarchy's layer (11268 method 20).
class ILayerState : public IPMUnknown {
public:
    enum { kDefaultIID = 771 };
    virtual bool16 GetState() const = 0;  // 10
    virtual void SetState(bool16 state) = 0;
};

// The path utility.
class IPathUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 11321 };
    // 19: the stored "put as other" flag of the item whose path this is.
    virtual bool16 IsPutAsOther(const IPathGeometry* path) const = 0;
    // 24: the kind of a path: 1 a line, 2 a rectangle, 3 a square, 4 a circle, 5 any other oval.
    virtual int32 GetPathKind(const IPathGeometry* path) const = 0;

    // New frames (25089) in `parent` (a reference without UID: the layer of the document's
    // first spread), placed by their bounds or points in the parent's coordinates. The content
    // type: 1 an unassigned frame, 2 a graphic frame. `transform` and `option` are accepted and
    // not used. kInvalidUID when the parent cannot take it.
    // 4: a rectangle.
    virtual UID CreateRectangle(const UIDRef& parent, const PMRect& bounds, const PMMatrix& transform,
                                int32 contentType, bool16 option) const = 0;
    // 5: an oval filling the bounds.
    virtual UID CreateOval(const UIDRef& parent, const PMRect& bounds, const PMMatrix& transform,
                           int32 contentType, bool16 option) const = 0;
    // 6: a straight line between two points.
    virtual UID CreateLine(const UIDRef& parent, const PMPoint& start, const PMPoint& end,
                           const PMMatrix& transform, int32 contentType, bool16 option) const = 0;
    // 11: makes `path` an oval spanning `bounds`.
    virtual void MakeOvalPath(const PMRect& bounds, IPathGeometry* path) const = 0;
};

namespace host {
// Sets the item state of the items of its list to the byte of its 4098 data.
constexpr ClassID kSetItemStateCmdBoss{11297};
}  // namespace host

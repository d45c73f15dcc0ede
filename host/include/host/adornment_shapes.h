#pragma once
// Page-item adornment shapes: the objects of the classes a frame's adornment list names
// (host/adornments.h), which draw on the frame besides its own content, say where they paint,
// and have that area drawn again when what they show changes. Drawing goes into a port
// (host/graphics_port.h) and happens only when a caller asks; a document's layout view asks
// its adornments to invalidate when the document's workspace announces a change that alters
// drawing.

#include "host/database.h"
#include "host/geometry.h"
#include "host/graphics_port.h"
#include "host/host_ids.h"
#include "host/pm_unknown.h"

namespace host {

// What receives the areas that must be drawn again, in its own (the view's) coordinates.
class InvalidationTarget {
public:
    virtual ~InvalidationTarget() = default;
    virtual void InvalidateRect(const PMRect& area) = 0;
};

// What invalidation is handed: the target (null: none) and the transformation from the item's
// parent's coordinates to the target's.
struct InvalidationData {
    InvalidationTarget* target = nullptr;
    PMMatrix parentToTarget;
};

// The protocol on which a workspace announces a change that alters how its document is drawn.
constexpr PMIID kWorkspaceDrawingProtocol{580};

}  // namespace host

class IAdornmentShape : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(2453) };
    // 1: the draw-order bits of the adornment.
    virtual int32 GetDrawOrderBits() const = 0;
    // 2: draws on `item`; the port's coordinates are the pasteboard's when drawing begins, and
    // `graphics.transform` maps them to the device.
    virtual void DrawAdornment(const UIDRef& item, const host::GraphicsData& graphics, int32 drawFlags) = 0;
    // 3: the area it paints, in the coordinates `innerToView` maps the item's inner ones to.
    virtual PMRect GetPaintedBounds(const UIDRef& item, const PMMatrix& innerToView) const = 0;
    // 4: the area it prints, given the item's own.
    virtual PMRect GetPrintedBounds(const UIDRef& item, const PMRect& itemBounds) const = 0;
    // 5: adds what it paints beyond the item's content to `bounds`.
    virtual void AddToContentInkBounds(const UIDRef& item, PMRect* bounds) const = 0;
    // 6: where it draws among the adornments of one item: lower priorities draw first.
    virtual PMReal GetPriority() const = 0;
    // 7: has the area it paints drawn again.
    virtual void Invalidate(const UIDRef& item, const host::InvalidationData& data) = 0;
    // 8, 9, 10: whether it draws when printing, whether it draws now, whether `point` (in the
    // item's inner coordinates) hits it; non-zero for yes.
    virtual int32 WillPrint(const UIDRef& item) const = 0;
    virtual int32 WillDraw(const UIDRef& item, int32 drawFlags) const = 0;
    virtual int32 HitTest(const UIDRef& item, const PMPoint& point) const = 0;
};

// The session workspace's scale for what adornments draw on screen (91273): 0 draws them at
// their own size; a scale f draws them 0.5 f + 1 times as large.
class IAdornmentScalePrefs : public IPMUnknown {
public:
    enum { kDefaultIID = 91273 };
    virtual PMReal GetScale() const = 0;
    virtual void SetScale(PMReal scale) = 0;
};

namespace host {

// Draws the adornments `item`'s adornment list names, each made new, in the order of their
// priority (the list's order among equals), each between a save and a restore of the port's
// state.
void DrawPageItemAdornments(const UIDRef& item, const GraphicsData& graphics, int32 drawFlags);
// Asks each adornment of `item` to invalidate what it paints.
void InvalidatePageItemAdornments(const UIDRef& item, const InvalidationData& data);
// Asks the adornments of every page item of the document to invalidate, into `target`, whose
// coordinates are the pasteboard's.
void InvalidateDocumentAdornments(IDataBase* db, InvalidationTarget* target);

}  // namespace host

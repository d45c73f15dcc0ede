// Item states and their command, frame paths, layer states and the path utilities.

#include "host/page_items.h"

#include <algorithm>
#include <cmath>

#include "host/stream_xfer.h"

#include "frame_creation.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/selection.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// A stored boolean behind one interface.
template <class I>
class StoredState final : public CPMUnknown<I> {
public:
    using CPMUnknown<I>::CPMUnknown;
    bool16 GetState() const override { return fState ? kTrue : kFalse; }
    // PreDirty comes before the write, as in PathGeometry::SetShape, so the object is announced as
    // changing while it still holds its old value. Any nonzero state is stored as true, and
    // GetState gives it back as kTrue.
    void SetState(bool16 state) override {
        this->PreDirty();
        fState = state != 0;
    }
    // The one function serves the stream in both directions through the Xfer calls. A version of 0
    // ends it early and leaves fState as it was.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferBool(stream, fState);
    }

private:
    bool fState = false;
};

// The outline of a spline item. A rectangle or an oval keeps no points of its own: its anchors are
// worked out from the IGeometry on the same object, so they follow when the bounds change. A line
// keeps its two ends here, because a bounding box alone cannot tell which diagonal it runs along
// or in which direction.
class PathGeometry final : public CPMUnknown<IPathGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetShape() const override { return fShape; }
    int32 GetPointCount() const override { return fShape == kLine ? 2 : 4; }
    // No index is refused: for a line everything but 0 gives the end point, and for the other
    // shapes an index outside 0 to 3 gives the first anchor.
    PMPoint GetAnchorPoint(int32 index) const override {
        if (fShape == kLine)
            return index == 0 ? fStart : fEnd;
        InterfacePtr<IGeometry> geometry(this, UseDefaultIID());
        const PMRect r = geometry ? geometry->GetInnerBounds() : PMRect{};
        // Clockwise from the top-left corner, or for an oval from the top.
        static constexpr int32 kCorners[] = {0, 2, 8, 6};
        // The numbers count a three by three grid over the bounds, row by row from the top left,
        // so 4 would be the centre. Index 1 of an oval picks 5, the middle of the right side;
        // index 1 of a rectangle picks 2, the top-right corner.
        static constexpr int32 kOvalPoints[] = {1, 5, 7, 3};
        const int32 n = index < 0 || index > 3 ? 0 : index;
        return r.GetPoint(fShape == kOval ? kOvalPoints[n] : kCorners[n]);
    }
    // For a rectangle or an oval only the shape and the stored points change, and the bounds stay
    // with the geometry. For a line the bounds are set as well.
    void SetShape(int32 shape, const PMPoint& lineStart, const PMPoint& lineEnd) override {
        PreDirty();
        fShape = shape;
        fStart = lineStart;
        fEnd = lineEnd;
        if (shape != kLine)
            return;
        // The bounds need ordered sides while the ends keep their direction: a line from (30, 10)
        // to (10, 40) gets left 10, top 10, right 30 and bottom 40, and fStart stays (30, 10).
        if (InterfacePtr<IGeometry> geometry(this, UseDefaultIID()); geometry)
            geometry->SetInnerBounds({std::min(lineStart.x, lineEnd.x), std::min(lineStart.y, lineEnd.y),
                                      std::max(lineStart.x, lineEnd.x), std::max(lineStart.y, lineEnd.y)});
    }
    PMRect GetPathBounds() const override {
        InterfacePtr<IGeometry> geometry(this, UseDefaultIID());
        return geometry ? geometry->GetInnerBounds() : PMRect{};
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // The order of these five values is the stored layout, for reading and writing alike. The
        // line ends are transferred for every shape, so the length does not depend on fShape.
        XferInt32(stream, fShape);
        XferReal(stream, fStart.x);
        XferReal(stream, fStart.y);
        XferReal(stream, fEnd.x);
        XferReal(stream, fEnd.y);
    }

private:
    int32 fShape = kRectangle;
    PMPoint fStart;
    PMPoint fEnd;
};

// Adds nothing to what the interface itself provides; registration below puts it on spline and
// group items.
class SelectableItem final : public CPMUnknown<ISelectableItem> {
public:
    using CPMUnknown::CPMUnknown;
};

class LayoutSelectionSuite final : public CPMUnknown<ILayoutSelectionSuite> {
public:
    using CPMUnknown::CPMUnknown;
    // The two numbers are ignored. The manager is asked of this same object, which works because
    // the suite is added to kSelectionManagerBoss. An empty list becomes a selection of kind
    // kNone, so it clears the layout selection.
    void SelectPageItems(const UIDList& items, int32, int32) override {
        InterfacePtr<ISelectionManager> manager(this, UseDefaultIID());
        SelectionState selection;
        selection.kind = items.IsEmpty() ? SelectionState::kNone : SelectionState::kLayout;
        selection.items = items;
        manager->SelectInView(selection);
    }
};

class PathUtils final : public CPMUnknown<IPathUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsPutAsOther(const IPathGeometry* path) const override {
        if (!path)
            return kFalse;
        InterfacePtr<IItemFlags> flags(path, UseDefaultIID());
        return flags ? flags->Has(IItemFlags::kPutAsOther) : kFalse;
    }
    // Gives 0 for no path, 1 for a line, 2 for a rectangle, 3 for a square, 4 for a circle and 5
    // for any other oval. An oval of 10 by 10 gives 4, one of 10 by 12 gives 5.
    int32 GetPathKind(const IPathGeometry* path) const override {
        if (!path)
            return 0;
        if (path->GetShape() == IPathGeometry::kLine)
            return 1;
        InterfacePtr<IGeometry> geometry(path, UseDefaultIID());
        const PMRect r = geometry ? geometry->GetInnerBounds() : PMRect{};
        // The sides are compared with a small tolerance, since coordinates that went through
        // arithmetic seldom match exactly. These are inner bounds, so the item's own transform has
        // no part in the answer.
        const bool square = std::fabs(r.Width() - r.Height()) < 1e-8;
        if (path->GetShape() == IPathGeometry::kOval)
            return square ? 4 : 5;
        return square ? 3 : 2;
    }
    // The matrix and the last flag are ignored, here and in the two methods below. FrameParent
    // turns the given parent into the node that will hold the frame; when it finds none, nothing
    // is created and kInvalidUID is returned.
    UID CreateRectangle(const UIDRef& parent, const PMRect& bounds, const PMMatrix&, int32 contentType,
                        bool16) const override {
        const UID holder = FrameParent(parent);
        return holder != kInvalidUID
                   ? NewFrame(parent.GetDataBase(), holder, bounds, IPathGeometry::kRectangle, contentType)
                   : kInvalidUID;
    }
    UID CreateOval(const UIDRef& parent, const PMRect& bounds, const PMMatrix&, int32 contentType,
                   bool16) const override {
        const UID holder = FrameParent(parent);
        return holder != kInvalidUID
                   ? NewFrame(parent.GetDataBase(), holder, bounds, IPathGeometry::kOval, contentType)
                   : kInvalidUID;
    }
    UID CreateLine(const UIDRef& parent, const PMPoint& start, const PMPoint& end, const PMMatrix&,
                   int32 contentType, bool16) const override {
        const UID holder = FrameParent(parent);
        return holder != kInvalidUID ? NewLineFrame(parent.GetDataBase(), holder, start, end, contentType)
                                     : kInvalidUID;
    }
    // Only the shape is switched: the rectangle passed in is not used, and SetShape leaves the
    // geometry's bounds alone for an oval.
    void MakeOvalPath(const PMRect&, IPathGeometry* path) const override {
        if (path)
            path->SetShape(IPathGeometry::kOval);
    }
};

class SetItemStateCmd final : public Command {
public:
    using Command::Command;

protected:
    // Two passes make the command all or nothing: each item must have an IItemState before the
    // first one is changed, so a failure leaves no item half done. An empty list succeeds without
    // doing anything.
    void Do() override {
        const UIDList& items = GetItemList();
        for (int32 i = 0; i < items.Length(); ++i) {
            if (!InterfacePtr<IItemState>(items.GetRef(i), UseDefaultIID())) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
        }
        // One number serves the whole list, and anything but 0 turns the state on.
        InterfacePtr<IIntData> data(this, UseDefaultIID());
        for (int32 i = 0; i < items.Length(); ++i)
            InterfacePtr<IItemState>(items.GetRef(i), UseDefaultIID())->SetState(data->Get() != 0);
    }
    std::string Describe() const override {
        InterfacePtr<IIntData> data(this, UseDefaultIID());
        return "state=" + std::to_string(data->Get());
    }
};

}  // namespace

void RegisterPageItemClasses() {
    // StoredState is registered once for each interface it stands behind. The entries with
    // read-write and copy functions are those that hold state; the others need only a maker.
    static const ImplementationInfo kImplementations[] = {
        {kItemStateImpl, &MakeImplementation<StoredState<IItemState>>,
         &ReadWriteImplementation<StoredState<IItemState>>, &CopyImplementation<StoredState<IItemState>>},
        {kPathGeometryImpl, &MakeImplementation<PathGeometry>, &ReadWriteImplementation<PathGeometry>,
         &CopyImplementation<PathGeometry>},
        {kLayerStateImpl, &MakeImplementation<StoredState<ILayerState>>,
         &ReadWriteImplementation<StoredState<ILayerState>>, &CopyImplementation<StoredState<ILayerState>>},
        {kPathUtilsImpl, &MakeImplementation<PathUtils>},
        {kSetItemStateCmdImpl, &MakeImplementation<SetItemStateCmd>},
        {kSelectableItemImpl, &MakeImplementation<SelectableItem>},
        {kLayoutSelectionSuiteImpl, &MakeImplementation<LayoutSelectionSuite>},
    };
    static const ClassDescription kClasses[] = {
        {kSetItemStateCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kSetItemStateCmdImpl},
          {PMIID{IIntData::kDefaultIID}, kIntDataImpl}}},
    };
    // These interfaces are added to bosses by ID, which is how the queries on the same object
    // above find their partners, such as PathGeometry its IGeometry.
    static const AddIn kAddIns[] = {
        {kLayoutNodeBoss, {{PMIID{IItemState::kDefaultIID}, kItemStateImpl}}},
        {kSplineItemBoss,
         {{PMIID{IPathGeometry::kDefaultIID}, kPathGeometryImpl},
          {PMIID{ISelectableItem::kDefaultIID}, kSelectableItemImpl}}},
        {kGroupItemBoss, {{PMIID{ISelectableItem::kDefaultIID}, kSelectableItemImpl}}},
        {kSelectionManagerBoss, {{PMIID{ILayoutSelectionSuite::kDefaultIID}, kLayoutSelectionSuiteImpl}}},
        {kSpreadLayerBoss, {{PMIID{ILayerState::kDefaultIID}, kLayerStateImpl}}},
        {kUtilsBoss, {{PMIID{IPathUtils::kDefaultIID}, kPathUtilsImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
    RegisterFrameCommandClasses();
}

}  // namespace host

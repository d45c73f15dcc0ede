// The layout tree's own interfaces: hierarchy, geometry, transformation, item flags, graphic
// frame data and the layout utility.

#include "host/layout.h"

#include <algorithm>
#include <vector>

#include "host/content_objects.h"
#include "host/inline_items.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/tables.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "model/uid_vector.h"

namespace host {
namespace {

bool IsSpreadClass(ClassID cls) { return cls == kSpreadBoss || cls == kMasterSpreadBoss; }

// An object without a hierarchy counts as having no parent, which ends the walks that use this
// function.
UID ParentOf(IDataBase* db, UID uid) {
    InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
    return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

// The first object at or above `uid` whose class passes `test`.
template <class Test>
UID FindAbove(IDataBase* db, UID uid, Test test) {
    // The walk begins with the object itself. The limit of 256 levels makes it end even if parent
    // links form a loop; the result is then kInvalidUID.
    for (int depth = 0; uid != kInvalidUID && depth < 256; ++depth) {
        if (test(db->GetClass(uid)))
            return uid;
        uid = ParentOf(db, uid);
    }
    return kInvalidUID;
}

class Hierarchy final : public CPMUnknown<IHierarchy> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetChildCount() const override { return static_cast<int32>(fChildren.size()); }
    UID GetChildUID(int32 index) const override { return UIDAt(fChildren, index); }
    int32 GetChildIndex(UID child) const override { return IndexIn(fChildren, child); }
    // Spread and layer are not stored but looked up through the parents on each call, so they
    // follow when a node or one of its ancestors is moved to another parent.
    UID GetSpreadUID() const override { return FindAbove(Db(), GetBoss()->GetUID(), IsSpreadClass); }
    UID GetLayerUID() const override {
        return FindAbove(Db(), GetBoss()->GetUID(), [](ClassID cls) { return cls == kSpreadLayerBoss; });
    }
    UID GetParentUID() const override { return fParent; }

    // Changes this node's list only. The link from the child back to its parent is a separate
    // field in the child's own hierarchy, so a caller must also set it with SetParentUID.
    void AddChild(UID child, int32 index) override {
        PreDirty();
        InsertAt(fChildren, child, index);
    }
    void RemoveChild(UID child) override {
        PreDirty();
        // Takes out every entry equal to the UID, and does nothing to the list if there is none.
        // The child's own parent link is not cleared here.
        std::erase(fChildren, child);
    }
    void SetParentUID(UID parent) override {
        PreDirty();
        fParent = parent;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // Both directions of the tree are saved, the parent link first; a change to this order
        // would change the stored form.
        XferUID(stream, fParent);
        XferUIDs(stream, fChildren);
    }

private:
    IDataBase* Db() const { return GetBoss()->GetDataBase(); }

    UID fParent = kInvalidUID;
    std::vector<UID> fChildren;
};

class Geometry final : public CPMUnknown<IGeometry> {
public:
    using CPMUnknown::CPMUnknown;
    // The stroke adds nothing here: both rectangles are the same stored bounds, in the item's
    // inner coordinates.
    PMRect GetStrokeBoundingBox() const override { return fBounds; }
    PMRect GetInnerBounds() const override { return fBounds; }
    void SetInnerBounds(const PMRect& bounds) override {
        PreDirty();
        fBounds = bounds;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferRect(stream, fBounds);
    }

private:
    PMRect fBounds;
};

class Transform final : public CPMUnknown<ITransform> {
public:
    using CPMUnknown::CPMUnknown;
    // The scales are derived from the matrix each time, so there is no second copy to keep in
    // step.
    PMReal GetItemScaleX() const override { return fMatrix.GetXScale(); }
    PMReal GetItemScaleY() const override { return fMatrix.GetYScale(); }
    PMMatrix GetInnerToParentMatrix() const override { return fMatrix; }
    void SetInnerToParentMatrix(const PMMatrix& matrix) override {
        PreDirty();
        fMatrix = matrix;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        // The six values pass through an array so that one loop serves both directions. On
        // writing, the matrix is rebuilt from values that did not change.
        PMReal m[6] = {fMatrix.A(), fMatrix.B(), fMatrix.C(), fMatrix.D(), fMatrix.Tx(), fMatrix.Ty()};
        for (PMReal& value : m)
            XferReal(stream, value);
        fMatrix = PMMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    }

private:
    PMMatrix fMatrix;
};

class ItemFlags final : public CPMUnknown<IItemFlags> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 Has(Flag flag) const override { return (fFlags & flag) != 0 ? kTrue : kFalse; }
    void Set(Flag flag, bool16 on) override {
        PreDirty();
        // Clearing uses the complement of the flag, so the other bits keep their state.
        fFlags = on ? (fFlags | flag) : (fFlags & ~static_cast<uint32>(flag));
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUInt32(stream, fFlags);
    }

private:
    uint32 fFlags = 0;
};

class GraphicFrameData final : public CPMUnknown<IGraphicFrameData> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsGraphicFrame() const override {
        InterfacePtr<IItemFlags> flags(this, UseDefaultIID());
        // An item counts as a graphic frame unless its flags say otherwise, and also when it has
        // no flags interface.
        return flags && flags->Has(IItemFlags::kNotGraphicFrame) ? kFalse : kTrue;
    }
    bool16 HasContent() const override {
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        // Any child counts as content, a text frame included.
        return hierarchy && hierarchy->GetChildCount() > 0 ? kTrue : kFalse;
    }
    UID GetTextFrameUID() const override {
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        IDataBase* db = GetBoss()->GetDataBase();
        // Only direct children are searched, and the first of class kMultiColumnItemBoss is taken;
        // a text frame further down is not found.
        for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
            UID child = hierarchy->GetChildUID(i);
            if (db && db->GetClass(child) == kMultiColumnItemBoss)
                return child;
        }
        return kInvalidUID;
    }
    IPMUnknown* QueryTextFrame() const override {
        UID textFrame = GetTextFrameUID();
        // Queries the text frame under its own interface ID, and gives null for a frame that holds
        // no text.
        return textFrame == kInvalidUID ? nullptr
                                        : GetBoss()->GetDataBase()->Instantiate(
                                              textFrame, PMIID{IMultiColumnTextFrame::kDefaultIID});
    }
};

bool16 HasFlag(const UIDRef& item, IItemFlags::Flag flag) {
    InterfacePtr<IItemFlags> flags(item, UseDefaultIID());
    // An item without flags reads as having none set.
    return flags ? flags->Has(flag) : kFalse;
}

// Limits the steps of IsShown from one anchored frame out to the next.
constexpr int32 kMaxAnchoringDepth = 64;

// The nearest inline holder (610) at or above `item` in the layout tree; kInvalidUID when the
// item lies in none or cannot be reached.
UID InlineHolderAbove(IDataBase* db, UID item) {
    for (int32 depth = 0; item != kInvalidUID && depth < 1024; ++depth) {
        // Each UID is checked before its class is read, so a parent link to an object that is gone
        // ends the search.
        if (!db->IsValidUID(item))
            return kInvalidUID;
        if (db->GetClass(item) == kInlineBoss)
            return item;
        InterfacePtr<IHierarchy> hierarchy(db, item, UseDefaultIID());
        item = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
    return kInvalidUID;
}

// The item that shows `index` of the story once composed: a column of the main thread, or for
// a cell's text the text frame showing the cell; kInvalidUID when the index lies in overset text.
UID ItemShowing(const UIDRef& story, int32 index) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    // The index is resolved to its text container first, because that tells whether it lies in a
    // table cell or in the main thread.
    InterfacePtr<ITextContainer> container(model ? model->QueryTextContainer(index, 0, 0) : nullptr);
    if (InterfacePtr<ICellTextData> cell(container.get(), UseDefaultIID()); cell) {
        InterfacePtr<ITableModel> table(story.GetDataBase(), cell->GetTableUID(), UseDefaultIID());
        // The text of a cell is shown by a frame the table knows, so the story's columns are not
        // searched for it.
        return table ? table->GetCellTextFrameUID(cell->GetGridID()) : kInvalidUID;
    }
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!frames)
        return kInvalidUID;
    for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
        const UID column = frames->GetNthFrameUID(i);
        InterfacePtr<ITextFrameColumn> shown(story.GetDataBase(), column, UseDefaultIID());
        // A column covers its start but not its end: with start 10 and span 5 it shows indexes 10
        // to 14, and 15 belongs to the next column. An index past the last column matches none,
        // which is what overset text looks like here.
        if (shown && index >= shown->TextStart() && index < shown->TextStart() + shown->TextSpan())
            return column;
    }
    return kInvalidUID;
}

class LayoutUtils final : public CPMUnknown<ILayoutUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsInline(const UIDRef& item) const override { return HasFlag(item, IItemFlags::kInline); }
    bool16 IsAGroup(const UIDRef& item) const override {
        // The class is tested first, then the flag, so an item of another class can still act as a
        // group. IsGraphicItem works in the same way.
        if (item.GetDataBase() && item.GetDataBase()->GetClass(item.GetUID()) == kGroupItemBoss)
            return kTrue;
        return HasFlag(item, IItemFlags::kGroup);
    }
    bool16 IsGraphicItem(const UIDRef& item) const override {
        if (item.GetDataBase() && item.GetDataBase()->GetClass(item.GetUID()) == kImageItemBoss)
            return kTrue;
        return HasFlag(item, IItemFlags::kSingleGraphicChild);
    }
    bool16 HasSpecialContent(const UIDRef& item) const override {
        return HasFlag(item, IItemFlags::kSpecialContent);
    }
    // An item outside any inline holder is shown. Otherwise its anchor must be in visible text,
    // and the frame showing that text must be shown in turn, so the question moves outwards. If a
    // frame is anchored in a second frame whose own anchor is overset, both are reported as not
    // shown.
    bool16 IsShown(const UIDRef& item) const override {
        IDataBase* db = item.GetDataBase();
        UID at = item.GetUID();
        // Each step goes from an inline holder to the frame of its anchor's column: a chain is
        // as long as the nesting of anchored frames, and a loop in a damaged document ends.
        for (int32 steps = 0; db && steps < kMaxAnchoringDepth; ++steps) {
            const UID holder = InlineHolderAbove(db, at);
            if (holder == kInvalidUID)
                return kTrue;
            InterfacePtr<IInlineAnchor> anchor(db, holder, UseDefaultIID());
            // A holder without an anchor interface gives nothing further to follow, and the item
            // counts as shown.
            if (!anchor)
                return kTrue;
            at = ItemShowing(anchor->GetTextModelRef(), anchor->GetTextIndex());
            if (at == kInvalidUID)
                return kFalse;
        }
        // Reached when there is no database or when the step limit runs out; both give kTrue.
        return kTrue;
    }
    bool16 IsTextFrame(const UIDRef& item) const override {
        // The test is for a text column's interface, not for a class.
        return InterfacePtr<ITextFrameColumn>(item, UseDefaultIID()) ? kTrue : kFalse;
    }
    bool16 MayCopy(const UIDRef& item) const override {
        IDataBase* db = item.GetDataBase();
        if (!db || !db->IsValidUID(item.GetUID()))
            return kFalse;
        const ClassID cls = db->GetClass(item.GetUID());
        // Exactly these four classes may be copied. The class is compared for equality, so a class
        // derived from one of them would have to be added here.
        return cls == kSplineItemBoss || cls == kGroupItemBoss || cls == kImageItemBoss ||
               cls == kContentObjectItemBoss;
    }
};

}  // namespace

void RegisterLayoutClasses() {
    // The first four hold saved state and have read/write and copy functions. GraphicFrameData and
    // LayoutUtils work out their answers from other interfaces and need neither.
    static const ImplementationInfo kImplementations[] = {
        {kHierarchyImpl, &MakeImplementation<Hierarchy>, &ReadWriteImplementation<Hierarchy>,
         &CopyImplementation<Hierarchy>},
        {kGeometryImpl, &MakeImplementation<Geometry>, &ReadWriteImplementation<Geometry>,
         &CopyImplementation<Geometry>},
        {kTransformImpl, &MakeImplementation<Transform>, &ReadWriteImplementation<Transform>,
         &CopyImplementation<Transform>},
        {kItemFlagsImpl, &MakeImplementation<ItemFlags>, &ReadWriteImplementation<ItemFlags>,
         &CopyImplementation<ItemFlags>},
        {kGraphicFrameDataImpl, &MakeImplementation<GraphicFrameData>},
        {kLayoutUtilsImpl, &MakeImplementation<LayoutUtils>},
    };
    const PMIID hierarchy{IHierarchy::kDefaultIID};
    const PMIID geometry{IGeometry::kDefaultIID};
    const PMIID transform{ITransform::kDefaultIID};
    const PMIID flags{IItemFlags::kDefaultIID};
    // Every node of the tree; the classes that add more derive from it.
    static const ClassDescription kClasses[] = {
        {kLayoutNodeBoss,
         ClassID{},
         {{hierarchy, kHierarchyImpl},
          {geometry, kGeometryImpl},
          {transform, kTransformImpl},
          {flags, kItemFlagsImpl}}},
        {kSpreadLayerBoss, kLayoutNodeBoss, {}},
        {kSplineItemBoss, kLayoutNodeBoss, {{PMIID{IGraphicFrameData::kDefaultIID}, kGraphicFrameDataImpl}}},
        {kImageItemBoss, kLayoutNodeBoss, {}},
        {kGroupItemBoss, kLayoutNodeBoss, {}},
    };
    static const AddIn kAddIns[] = {{kUtilsBoss, {{PMIID{ILayoutUtils::kDefaultIID}, kLayoutUtilsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

PMMatrix InnerToSpreadMatrix(const UIDRef& item) {
    PMMatrix total;
    IDataBase* db = item.GetDataBase();
    UID uid = item.GetUID();
    // Works outwards from the item, applying each node's matrix after those gathered so far. With
    // a shift of 10 in a parent scaled by 2, x becomes 2 * (x + 10); the opposite order would give
    // 2 * x + 10.
    for (int depth = 0; db && uid != kInvalidUID && depth < 256; ++depth) {
        // The walk stops before the spread's own matrix is applied, so the result is in the
        // spread's inner coordinates.
        if (IsSpreadClass(db->GetClass(uid)))
            break;
        // A node without a transform adds nothing, but the walk goes on to its parent.
        if (InterfacePtr<ITransform> transform(db, uid, UseDefaultIID()); transform)
            total = transform->GetInnerToParentMatrix().After(total);
        uid = ParentOf(db, uid);
    }
    return total;
}

PMRect InnerBoundsInSpread(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    // An item without geometry gives a default rectangle, so callers see no error.
    if (!geometry)
        return {};
    return InnerToSpreadMatrix(item).TransformBounds(geometry->GetInnerBounds());
}

}  // namespace host

// Changes the point in place.
void TransformInnerPointToSpread(const UIDRef& item, PMPoint* point) {
    *point = host::InnerToSpreadMatrix(item).Transform(*point);
}

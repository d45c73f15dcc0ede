/*
 * Resolves page items to the frames, table models and images they belong to, and measures their
 * frames. An item is a document and a UID, and holds a reference on the document for as long as it
 * refers to it. Most lookups climb the host's hierarchy until an object offers the wanted
 * interface; table cells and inline items go through their holder or table model instead. Failure
 * shows as the null item, an invalid UID or a null pointer, so callers must test for it.
 */
#include "docmodel/page_item.h"

#include <cmath>

#include "host/inline_items.h"
#include "host/layout.h"
#include "host/utils_boss.h"

const ZqPageItem gNullPageItem;

K2ZqPageItemRef::K2ZqPageItemRef(ZqDocument* document, UID uid) : fDocument(document), fUID(uid) {
    ZqRetain(fDocument);
}

K2ZqPageItemRef::~K2ZqPageItemRef() { ZqRelease(fDocument); }

// Releasing first does no harm when both refer to the same document, since the other item holds
// its own reference. Assigning an item to itself has no such second reference, hence the test.
void K2ZqPageItemRef::Assign(const K2ZqPageItemRef& other) {
    if (this == &other)
        return;
    ZqRelease(fDocument);
    fDocument = other.fDocument;
    fUID = other.fUID;
    ZqRetain(fDocument);
}

// The search starts with uid itself, so an object that has the interface is its own answer. It
// ends with kInvalidUID at the top of the hierarchy or at an object without one.
UID FindAncestorWithInterface(IDataBase* db, UID uid, PMIID iid) {
    while (db && uid != kInvalidUID) {
        if (InterfacePtr<IPMUnknown> wanted(db, uid, iid); wanted)
            return uid;
        InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
        if (!hierarchy)
            return kInvalidUID;
        uid = hierarchy->GetParentUID();
    }
    return kInvalidUID;
}

// This search starts at the parent, so the item itself is never the result.
UID ZqPageItem::FindAncestor(PMIID iid) const {
    InterfacePtr<IHierarchy> hierarchy(GetRef(), UseDefaultIID());
    return hierarchy ? FindAncestorWithInterface(GetDataBase(), hierarchy->GetParentUID(), iid) : kInvalidUID;
}

// The model comes from the cell itself or, failing that, from the table frame at the same UID. The
// caller owns the returned reference and should put it in an InterfacePtr, as GetFrameHierarchyRef
// does.
ITableModel* ZqPageItem::QueryCellTableModel() const {
    if (!IsTableCell())
        return nullptr;
    if (InterfacePtr<ITableModel> model(GetRef(), UseDefaultIID()); model)
        return model.forget();
    InterfacePtr<ITableFrame> tableFrame(GetRef(), UseDefaultIID());
    if (!tableFrame)
        return nullptr;
    return InterfacePtr<ITableModel>(GetDataBase(), tableFrame->GetTableModelUID(), UseDefaultIID()).forget();
}

namespace {

// The UID anchored at a holder: a table frame names its column; a holder in text leads, through
// its place in the text, to the frame anchored there.
UID AnchoredAtHolder(const K2ZqPageItemRef& holder) {
    if (InterfacePtr<ITableFrame> tableFrame(holder.GetRef(), UseDefaultIID()); tableFrame) {
        // A table frame without a valid anchoring item is not the end; the search goes on through
        // the text anchor.
        if (const UID anchored = tableFrame->GetAnchoringItemUID(); anchored != kInvalidUID)
            return anchored;
    }
    InterfacePtr<IInlineAnchor> anchor(holder.GetRef(), UseDefaultIID());
    InterfacePtr<IOwnedItemRuns> runs(anchor ? anchor->GetTextModelRef() : kInvalidUIDRef, UseDefaultIID());
    if (!runs)
        return kInvalidUID;
    int32 index = runs->GetRunIndex(anchor->GetTextIndex());
    // A run index of 0 is not used as it stands; the last run is taken in its place.
    if (index == 0)
        index = runs->GetLastRunIndex();
    return runs->GetAnchoredUID(index);
}

}  // namespace

// What is anchored may lie inside a frame, such as a column, so the search climbs from there to
// the nearest object with graphic frame data.
ZqPageItem ZqPageItem::FrameOfInlineHolder(const K2ZqPageItemRef& holder) {
    const UID anchored = AnchoredAtHolder(holder);
    if (anchored == kInvalidUID)
        return gNullPageItem;
    const UID frame =
        FindAncestorWithInterface(holder.GetDataBase(), anchored, PMIID{IGraphicFrameData::kDefaultIID});
    return frame == kInvalidUID ? gNullPageItem : ZqPageItem(holder.GetDocument(), frame);
}

// A table cell serves as its own holder, while for another item the holder is its hierarchy
// parent.
ZqInlineItem ZqInlineItem::FromPageItem(const ZqPageItem& item) {
    if (item.IsTableCell())
        return ZqInlineItem(item.GetDocument(), item.GetUID());
    InterfacePtr<IHierarchy> hierarchy(item.GetRef(), UseDefaultIID());
    return ZqInlineItem(item.GetDocument(), hierarchy ? hierarchy->GetParentUID() : kInvalidUID);
}

// Cells and inline items are traced through their holder's place in the text. Other items climb to
// an enclosing text column and from there to its graphic frame; if no column is found, the second
// search gets an invalid UID and the result is the null item.
ZqPageItem ZqPageItem::OwningFrame() const {
    InterfacePtr<ILayoutUtils> layout = UtilsBoss::QueryUtils<ILayoutUtils>();
    if (IsTableCell() || (layout && layout->IsInline(GetRef())))
        return FrameOfInlineHolder(ZqInlineItem::FromPageItem(*this));
    const UID textFrame = FindAncestor(PMIID{IMultiColumnTextFrame::kDefaultIID});
    const UID frame =
        FindAncestorWithInterface(GetDataBase(), textFrame, PMIID{IGraphicFrameData::kDefaultIID});
    return frame == kInvalidUID ? gNullPageItem : ZqPageItem(GetDocument(), frame);
}

UIDRef ZqPageItem::GetFrameHierarchyRef() const {
    if (!GetDocument() || GetUID() == kInvalidUID)
        return kInvalidUIDRef;
    if (!IsTableCell())
        return GetRef();
    InterfacePtr<ITableModel> model(QueryCellTableModel());
    // A cell whose table model cannot be found falls back to its own reference.
    if (!model)
        return GetRef();
    return UIDRef(GetDataBase(), FindAncestorWithInterface(GetDataBase(), model->GetFrameUID(),
                                                           PMIID{IGraphicFrameData::kDefaultIID}));
}

// The caller owns the returned reference, which is null when there is no frame.
IHierarchy* ZqPageItem::QueryFrameHierarchy() const {
    return InterfacePtr<IHierarchy>(GetFrameHierarchyRef(), UseDefaultIID()).forget();
}

// Writes left, top, right and bottom relative to the spread's origin. An inner box of 100 by 40,
// scaled by -0.5 and 1, centred at (200, 100) with the origin at (50, 0), gives 125, 80, 175, 120.
// Only scale affects the size, so a rotated frame gets its unrotated box around the same centre.
// On failure the array is not written.
bool GetFrameBounds(const ZqPageItem& item, PMReal bounds[4]) {
    const UIDRef frame = item.GetFrameHierarchyRef();
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    InterfacePtr<ITransform> transform(frame, UseDefaultIID());
    if (!hierarchy || !geometry || !transform)
        return false;
    const PMRect inner = geometry->GetInnerBounds();
    // A flip does not turn the box inside out.
    const PMReal halfWidth = inner.Width() * std::fabs(transform->GetItemScaleX()) / 2;
    const PMReal halfHeight = inner.Height() * std::fabs(transform->GetItemScaleY()) / 2;
    PMPoint centre = inner.GetCenter();
    TransformInnerPointToSpread(frame, &centre);
    // The document cannot be null here: without one GetFrameHierarchyRef returns kInvalidUIDRef,
    // and the interface test above has already returned.
    const PMPoint origin = item.GetDocument()->GetSpreadOrigin(hierarchy->GetSpreadUID());
    bounds[0] = centre.x - halfWidth - origin.x;
    bounds[1] = centre.y - halfHeight - origin.y;
    bounds[2] = centre.x + halfWidth - origin.x;
    bounds[3] = centre.y + halfHeight - origin.y;
    return true;
}

namespace {

// Only a graphic frame that has content and no text frame qualifies; its first child is taken as
// the image.
UID ImageOfFrame(const ZqPageItem& frame) {
    InterfacePtr<IGraphicFrameData> data(frame.GetRef(), UseDefaultIID());
    if (!data || !data->IsGraphicFrame() || !data->HasContent() || data->GetTextFrameUID() != kInvalidUID)
        return kInvalidUID;
    InterfacePtr<IHierarchy> hierarchy(frame.GetRef(), UseDefaultIID());
    return hierarchy ? hierarchy->GetChildUID(0) : kInvalidUID;
}

}  // namespace

// If the frame holds no image, the item still refers to the document but has an invalid UID, so
// test the UID before use.
ZqImageItem::ZqImageItem(const ZqPageItem& frame)
    : K2ZqPageItemRef(frame.GetDocument(), ImageOfFrame(frame)) {}

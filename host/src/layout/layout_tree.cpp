// Making and deleting nodes of the layout tree.

#include <vector>

#include "host/inline_items.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/text_model.h"
#include "text/text_frame_layout.h"

namespace host {

UID NewLayoutNode(IDataBase* db, UID parent, ClassID cls, const PMRect& inner, const PMMatrix& toParent) {
    const UID uid = db->NewUID(cls);
    InterfacePtr<IGeometry>(db, uid, UseDefaultIID())->SetInnerBounds(inner);
    InterfacePtr<ITransform>(db, uid, UseDefaultIID())->SetInnerToParentMatrix(toParent);
    InterfacePtr<IHierarchy>(db, uid, UseDefaultIID())->SetParentUID(parent);
    if (InterfacePtr<IHierarchy> parentHierarchy(db, parent, UseDefaultIID()); parentHierarchy)
        parentHierarchy->AddChild(uid);
    return uid;
}

UID NewTextFrame(IDataBase* db, UID parent, const PMRect& bounds, UID story, int32 columns, PMReal gutter) {
    // The frame's inner coordinates have their origin at its centre, as the host's do.
    const PMPoint centre = bounds.GetCenter();
    const PMRect inner{bounds.left - centre.x, bounds.top - centre.y, bounds.right - centre.x,
                       bounds.bottom - centre.y};
    const UID frame =
        NewLayoutNode(db, parent, kSplineItemBoss, inner, PMMatrix::Translation(centre.x, centre.y));
    AddTextFrame(db, frame, story, columns, gutter);
    return frame;
}

UID AddTextFrame(IDataBase* db, UID frame, UID story, int32 columns, PMReal gutter) {
    const PMRect inner = InterfacePtr<IGeometry>(db, frame, UseDefaultIID())->GetInnerBounds();
    const UID textFrame = NewLayoutNode(db, frame, kMultiColumnItemBoss, inner);
    InterfacePtr<IMultiColumnTextFrame>(db, textFrame, UseDefaultIID())
        ->SetColumns(columns < 1 ? 1 : columns, gutter);
    // The first column joins the story's frame list; laying the columns out adds the others.
    const UID first = NewLayoutNode(db, textFrame, kFrameColumnBoss, inner);
    if (InterfacePtr<IFrameList> frames(db, story, UseDefaultIID()); frames)
        frames->InsertFrame(first, -1);
    LayOutColumns(db, textFrame);
    return textFrame;
}

namespace {

// A column leaving its story's frame list. The inline holders under it stay with the story while
// the story keeps a column: they move under its first column left, and the next composition puts
// each under the column that shows its line. With the story's last column they go.
void LeaveStory(IDataBase* db, UID column, const UIDRef& story) {
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!frames)
        return;
    frames->RemoveFrame(column);
    if (frames->GetFrameCount() == 0)
        return;
    InterfacePtr<IHierarchy> hierarchy(db, column, UseDefaultIID());
    std::vector<UID> holders;
    for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) {
        const UID child = hierarchy->GetChildUID(i);
        if (InterfacePtr<IInlineAnchor>(db, child, UseDefaultIID()))
            holders.push_back(child);
    }
    for (UID holder : holders)
        MoveLayoutNode(db, holder, frames->GetNthFrameUID(0));
}

}  // namespace

void DeleteLayoutNode(IDataBase* db, UID uid) {
    InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
    if (!hierarchy)
        return;
    if (InterfacePtr<ITextFrameColumn> column(db, uid, UseDefaultIID()); column)
        LeaveStory(db, uid, column->GetTextModelRef());
    while (hierarchy->GetChildCount() > 0)
        DeleteLayoutNode(db, hierarchy->GetChildUID(hierarchy->GetChildCount() - 1));
    // A deleted inline holder is owned by no character; its U+FFFC stays.
    if (InterfacePtr<IInlineAnchor> anchor(db, uid, UseDefaultIID()); anchor) {
        InterfacePtr<IOwnedItemStrand> owned(anchor->GetTextModelRef(), UseDefaultIID());
        if (owned && owned->GetOwnedIndex(uid) >= 0)
            owned->SetOwnedUID(owned->GetOwnedIndex(uid), kInvalidUID);
    }
    if (InterfacePtr<IHierarchy> parent(db, hierarchy->GetParentUID(), UseDefaultIID()); parent)
        parent->RemoveChild(uid);
    DeleteLinksOfItem(db, uid);
    hierarchy.reset();
    db->DeleteUID(uid);
}

void MoveLayoutNode(IDataBase* db, UID uid, UID parent) {
    InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
    if (!hierarchy || hierarchy->GetParentUID() == parent)
        return;
    if (InterfacePtr<IHierarchy> from(db, hierarchy->GetParentUID(), UseDefaultIID()); from)
        from->RemoveChild(uid);
    hierarchy->SetParentUID(parent);
    if (InterfacePtr<IHierarchy> to(db, parent, UseDefaultIID()); to)
        to->AddChild(uid);
}

}  // namespace host

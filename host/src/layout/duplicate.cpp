// Copies of layout nodes: the subtree with all its persistent data, and a copy of the story that
// each copied text frame shows.

#include <map>
#include <vector>

#include "host/document.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/picture_import.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "model/persistent_data.h"

namespace host {
namespace {

// A new story with the story's text, threads and tables; no frames yet.
UID CopyStory(IDataBase* db, UID story) {
    const UID copy = ClonePersistentObject(db, story);
    InterfacePtr<IOwnedItemStrand> owned(db, copy, UseDefaultIID());
    InterfacePtr<ITextModel> text(db, copy, UseDefaultIID());
    for (int32 index = 0; owned && text && index < text->TotalLength(); ++index) {
        const UID item = owned->GetOwnedUID(index);
        if (item == kInvalidUID || !InterfacePtr<ITableModel>(db, item, UseDefaultIID()))
            continue;
        const UID table = ClonePersistentObject(db, item);
        InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
        model->SetTextModelUID(copy);
        model->DuplicateCellContents();
        owned->SetOwnedUID(index, table);
    }
    InterfacePtr<IFrameList>(db, copy, UseDefaultIID())->SetFrames({});
    InterfacePtr<IStoryList>(db, db->GetRootUID(), UseDefaultIID())->AddStory(copy);
    return copy;
}

// The picture that a copy of the item may leave out: the one child of a graphic frame, an image
// without children of its own (its copy would take one UID); 0 for none.
UID PictureToLeaveOut(IDataBase* db, UID item) {
    InterfacePtr<IGraphicFrameData> frame(db, item, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(db, item, UseDefaultIID());
    if (!frame || !frame->IsGraphicFrame() || !hierarchy || hierarchy->GetChildCount() != 1)
        return kInvalidUID;
    const UID picture = hierarchy->GetChildUID(0);
    InterfacePtr<IHierarchy> pictureHierarchy(db, picture, UseDefaultIID());
    const bool image = static_cast<bool>(InterfacePtr<IImageContent>(db, picture, UseDefaultIID()));
    return image && pictureHierarchy && pictureHierarchy->GetChildCount() == 0 ? picture : kInvalidUID;
}

struct Copier {
    IDataBase* db;
    std::map<UID, UID> copies;
    std::vector<UID> order;  // originals, parents before children
    // An original picture whose copy is not made; its UID is kept where the copy would be.
    UID leftOut = kInvalidUID;
    UID reserved = kInvalidUID;

    void CopySubtree(UID uid) {
        if (uid == leftOut) {
            reserved = db->ReserveUID();
            return;
        }
        copies[uid] = ClonePersistentObject(db, uid);
        order.push_back(uid);
        InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
        for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
            CopySubtree(hierarchy->GetChildUID(i));
    }

    // The copies' parents and children name the copies.
    void Relink(UID root, UID parent) {
        for (UID original : order) {
            InterfacePtr<IHierarchy> from(db, original, UseDefaultIID());
            InterfacePtr<IHierarchy> to(db, copies[original], UseDefaultIID());
            to->SetParentUID(original == root ? parent : copies[from->GetParentUID()]);
            while (to->GetChildCount() > 0)
                to->RemoveChild(to->GetChildUID(0));
            for (int32 i = 0; i < from->GetChildCount(); ++i) {
                if (from->GetChildUID(i) != leftOut)
                    to->AddChild(copies[from->GetChildUID(i)]);
            }
        }
    }

    // Copied columns show copies of their stories, in their stories' order.
    void CopyStories() {
        std::map<UID, UID> stories;
        for (UID original : order) {
            InterfacePtr<ITextFrameColumn> column(db, original, UseDefaultIID());
            const UID story = column ? column->GetTextModelRef().GetUID() : kInvalidUID;
            if (story != kInvalidUID && !stories.contains(story))
                stories[story] = CopyStory(db, story);
        }
        for (const auto& [story, copy] : stories) {
            InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
            std::vector<UID> columns;
            for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
                auto found = copies.find(frames->GetNthFrameUID(i));
                if (found == copies.end())
                    continue;
                InterfacePtr<ITextFrameColumn>(db, found->second, UseDefaultIID())->SetStoryUID(copy);
                columns.push_back(found->second);
            }
            InterfacePtr<IFrameList>(db, copy, UseDefaultIID())->SetFrames(columns);
            OwnCopiedHolders(copy, columns.empty() ? kInvalidUID : columns.front());
        }
    }

    // The copied story's U+FFFCs still name the original holders: each takes the copy made with
    // the frames, or else a new copy under the story's first column.
    void OwnCopiedHolders(UID story, UID firstColumn) {
        InterfacePtr<IOwnedItemStrand> owned(db, story, UseDefaultIID());
        InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
        const TextUnits units(text.get());
        for (int32 index = units.Find(kTextChar_ObjectReplacementCharacter, 0); owned && index >= 0;
             index = units.Find(kTextChar_ObjectReplacementCharacter, index + 1)) {
            const UID holder = owned->GetOwnedUID(index);
            if (!InterfacePtr<IInlineAnchor>(db, holder, UseDefaultIID()))
                continue;
            const auto found = copies.find(holder);
            const UID copy = found != copies.end()        ? found->second
                             : firstColumn != kInvalidUID ? DuplicateLayoutNode(db, holder, firstColumn)
                                                          : DuplicateDetachedNode(db, holder);
            InterfacePtr<IInlineAnchor>(db, copy, UseDefaultIID())->Set(UIDRef(db, story), index);
            owned->SetOwnedUID(index, copy);
        }
    }
};

}  // namespace

UID DuplicateLayoutNode(IDataBase* db, UID uid, UID parent, int32 index, LeftOutPicture* leftOut) {
    InterfacePtr<IHierarchy> parentHierarchy(db, parent, UseDefaultIID());
    if (!parentHierarchy)
        return kInvalidUID;
    const UID copy = DuplicateDetachedNode(db, uid, leftOut);
    if (copy == kInvalidUID)
        return kInvalidUID;
    InterfacePtr<IHierarchy>(db, copy, UseDefaultIID())->SetParentUID(parent);
    parentHierarchy->AddChild(copy, index);
    return copy;
}

UID DuplicateDetachedNode(IDataBase* db, UID uid, LeftOutPicture* leftOut) {
    if (!InterfacePtr<IHierarchy>(db, uid, UseDefaultIID()))
        return kInvalidUID;
    Copier copier{db, {}, {}, leftOut ? PictureToLeaveOut(db, uid) : kInvalidUID, kInvalidUID};
    copier.CopySubtree(uid);
    copier.Relink(uid, kInvalidUID);
    copier.CopyStories();
    if (leftOut)
        *leftOut = {copier.copies[uid], copier.leftOut, copier.reserved};
    return copier.copies[uid];
}

bool PutLeftOutPictureBack(IDataBase* db, const LeftOutPicture& leftOut) {
    InterfacePtr<IHierarchy> frame(db, leftOut.frame, UseDefaultIID());
    if (!frame || frame->GetChildCount() != 0 || leftOut.reserved == kInvalidUID ||
        db->IsValidUID(leftOut.reserved) || !db->IsValidUID(leftOut.original))
        return false;
    const UID copy = ClonePersistentObject(db, leftOut.original, leftOut.reserved);
    InterfacePtr<IHierarchy>(db, copy, UseDefaultIID())->SetParentUID(leftOut.frame);
    frame->AddChild(copy);
    return true;
}

}  // namespace host

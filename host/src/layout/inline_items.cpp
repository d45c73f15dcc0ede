// Inline holders and the frames anchored in them.

#include "host/inline_items.h"

#include "host/layout.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Ties an inline holder to its place in a story. The story UID and the index given to Set are
// saved with the holder, but the index serves only as a fallback when the current place is asked
// for.
class InlineAnchor final : public CPMUnknown<IInlineAnchor> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetTextIndex() const override {
        // The story's strand is asked where this holder's UID stands, because fIndex changes only
        // through Set and ReadWrite and does not follow text edits. The stored index is returned
        // only if the story has no such strand.
        InterfacePtr<IOwnedItemStrand> owned(GetTextModelRef(), UseDefaultIID());
        return owned ? owned->GetOwnedIndex(GetBoss()->GetUID()) : fIndex;
    }
    UID GetTextModelUID() const override { return fStory; }
    UIDRef GetTextModelRef() const override { return UIDRef(GetBoss()->GetDataBase(), fStory); }
    // The anchor takes up one character, the single object replacement character that
    // NewInlineFrame inserts.
    int32 GetAnchorLength() const override { return 1; }
    void Set(const UIDRef& story, int32 index) override {
        PreDirty();
        fStory = story.GetUID();
        fIndex = index;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // A version of 0 ends the transfer with both fields untouched. The order of the two
        // transfers below is the stored layout, so reordering them would misread saved data.
        if (XferVersion(stream, 1) == 0)
            return;
        XferUID(stream, fStory);
        XferInt32(stream, fIndex);
    }

private:
    UID fStory = kInvalidUID;
    int32 fIndex = -1;
};

// Treats each owned item as a run whose index is its text position, so no separate run table is
// kept. With an item at position 7, GetRunIndex(7) gives 7 and GetAnchoredUID(7) finds that item's
// frame.
class OwnedItemRuns final : public CPMUnknown<IOwnedItemRuns> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetLastRunIndex() const override { return fLast; }
    int32 GetRunIndex(int32 position) override {
        InterfacePtr<IOwnedItemStrand> owned(this, UseDefaultIID());
        // A position without an owned item gives 0, which is also the valid answer for an item at
        // position 0. GetLastRunIndex tells the two apart: it is -1 after a miss and 0 after a hit
        // there.
        if (!owned || owned->GetOwnedUID(position) == kInvalidUID) {
            fLast = -1;
            return 0;
        }
        fLast = position;
        return position;
    }
    UID GetAnchoredUID(int32 runIndex) const override {
        InterfacePtr<IOwnedItemStrand> owned(this, UseDefaultIID());
        if (!owned)
            return kInvalidUID;
        InterfacePtr<IHierarchy> holder(GetBoss()->GetDataBase(), owned->GetOwnedUID(runIndex),
                                        UseDefaultIID());
        // The strand owns the holder, not the frame, so the frame is reached as the holder's first
        // child, where NewInlineFrame puts it.
        return holder ? holder->GetChildUID(0) : kInvalidUID;
    }

private:
    int32 fLast = -1;
};

}  // namespace

void RegisterInlineItemClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kInlineAnchorImpl, &MakeImplementation<InlineAnchor>, &ReadWriteImplementation<InlineAnchor>,
         &CopyImplementation<InlineAnchor>},
        {kOwnedItemRunsImpl, &MakeImplementation<OwnedItemRuns>},
    };
    static const ClassDescription kClasses[] = {
        {kInlineBoss,
         kLayoutNodeBoss,
         {{PMIID{IInlineAnchor::kDefaultIID}, kInlineAnchorImpl},
          {PMIID{IAnchoredObjectData::kDefaultIID}, kAnchoredObjectDataImpl}}},
    };
    static const AddIn kAddIns[] = {
        {kTextStoryBoss, {{PMIID{IOwnedItemRuns::kDefaultIID}, kOwnedItemRunsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

// Builds the chain story character, holder, frame and returns the frame's UID, not the holder's.
UID NewInlineFrame(IDataBase* db, UID story, int32 index, PMReal width, PMReal height) {
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    InterfacePtr<IOwnedItemStrand> owned(db, story, UseDefaultIID());
    // The character goes in first, since the strand entry set below belongs to the character at
    // this index. If the insert fails, no node has been made yet.
    if (!text || !owned || !text->Insert(index, std::u16string(1, kTextChar_ObjectReplacementCharacter)))
        return kInvalidUID;
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    const UID column = frames ? frames->GetNthFrameUID(0) : kInvalidUID;
    // The box is centred on the origin: a width of 100 and a height of 40 give -50, -20, 50, 20.
    // Holder and frame share it.
    const PMRect inner{-width / 2, -height / 2, width / 2, height / 2};
    const UID holder = NewLayoutNode(db, column, kInlineBoss, inner);
    InterfacePtr<IInlineAnchor>(db, holder, UseDefaultIID())->Set(UIDRef(db, story), index);
    // The link is kept both ways: the anchor names the story, and the strand names the holder.
    // InlineAnchor::GetTextIndex depends on this entry.
    owned->SetOwnedUID(index, holder);
    const UID frame = NewLayoutNode(db, holder, kSplineItemBoss, inner);
    // The flag marks the frame itself as inline, separately from its having an inline holder as
    // parent.
    InterfacePtr<IItemFlags>(db, frame, UseDefaultIID())->Set(IItemFlags::kInline, kTrue);
    return frame;
}

}  // namespace host

// Text frames (598) and their columns (51730).

#include <vector>

#include "composer.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "text_frame_layout.h"

namespace host {
namespace {

// Answers which text a frame or a column holds, which column follows and whether text is left
// over. A column stores just the UID of its story: its range comes from composition, its neighbour
// from the story's frame list and its options from the parent text frame. A text frame stores its
// column count and gutter, finds its story through its first child and its place in the thread
// through its last. Its methods walk the children in the hierarchy and not the stored count, and
// LayOutColumns makes the two agree.
class FrameColumn final : public CPMUnknown<ITextFrameColumn> {
public:
    using CPMUnknown::CPMUnknown;

    int32 TextStart() const override {
        int32 start = 0, span = 0;
        GetComposedText(GetTextModelRef(), GetBoss()->GetUID(), &start, &span);
        return start;
    }
    int32 TextSpan() const override {
        int32 start = 0, span = 0;
        GetComposedText(GetTextModelRef(), GetBoss()->GetUID(), &start, &span);
        return span;
    }
    UID GetNextColumnUID() const override {
        // The frame list runs through the whole story, so the next column may be a child of
        // another text frame.
        InterfacePtr<IFrameList> frames(GetTextModelRef(), UseDefaultIID());
        if (!frames)
            return kInvalidUID;
        return frames->GetNthFrameUID(frames->GetFrameIndex(GetBoss()->GetUID()) + 1);
    }
    UIDRef GetTextModelRef() const override {
        // The story is kept as a bare UID and looked up in the column's own database, so a column
        // and its story must share one.
        return fStory == kInvalidUID ? kInvalidUIDRef : UIDRef(GetBoss()->GetDataBase(), fStory);
    }
    // FrameList calls this when it inserts or removes the column, which keeps this UID and the
    // list in step. Setting it elsewhere could name a story whose list lacks the column.
    void SetStoryUID(UID story) override {
        PreDirty();
        fStory = story;
    }
    PMReal GetOptionA() const override { return Options().optionA; }
    PMReal GetOptionB() const override { return Options().optionB; }
    int32 GetOptionC() const override { return Options().optionC; }
    int32 GetOptionD() const override { return Options().optionD; }
    int32 GetOptionE() const override { return Options().optionE; }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferUID(stream, fStory);
    }

private:
    // The options of the text frame the column belongs to.
    TextOptions Options() const {
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        return TextOptionsOf(GetBoss()->GetDataBase(), hierarchy ? hierarchy->GetParentUID() : kInvalidUID);
    }

    UID fStory = kInvalidUID;
};

class MultiColumnTextFrame final : public CPMUnknown<IMultiColumnTextFrame> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetColumnCount() const override { return fColumnCount; }
    PMReal GetGutter() const override { return fGutter; }
    UIDRef GetTextModelRef() const override {
        // The first column speaks for the whole frame, because LayOutColumns puts new columns into
        // the story of the existing ones.
        InterfacePtr<ITextFrameColumn> first(FirstColumn());
        return first ? first->GetTextModelRef() : kInvalidUIDRef;
    }
    int32 TextStart() const override {
        InterfacePtr<ITextFrameColumn> first(FirstColumn());
        return first ? first->TextStart() : 0;
    }
    int32 TextSpan() const override {
        int32 span = 0;
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        // Sums over the children: columns with 120, 95 and 0 characters give 215. The condition
        // also ends the loop at once when there is no hierarchy.
        for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
            if (InterfacePtr<ITextFrameColumn> column(GetBoss()->GetDataBase(), hierarchy->GetChildUID(i),
                                                      UseDefaultIID());
                column)
                span += column->TextSpan();
        }
        return span;
    }
    // Only stores the two numbers. The child columns change when LayOutColumns runs, so a caller
    // has to run it afterwards.
    void SetColumns(int32 count, PMReal gutter) override {
        PreDirty();
        fColumnCount = count;
        fGutter = gutter;
    }

    IFrameList* QueryFrameList() const override {
        return InterfacePtr<IFrameList>(GetTextModelRef(), UseDefaultIID()).forget();
    }
    bool16 IsOverset() const override {
        InterfacePtr<IFrameList> frames(QueryFrameList());
        // IsOverset on the list brings composition up to date before it answers. The count is
        // tested first, as the last index below is the count less one.
        if (!frames || frames->GetFrameCount() == 0 || !frames->IsOverset())
            return kFalse;
        // Text is left over at the end of the thread, so only the frame with the list's last
        // column reports it. When frames A and B share a story that runs over, A gives kFalse and
        // B kTrue.
        return frames->GetNthFrameUID(frames->GetFrameCount() - 1) == LastColumnUID() ? kTrue : kFalse;
    }
    bool16 IsSingleFrameThread() const override {
        InterfacePtr<IFrameList> frames(QueryFrameList());
        // The list counts columns, so kTrue needs a story whose one column is this frame's last
        // child.
        return frames && frames->GetFrameCount() == 1 && frames->GetNthFrameUID(0) == LastColumnUID()
                   ? kTrue
                   : kFalse;
    }
    UID GetNextColumnUID() const override {
        InterfacePtr<IFrameList> frames(QueryFrameList());
        // The -1 stands for no list or a column that is not in it. Unchecked, adding 1 would give
        // index 0, the first column of the thread.
        const int32 last = frames ? frames->GetFrameIndex(LastColumnUID()) : -1;
        return last >= 0 ? frames->GetNthFrameUID(last + 1) : kInvalidUID;
    }
    void Recompose() override {
        int32 start = 0, span = 0;
        // The range is dropped; the call is made for the composition behind it. The last column is
        // asked for because it comes after the frame's others in the story.
        GetComposedText(GetTextModelRef(), LastColumnUID(), &start, &span);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferInt32(stream, fColumnCount);
        XferReal(stream, fGutter);
    }

private:
    UID LastColumnUID() const {
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        return hierarchy ? hierarchy->GetChildUID(hierarchy->GetChildCount() - 1) : kInvalidUID;
    }
    ITextFrameColumn* FirstColumn() const {
        InterfacePtr<IHierarchy> hierarchy(this, UseDefaultIID());
        if (!hierarchy || hierarchy->GetChildCount() == 0)
            return nullptr;
        // The reference from Instantiate passes to the caller, so each use puts the result into an
        // InterfacePtr at once.
        return static_cast<ITextFrameColumn*>(GetBoss()->GetDataBase()->Instantiate(
            hierarchy->GetChildUID(0), PMIID{ITextFrameColumn::kDefaultIID}));
    }

    // A new text frame has one column. Its gutter of 12 has no effect until there is a second, as
    // the layout counts one gutter fewer than columns.
    int32 fColumnCount = 1;
    PMReal fGutter = 12;
};

}  // namespace

void RegisterTextFrameClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kMultiColumnImpl, &MakeImplementation<MultiColumnTextFrame>,
         &ReadWriteImplementation<MultiColumnTextFrame>, &CopyImplementation<MultiColumnTextFrame>},
        {kFrameColumnImpl, &MakeImplementation<FrameColumn>, &ReadWriteImplementation<FrameColumn>,
         &CopyImplementation<FrameColumn>},
    };
    // Both classes build on kLayoutNodeBoss. The hierarchy and geometry that the methods above and
    // LayOutColumns ask of these objects are not bound here, so they have to come from there.
    static const ClassDescription kClasses[] = {
        {kMultiColumnItemBoss,
         kLayoutNodeBoss,
         {{PMIID{IMultiColumnTextFrame::kDefaultIID}, kMultiColumnImpl}}},
        {kFrameColumnBoss, kLayoutNodeBoss, {{PMIID{ITextFrameColumn::kDefaultIID}, kFrameColumnImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host

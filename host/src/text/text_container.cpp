// Text containers: one thread of a story, named by its story and thread ID.

#include "host/text_container.h"

#include "composer.h"

#include "host/layout.h"
#include "host/object_model.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// Gives callers a handle on one thread of a story, be it running text or a table cell.
// NewTextContainer makes sure the thread exists, creates the boss and attaches story, thread,
// table and cell; the other interfaces on the boss read these from the container, so attaching
// must come first. Positions are not stored: each question looks up the model and the thread's
// range again, so the answers follow later edits and turn into null, zero or -1 once the thread is
// gone.
class TextContainer final : public CPMUnknown<ITextContainer> {
public:
    using CPMUnknown::CPMUnknown;

    UIDRef GetStoryRef() const override { return fStory; }
    // Leaves the lookup to GetTextRange, which also supplies the -1 for a lost thread.
    int32 GetThreadStart(int32) const override {
        int32 start = -1;
        GetTextRange(&start);
        return start;
    }
    // A length of 0 alone does not tell an empty thread from a lost one; a start of -1 does. The
    // pointer must not be null.
    int32 GetTextRange(int32* start) const override {
        int32 length = 0;
        if (InterfacePtr<ITextModel> model(QueryThreadModel(start, &length)); !model) {
            *start = -1;
            return 0;
        }
        return length;
    }
    // Null also when the story still exists but this thread does not. The caller owns the
    // reference.
    ITextModel* QueryTextModel() const override {
        int32 start = 0;
        int32 length = 0;
        return QueryThreadModel(&start, &length);
    }

    // Only stores the values; the caller has checked the thread. For running text the table is the
    // invalid UID.
    void Attach(const UIDRef& story, int32 threadID, UID table, GridID cell) {
        fStory = story;
        fThreadID = threadID;
        fTable = table;
        fCell = cell;
    }
    UID GetTable() const { return fTable; }
    GridID GetCell() const { return fCell; }

private:
    // The story's model with the thread's range, or null when the story or the thread is gone.
    ITextModel* QueryThreadModel(int32* start, int32* length) const {
        InterfacePtr<ITextModel> model(fStory, UseDefaultIID());
        if (!model || !model->GetThreadRangeByID(fThreadID, start, length))
            return nullptr;
        // Hands the reference to the caller instead of releasing it at the end of the scope.
        return model.forget();
    }

    UIDRef fStory;
    // An ID and not a position, because the thread's start moves when text before it changes.
    int32 fThreadID = 0;
    // The invalid UID marks a thread outside any table, and the layout below chooses its path by
    // it.
    UID fTable = kInvalidUID;
    GridID fCell = kInvalidGridID;
};

class CellTextData final : public CPMUnknown<ICellTextData> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetTableUID() const override { return Thread()->GetTable(); }
    GridID GetGridID() const override { return Thread()->GetCell(); }
    // Looked up from the grid ID at each call, so the row is the cell's present one. Gives -1 when
    // the table is gone.
    int32 GetAnchorRow() const override {
        InterfacePtr<ITableModel> model(Thread()->GetStoryRef().GetDataBase(), GetTableUID(),
                                        UseDefaultIID());
        return model ? model->GetCellAnchorByID(GetGridID()).row : -1;
    }

private:
    const TextContainer* Thread() const {
        InterfacePtr<ITextContainer> container(this, UseDefaultIID());
        // The cast holds because both container bosses get their ITextContainer from
        // TextContainer. The pointer outlives the InterfacePtr only because the container shares
        // the boss with this object, so it must not be kept beyond it.
        return static_cast<const TextContainer*>(container.get());
    }
};

class ThreadLayout final : public CPMUnknown<IThreadLayout> {
public:
    using CPMUnknown::CPMUnknown;
    // Counts how many characters of the thread are shown. Running text adds up what its columns
    // hold, while a cell counts wholly or not at all.
    int32 GetShownSpan(const IFrameList* frames) const override {
        InterfacePtr<ITextContainer> container(this, UseDefaultIID());
        const auto* thread = static_cast<const TextContainer*>(container.get());
        int32 start = 0;
        const int32 length = container->GetTextRange(&start);
        if (!frames || length == 0)
            return 0;
        if (thread->GetTable() == kInvalidUID)
            return ColumnsSpan(container->GetStoryRef().GetDataBase(), frames);
        InterfacePtr<ITableModel> model(container->GetStoryRef().GetDataBase(), thread->GetTable(),
                                        UseDefaultIID());
        InterfacePtr<ITableLayout> layout(model.get(), UseDefaultIID());
        // Without a table the address is the bad one, so a missing table, layout or cell each ends
        // in 0 below.
        const GridAddress anchor = model ? model->GetCellAnchorByID(thread->GetCell()) : kBadGridAddress;
        // One frame for the anchor row is enough for the cell's full length to count.
        return layout && anchor != kBadGridAddress && layout->GetFirstRowFrameUID(anchor.row) != kInvalidUID
                   ? length
                   : 0;
    }

    UID GetElementOfIndex(int32 index) const override {
        Composition* composition = ComposedStory();
        InterfacePtr<IFrameList> frames(StoryRef(), UseDefaultIID());
        // The composition gives the number of the column holding the index, and the frame list
        // turns it into a UID. The frames are used only once a composition is known to exist.
        return composition ? frames->GetNthFrameUID(composition->ColumnOfIndex(index)) : kInvalidUID;
    }
    // Spans the column's full width, but in height only its composed lines. Anything missing, or a
    // column for which no lines are reported, gives an empty rectangle.
    PMRect GetElementBounds(UID column) const override {
        Composition* composition = ComposedStory();
        InterfacePtr<IFrameList> frames(StoryRef(), UseDefaultIID());
        InterfacePtr<IGeometry> geometry(StoryRef().GetDataBase(), column, UseDefaultIID());
        PMReal top = 0, baseline = 0;
        if (!composition || !geometry ||
            !composition->GetColumnLines(frames->GetFrameIndex(column), &top, &baseline))
            return {};
        const PMRect area = geometry->GetInnerBounds();
        // The line values are offsets from the column's top: with the area at 100, a top of 12 and
        // a baseline of 60 give 112 to 160.
        return {area.left, area.top + top, area.right, area.top + baseline};
    }

private:
    UIDRef StoryRef() const {
        InterfacePtr<ITextContainer> container(this, UseDefaultIID());
        return container->GetStoryRef();
    }
    // The story's composition, brought up to date; null once the story is gone.
    Composition* ComposedStory() const { return UpdatedComposition(StoryRef()); }
    static int32 ColumnsSpan(IDataBase* db, const IFrameList* frames) {
        int32 span = 0;
        for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
            // Frames without a column interface are passed over and add nothing.
            if (InterfacePtr<ITextFrameColumn> column(db, frames->GetNthFrameUID(i), UseDefaultIID()); column)
                span += column->TextSpan();
        }
        return span;
    }
};

}  // namespace

// Returns null for an unknown story or thread, so a new container starts out with a valid range.
// The caller owns the result.
ITextContainer* NewTextContainer(const UIDRef& story, int32 threadID, UID table, uint32 cell) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    int32 start = 0;
    int32 length = 0;
    if (!model || !model->GetThreadRangeByID(threadID, &start, &length))
        return nullptr;
    // A valid table selects the boss that also answers questions about the cell.
    auto* container = static_cast<ITextContainer*>(
        CreateObject(table != kInvalidUID ? kCellTextContainerBoss : kTextContainerBoss,
                     PMIID{ITextContainer::kDefaultIID}));
    if (container)
        static_cast<TextContainer*>(container)->Attach(story, threadID, table, cell);
    return container;
}

void RegisterTextContainerClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kTextContainerImpl, &MakeImplementation<TextContainer>},
        {kThreadLayoutImpl, &MakeImplementation<ThreadLayout>},
        {kCellTextDataImpl, &MakeImplementation<CellTextData>},
    };
    // The cell boss builds on the plain one and adds only the cell data, so container and layout
    // work alike for both.
    static const ClassDescription kClasses[] = {
        {kTextContainerBoss,
         ClassID{},
         {{PMIID{ITextContainer::kDefaultIID}, kTextContainerImpl},
          {PMIID{IThreadLayout::kDefaultIID}, kThreadLayoutImpl}}},
        {kCellTextContainerBoss,
         kTextContainerBoss,
         {{PMIID{ICellTextData::kDefaultIID}, kCellTextDataImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host

// The text utility (650): moving one story's text into another, and a column's frame.

#include "host/text_utils.h"

#include <string>
#include <vector>

#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/persistence.h"
#include "host/story_edit_locks.h"
#include "host/strands.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "range_objects.h"
#include "text_stretch.h"

namespace host {
namespace {

// Carries the move command's arguments from the utility that creates the command to its Do.
class IMoveStoryTextCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = HostIID(601) };
    UIDRef source;
    UIDRef target;
    // The stretch of the target that the source's text replaces; its end is exclusive, so equal
    // ends mean a plain insertion.
    RangeData range;
};

class MoveStoryTextCmdData final : public CPMUnknown<IMoveStoryTextCmdData> {
public:
    using CPMUnknown::CPMUnknown;
};

// One run of a strand: where it starts and how long it is in the moved text, and what it holds.
struct StrandRun {
    // For a table cell this is counted from the start of the cell's thread, not of the story.
    int32 start;
    int32 length;
    UID style;
    // Held by value, so the run can still be written after the strand it came from has changed.
    AttributeBossList overrides;
};

InterfacePtr<IAttributeStrand> QueryStrand(const ITextModel* model, ClassID strand) {
    return InterfacePtr<IAttributeStrand>(
        static_cast<IAttributeStrand*>(model->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID})));
}

// Walks the strand from index 0 and cuts the last run at the length: runs of 6 and 8 units read
// with length 10 become 0 for 6 and 6 for 4.
std::vector<StrandRun> ReadRuns(const IAttributeStrand* strand, int32 length) {
    std::vector<StrandRun> runs;
    for (int32 index = 0; index < length;) {
        int32 count = 0;
        const AttributeBossList* overrides = strand->GetLocalOverrides(index, &count, nullptr);
        // Without a positive count the index could not advance, so reading ends with the runs
        // found so far.
        if (!overrides || count <= 0)
            break;
        const int32 runLength = std::min(count, length - index);
        runs.push_back({index, runLength, strand->GetStyleUID(index, nullptr), *overrides});
        index += runLength;
    }
    return runs;
}

// Gives the stretch at `at` the runs read from the source: their styles and exactly their
// overrides.
void WriteRuns(IAttributeStrand* strand, int32 at, const std::vector<StrandRun>& runs) {
    for (const StrandRun& run : runs) {
        const int32 start = at + run.start;
        const int32 end = start + run.length;
        strand->ApplyStyle(start, run.length, run.style);
        // The stretch may already hold several runs with different overrides, so they are cleared
        // one run at a time until its end.
        for (int32 index = start; index < end;) {
            int32 count = 0;
            const AttributeBossList* current = strand->GetLocalOverrides(index, &count, nullptr);
            if (!current || count <= 0)
                break;
            const int32 length = std::min(count, end - index);
            // Copied first, because clearing changes the strand that the pointer came from.
            const AttributeBossList classes = *current;
            strand->ClearOverrides(index, length, classes);
            index += length;
        }
        // Comes after the clearing, which would otherwise remove these overrides too.
        strand->ApplyOverrides(start, run.length, run.overrides);
    }
}

// The objects the first `length` units of the story stand for, by index; false when one of
// them is neither a table, an inline item nor a text anchor's marker (which the move cannot
// carry).
bool CollectObjects(const UIDRef& story, int32 length, std::vector<std::pair<int32, UID>>* objects) {
    // Indexes are appended in ascending order. A story without an owned item strand yields no
    // objects and still succeeds; on false the list may be partly filled.
    InterfacePtr<IOwnedItemStrand> owned(story, UseDefaultIID());
    for (int32 index = 0; owned && index < length; ++index) {
        const UID uid = owned->GetOwnedUID(index);
        if (uid == kInvalidUID)
            continue;
        const UIDRef object(story.GetDataBase(), uid);
        if (!InterfacePtr<ITableModel>(object, UseDefaultIID()) &&
            !InterfacePtr<IInlineAnchor>(object, UseDefaultIID()) &&
            !InterfacePtr<ITextMarker>(object, UseDefaultIID()))
            return false;
        objects->emplace_back(index, uid);
    }
    return true;
}

// A range object (a hyperlink's source) in the moved text: where it lies, in the main thread
// or in a cell of a moved table, relative to its thread's start.
struct MovedRange {
    UID uid = kInvalidUID;
    UID table = kInvalidUID;  // none: the main thread
    GridID cell = kInvalidGridID;
    int32 offset = 0;
    int32 length = 0;
};

// The range objects of the source that lie in the moved main-thread text (`length` units) or in
// the cells of the moved tables; the others stay with the source.
std::vector<MovedRange> CollectRanges(const UIDRef& story, const ITextModel* model, int32 length,
                                      const std::vector<std::pair<int32, UID>>& objects) {
    std::vector<MovedRange> ranges;
    // Start positions are read before the move changes either story, and are stored relative to a
    // thread because the target will place that thread elsewhere.
    for (UID uid : RangeObjectsOf(story)) {
        InterfacePtr<IRangeObject> range(story.GetDataBase(), uid, UseDefaultIID());
        // A missing range object gives -1, which fails the start tests below before its length is
        // asked for.
        const int32 start = range ? range->GetStart() : -1;
        // The range must lie wholly inside the moved text. With 10 units moved, a start of 7 and
        // length of 3 fits, while a length of 4 does not.
        if (start >= 0 && start + range->GetLength() <= length) {
            ranges.push_back({uid, kInvalidUID, kInvalidGridID, start, range->GetLength()});
            continue;
        }
        for (const auto& [index, object] : objects) {
            InterfacePtr<ITableModel> table(story.GetDataBase(), object, UseDefaultIID());
            for (int32 row = 0; table && row < table->GetRowCount(); ++row) {
                for (int32 col = 0; col < table->GetColumnCount(); ++col) {
                    const GridID cell = table->GetGridID(table->GetCellAnchor({row, col}));
                    int32 threadStart = 0, threadLength = 0;
                    // The strict comparison keeps the thread's closing CR out. In a thread at 50
                    // with 5 units, a range at 51 may be 3 units long but not 4.
                    if (model->GetThreadRangeByID(table->GetCellThread(cell), &threadStart, &threadLength) &&
                        start >= threadStart && start + range->GetLength() < threadStart + threadLength)
                        ranges.push_back({uid, object, cell, start - threadStart, range->GetLength()});
                }
            }
        }
    }
    return ranges;
}

// The object the source's character at `from` stands for is the target's character's at `to`,
// and names the target as its story.
void GiveOwnedObject(const ITextModel* source, const ITextModel* target, int32 from, int32 to) {
    // Both stories have to be in one database, since the object's UID is carried over unchanged
    // and looked up in the target's. A table only changes its owning character here;
    // MoveTableThreads does the rest.
    InterfacePtr<IOwnedItemStrand> sourceOwned(source, UseDefaultIID());
    InterfacePtr<IOwnedItemStrand> targetOwned(target, UseDefaultIID());
    const UIDRef story = target->GetStoryRef();
    const UIDRef object(story.GetDataBase(), sourceOwned->GetOwnedUID(from));
    // Cleared before the target's character takes the object, so that two characters never own it
    // at once.
    sourceOwned->SetOwnedUID(from, kInvalidUID);
    targetOwned->SetOwnedUID(to, object.GetUID());
    if (InterfacePtr<IInlineAnchor> anchor(object, UseDefaultIID()); anchor) {
        anchor->Set(story, to);
    } else if (InterfacePtr<ITextMarker> marker(object, UseDefaultIID()); marker) {
        marker->Set(story.GetUID());
        // The destination behind a marker names the story as well, so it is updated with its flag
        // and name kept.
        InterfacePtr<ITextDestination> destination(story.GetDataBase(), marker->GetDestinationUID(),
                                                   UseDefaultIID());
        if (destination)
            destination->Set(object.GetUID(), story.GetUID(), destination->GetFlag(), destination->GetName());
    }
}

// Moves each cell's thread of the table, with its text, runs and the inline items and text
// anchors in it, from the source story to the target, and makes the table the target's.
void MoveTableThreads(ITableModel* table, ITextModel* source, ITextModel* target, const UIDRef& targetRef) {
    // Both strands are moved alike; the runs read below are kept in this order and matched to the
    // strands by position.
    const ClassID strands[] = {kParaAttrStrandBoss, kCharAttrStrandBoss};
    InterfacePtr<IOwnedItemStrand> sourceOwned(source, UseDefaultIID());
    for (int32 row = 0; row < table->GetRowCount(); ++row) {
        for (int32 col = 0; col < table->GetColumnCount(); ++col) {
            // A merged cell is moved once, at its anchor.
            if (table->GetCellAnchor({row, col}) != GridAddress{row, col})
                continue;
            const GridID cell = table->GetGridID({row, col});
            int32 start = 0;
            int32 length = 0;
            const int32 thread = cell == kInvalidGridID ? -1 : table->GetCellThread(cell);
            // Looked up by ID for each cell, since removing an earlier cell's thread from the
            // source can change where this one starts.
            if (thread < 0 || !source->GetThreadRangeByID(thread, &start, &length))
                continue;
            // The cell's text and runs, its closing CR with them.
            const std::u16string text = source->GetText(start, length - 1);
            std::vector<std::vector<StrandRun>> runs;
            for (ClassID strand : strands) {
                // ReadRuns begins at index 0, so it reads up to the cell's end and the loop below
                // keeps only what overlaps the cell. For a cell at 50 with 5 units, a run at 40 of
                // 12 units becomes 0 for 2.
                std::vector<StrandRun> read = ReadRuns(QueryStrand(source, strand).get(), start + length);
                std::vector<StrandRun> inCell;
                for (StrandRun& run : read) {
                    const int32 from = std::max(run.start, start);
                    const int32 to = std::min(run.start + run.length, start + length);
                    if (from < to)
                        inCell.push_back({from - start, to - from, run.style, run.overrides});
                }
                runs.push_back(std::move(inCell));
            }
            // The text is passed without its closing CR, although the runs cover that unit too.
            const int32 moved = target->AppendThread(text);
            // The new thread's place in the target is known only after it is appended, and runs
            // and objects are written relative to it.
            int32 movedStart = 0;
            int32 movedLength = 0;
            target->GetThreadRangeByID(moved, &movedStart, &movedLength);
            for (std::size_t i = 0; i < std::size(strands); ++i)
                WriteRuns(QueryStrand(target, strands[i]).get(), movedStart, runs[i]);
            // The source's thread is still in place here, so its indexes stay valid. The bound
            // leaves out the closing CR.
            for (int32 index = start; index < start + length - 1; ++index) {
                if (sourceOwned->GetOwnedUID(index) != kInvalidUID)
                    GiveOwnedObject(source, target, index, movedStart + index - start);
            }
            // The cell is pointed at its new thread before the old one is removed, so it never
            // names a thread that is gone.
            table->SetCellThread(cell, moved);
            source->RemoveThread(thread);
        }
    }
    table->SetTextModelUID(targetRef.GetUID());
}

// Replaces a stretch of the target with the source's main text, formatting and objects included,
// and leaves the source with its closing CR.
class MoveStoryTextCmd final : public Command {
public:
    using Command::Command;

protected:
    // The checks and the reading of runs, objects and ranges come before the first edit, so a
    // refusal through one of the error codes below leaves both stories as they were. After that
    // the target is filled first and the source emptied last.
    void Do() override {
        InterfacePtr<IMoveStoryTextCmdData> data(this, UseDefaultIID());
        InterfacePtr<ITextModel> source(data->source, UseDefaultIID());
        InterfacePtr<ITextModel> target(data->target, UseDefaultIID());
        const RangeData range = data->range;
        const int32 replaced = range.end - range.start;
        // Tested before the general failures so that a locked story reports its own error code.
        if (source && target && (IsInsertLocked(data->source) || IsInsertLocked(data->target))) {
            ErrorUtils::PMSetGlobalErrorCode(kStoryLockedError);
            return;
        }
        // Moving a story into itself is refused, as is a stretch that would take a closing CR of
        // the target.
        if (!source || !target || data->source == data->target ||
            !IsEditableStretch(target.get(), range.start, replaced)) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // One less than the span, so the source keeps its closing CR: a span of 6 moves 5 units.
        const int32 length = source->GetPrimaryStoryThreadSpan() - 1;
        std::vector<std::pair<int32, UID>> objects;
        if (!CollectObjects(data->source, length, &objects)) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const std::vector<MovedRange> ranges = CollectRanges(data->source, source.get(), length, objects);
        const std::u16string text = source->GetText(0, length);
        const ClassID strands[] = {kParaAttrStrandBoss, kCharAttrStrandBoss};
        std::vector<std::vector<StrandRun>> runs;
        for (ClassID strand : strands)
            runs.push_back(ReadRuns(QueryStrand(source.get(), strand).get(), length));
        if (length > 0)
            target->Insert(range.start, text);
        // The insertion has pushed the old text back by the moved length. Moving 5 units over 2..4
        // puts them at 2..7, and the two old units are then deleted at 7.
        if (replaced > 0)
            target->Delete(range.start + length, replaced);
        // Written once the target's text is final. An empty source has no runs to write, and the
        // command then only deletes the replaced stretch.
        for (std::size_t i = 0; i < std::size(strands) && length > 0; ++i)
            WriteRuns(QueryStrand(target.get(), strands[i]).get(), range.start, runs[i]);
        // Tables, inline items and text anchors go with their characters.
        for (const auto& [index, uid] : objects) {
            // The character at this index in the source now stands at the range's start plus the
            // index in the target.
            GiveOwnedObject(source.get(), target.get(), index, range.start + index);
            // A table's character brings only the table object, so the threads holding its cells'
            // text are moved separately.
            if (InterfacePtr<ITableModel> table(data->source.GetDataBase(), uid, UseDefaultIID()); table)
                MoveTableThreads(table.get(), source.get(), target.get(), data->target);
        }
        // Hyperlink sources go with the text they cover.
        for (const MovedRange& moved : ranges) {
            // The default for a range in the main thread, whose offset counts from the start of
            // the inserted text.
            int32 start = range.start;
            int32 threadLength = 0;
            InterfacePtr<ITableModel> table(data->target.GetDataBase(), moved.table, UseDefaultIID());
            // The cell has had a new thread since MoveTableThreads ran, so its start is looked up
            // in the target rather than kept from the source. If the thread isn't found, the range
            // object is not handed over.
            if (table && !target->GetThreadRangeByID(table->GetCellThread(moved.cell), &start, &threadLength))
                continue;
            GiveRangeObject(UIDRef(data->target.GetDataBase(), moved.uid), data->target.GetUID(),
                            start + moved.offset, moved.length);
        }
        // Left until last, because the objects above are fetched by their source indexes.
        if (length > 0)
            source->Delete(0, length);
        SetItemList(UIDList(data->target));
    }
    // The range printed is the target's, although the UID printed is the source's.
    std::string Describe() const override {
        InterfacePtr<IMoveStoryTextCmdData> data(this, UseDefaultIID());
        return "source=" + std::to_string(data->source.GetUID()) +
               " range=" + std::to_string(data->range.start) + ".." + std::to_string(data->range.end);
    }
};

class TextUtils final : public CPMUnknown<ITextUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Only builds the command and fills in its data; no text moves until the command is processed.
    // The result is null if the command can't be created.
    ICommand* CreateMoveStoryTextCmd(const UIDRef& source, const UIDRef& target, const RangeData& range,
                                     int32) const override {
        ICommand* cmd = CmdUtils::CreateCommand(kMoveStoryTextCmdBoss);
        if (!cmd)
            return nullptr;
        InterfacePtr<IMoveStoryTextCmdData> data(cmd, UseDefaultIID());
        data->source = source;
        data->target = target;
        data->range = range;
        return cmd;
    }
    ICommand* CreateReplaceStoryContentCmd(const UIDRef& source, const UIDRef& target,
                                           int32 options) const override {
        InterfacePtr<ITextModel> model(target, UseDefaultIID());
        if (!model)
            return nullptr;
        // Covers the target's whole main thread but its closing CR: a span of 12 gives 0..11.
        return CreateMoveStoryTextCmd(source, target, RangeData{0, model->GetPrimaryStoryThreadSpan() - 1},
                                      options);
    }
    UID CreateScratchStory(IDataBase* db) const override { return db ? NewStory(db, u"") : kInvalidUID; }
    // The column's parent counts only if it is a multi-column text frame; otherwise the result is
    // kInvalidUID.
    UID GetColumnTextFrameUID(const ITextFrameColumn* column) const override {
        InterfacePtr<IHierarchy> columnHierarchy(GetUIDRef(column), UseDefaultIID());
        const UID parent = columnHierarchy ? columnHierarchy->GetParentUID() : kInvalidUID;
        return InterfacePtr<IMultiColumnTextFrame>(GetUIDRef(column).GetDataBase(), parent, UseDefaultIID())
                   ? parent
                   : kInvalidUID;
    }
    // Goes two levels up, from the column to its text frame and on to the graphic frame. A missing
    // step gives an invalid UID that fails the final interface check, so the result is then
    // kInvalidUIDRef.
    UIDRef GetColumnFrameRef(const ITextFrameColumn* column) const override {
        const UIDRef ref = GetUIDRef(column);
        IDataBase* db = ref.GetDataBase();
        InterfacePtr<IHierarchy> columnHierarchy(ref, UseDefaultIID());
        InterfacePtr<IHierarchy> textFrame(
            db, columnHierarchy ? columnHierarchy->GetParentUID() : kInvalidUID, UseDefaultIID());
        const UID frame = textFrame ? textFrame->GetParentUID() : kInvalidUID;
        return InterfacePtr<IGraphicFrameData>(db, frame, UseDefaultIID()) ? UIDRef(db, frame)
                                                                           : kInvalidUIDRef;
    }
    // Goes one level down for an ordinary node. A spread has layers between itself and its items,
    // so the children of its spread layers are listed and its other children are passed over.
    UIDList ListPageItemsUnder(const UIDRef& node) const override {
        IDataBase* db = node.GetDataBase();
        UIDList items(db);
        InterfacePtr<IHierarchy> hierarchy(node, UseDefaultIID());
        if (!hierarchy)
            return items;
        const ClassID cls = db->GetClass(node.GetUID());
        const bool spread = cls == kSpreadBoss || cls == kMasterSpreadBoss;
        for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) {
            const UID child = hierarchy->GetChildUID(i);
            const ClassID childClass = db->GetClass(child);
            if (!spread) {
                items.Append(child);
            } else if (childClass == kSpreadLayerBoss) {
                InterfacePtr<IHierarchy> layer(db, child, UseDefaultIID());
                for (int32 j = 0; layer && j < layer->GetChildCount(); ++j)
                    items.Append(layer->GetChildUID(j));
            }
        }
        return items;
    }
    // An item that is a text column is listed itself, and a graphic frame is replaced by the text
    // column it holds; others are dropped. Order is kept and duplicates are not removed, so a
    // frame given together with its own column lists that column twice.
    UIDList ListTextFrames(const UIDList& items) const override {
        IDataBase* db = items.GetDataBase();
        UIDList frames(db);
        for (UID uid : items.UIDs()) {
            if (InterfacePtr<ITextFrameColumn>(db, uid, UseDefaultIID())) {
                frames.Append(uid);
                continue;
            }
            InterfacePtr<IGraphicFrameData> frame(db, uid, UseDefaultIID());
            const UID text = frame ? frame->GetTextFrameUID() : kInvalidUID;
            if (text != kInvalidUID && InterfacePtr<ITextFrameColumn>(db, text, UseDefaultIID()))
                frames.Append(text);
        }
        return frames;
    }
};

}  // namespace

void RegisterTextUtilsClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kTextUtilsImpl, &MakeImplementation<TextUtils>},
        {kMoveStoryTextCmdImpl, &MakeImplementation<MoveStoryTextCmd>},
        {kMoveStoryTextCmdDataImpl, &MakeImplementation<MoveStoryTextCmdData>},
    };
    // The command and its data sit on one boss, which is how Do, Describe and the creating utility
    // reach the same arguments by querying the command.
    static const ClassDescription kClasses[] = {
        {kMoveStoryTextCmdBoss,
         ClassID{},
         {{PMIID{ICommand::kDefaultIID}, kMoveStoryTextCmdImpl},
          {PMIID{IMoveStoryTextCmdData::kDefaultIID}, kMoveStoryTextCmdDataImpl}}},
    };
    static const AddIn kAddIns[] = {{kUtilsBoss, {{PMIID{ITextUtils::kDefaultIID}, kTextUtilsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

// The text commands, their factory on the story, the apply-one-attribute utility, the text
// scanner and the kerning methods.

#include "host/text_commands.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "composer.h"
#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/host_ids.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/object_model.h"
#include "host/services.h"
#include "host/story_edit_locks.h"
#include "host/strands.h"
#include "host/tables.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "range_objects.h"
#include "story_deletion.h"
#include "text_stretch.h"

namespace host {
namespace {

// Turns edits of a story's text into commands and carries them out. The factory on the story fills
// a command's data interface with story, range and payload and returns the command unprocessed.
// When it runs, the shared Do finds the model, refuses a locked story or a bad range, and then
// lets the subclass change text or attributes. Before characters go, the tables, inline items and
// hyperlinks tied to them are deleted, because they are found through character positions.
// Deleting a whole story shares those helpers and can recurse through the stories nested in its
// inline items.
void DeleteContentsOfText(ITextModel* model, int32 index, int32 count);

// What a text command works on.
class ITextCmdData : public IPMUnknown {
public:
    enum { kDefaultIID = host::HostIID(231) };
    UIDRef story;
    // Counted from the start of the whole story, so text in table cells is addressed by the same
    // numbers.
    int32 index = 0;
    // For delete and replace this is the length of the old text; the insert command gets the
    // length of the new text here and uses it only in its description.
    int32 length = 0;
    // May be null: insert then changes nothing, and replace only deletes.
    boost::shared_ptr<WideString> text;
    // Holds the attributes to apply or, for the clearing command, the ones to take away. With null
    // both leave the strand alone.
    boost::shared_ptr<AttributeBossList> list;
    UID style = kInvalidUID;
    // Read by the attribute commands alone; the commands that edit characters leave it at its
    // default.
    ClassID strand{};
};

class TextCmdData final : public CPMUnknown<ITextCmdData> {
public:
    using CPMUnknown::CPMUnknown;
};

// Base of the text commands: finds the story's model, checks, then changes.
class TextCmd : public Command {
public:
    using Command::Command;

protected:
    // The data sits on the same boss as the command. Callers use the result without a null test,
    // so a boss registered with a text command must also carry the data implementation.
    InterfacePtr<ITextCmdData> Data() const { return InterfacePtr<ITextCmdData>(this, UseDefaultIID()); }
    std::string Describe() const override {
        InterfacePtr<ITextCmdData> data = Data();
        return "index=" + std::to_string(data->index) + " length=" + std::to_string(data->length);
    }
    // Final, so that no subclass can skip the tests. A refusal only sets the global error code and
    // leaves before the item list or the model is touched.
    void Do() final {
        InterfacePtr<ITextCmdData> data = Data();
        InterfacePtr<ITextModel> model(data->story, UseDefaultIID());
        // Tested ahead of the range, so a locked story reports the lock even when the range is bad
        // as well. A missing model falls through to the general failure below.
        if (model && EditsText() && IsInsertLocked(model.get())) {
            ErrorUtils::PMSetGlobalErrorCode(kStoryLockedError);
            return;
        }
        if (!model || !Check(model.get(), data.get())) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // The list needs its database before a UID can mean anything, hence Reset first. It names
        // the story as the item this command works on.
        ItemList().Reset(data->story.GetDataBase());
        ItemList().Append(data->story.GetUID());
        Change(model.get(), data.get());
    }
    // Whether the command changes the characters (insert, delete, replace), which a story's
    // insert lock refuses; its attributes may still change.
    virtual bool EditsText() const { return false; }
    // Called with a model that is not null. It must not change anything, since a false result ends
    // the command as a plain failure.
    virtual bool Check(const ITextModel* model, const ITextCmdData* data) const = 0;
    // Runs only after Check has accepted the data, so overrides rely on the range and do not test
    // it again.
    virtual void Change(ITextModel* model, const ITextCmdData* data) = 0;
};

class InsertTextCmd final : public TextCmd {
public:
    using TextCmd::TextCmd;

protected:
    bool EditsText() const override { return true; }
    bool Check(const ITextModel* model, const ITextCmdData* data) const override {
        // New text goes in front of an existing character, so the position after the last one is
        // refused: with 10 characters, 0 to 9 are accepted and 10 is not.
        return data->index >= 0 && data->index < model->TotalLength();
    }
    void Change(ITextModel* model, const ITextCmdData* data) override {
        if (data->text)
            model->Insert(data->index, data->text->View());
    }
};

class DeleteTextCmd final : public TextCmd {
public:
    using TextCmd::TextCmd;

protected:
    bool EditsText() const override { return true; }
    bool Check(const ITextModel* model, const ITextCmdData* data) const override {
        // Refuses more than a bad range: the stretch must also spare the last character of each
        // thread.
        return IsEditableStretch(model, data->index, data->length);
    }
    void Change(ITextModel* model, const ITextCmdData* data) override {
        // Must come before the deletion, because the owned objects are looked up by the positions
        // of the characters that are about to go.
        DeleteContentsOfText(model, data->index, data->length);
        model->Delete(data->index, data->length);
    }
};

// The new text goes in before the old, so it takes the attributes an insertion there takes.
class ReplaceTextCmd final : public TextCmd {
public:
    using TextCmd::TextCmd;

protected:
    bool EditsText() const override { return true; }
    bool Check(const ITextModel* model, const ITextCmdData* data) const override {
        return IsEditableStretch(model, data->index, data->length);
    }
    void Change(ITextModel* model, const ITextCmdData* data) override {
        // Needed for the deletion below as well: the old text moves back by this much once the new
        // text is in.
        const int32 length = data->text ? data->text->Length() : 0;
        DeleteContentsOfText(model, data->index, data->length);
        // Empty or missing text turns the replacement into a plain deletion.
        if (length > 0)
            model->Insert(data->index, data->text->View());
        // With 4 new characters for 3 old ones at 5, the insertion pushes the old ones to 9, so
        // this deletes 3 characters from 9.
        model->Delete(data->index + length, data->length);
    }
};

// The InterfacePtr takes over the reference that the model's query returns. The result is null for
// a strand the story does not have, which StrandCmd's Check uses as its test.
InterfacePtr<IAttributeStrand> QueryStrand(const ITextModel* model, ClassID strand) {
    return InterfacePtr<IAttributeStrand>(
        static_cast<IAttributeStrand*>(model->QueryStrand(strand, PMIID{IAttributeStrand::kDefaultIID})));
}

// Base of the three attribute commands: a known strand and a range inside the text.
class StrandCmd : public TextCmd {
public:
    using TextCmd::TextCmd;

protected:
    // Looser than the test for editing: the range may cover the last character of a thread and run
    // across threads. An empty range at the very end passes too, such as index 10 with length 0 in
    // 10 characters.
    bool Check(const ITextModel* model, const ITextCmdData* data) const override {
        return QueryStrand(model, data->strand) && data->index >= 0 && data->length >= 0 &&
               data->index + data->length <= model->TotalLength();
    }
    void Change(ITextModel* model, const ITextCmdData* data) override {
        // The temporary pointer lives until the end of this statement, which keeps the strand
        // valid during the call. Check has already found the same strand, so it is not null here.
        ChangeStrand(QueryStrand(model, data->strand).get(), data);
    }
    // The strand is only lent for the call; overrides must not keep it.
    virtual void ChangeStrand(IAttributeStrand* strand, const ITextCmdData* data) = 0;
};

class ApplyTextOverridesCmd final : public StrandCmd {
public:
    using StrandCmd::StrandCmd;

protected:
    void ChangeStrand(IAttributeStrand* strand, const ITextCmdData* data) override {
        if (data->list)
            strand->ApplyOverrides(data->index, data->length, *data->list);
    }
};

class ApplyTextStyleCmd final : public StrandCmd {
public:
    using StrandCmd::StrandCmd;

protected:
    void ChangeStrand(IAttributeStrand* strand, const ITextCmdData* data) override {
        // Needs no null test like its two siblings, as the style is a plain UID and is handed on
        // as it is.
        strand->ApplyStyle(data->index, data->length, data->style);
    }
    std::string Describe() const override {
        return TextCmd::Describe() + " style=" + std::to_string(Data()->style);
    }
};

class ClearTextOverridesCmd final : public StrandCmd {
public:
    using StrandCmd::StrandCmd;

protected:
    void ChangeStrand(IAttributeStrand* strand, const ITextCmdData* data) override {
        if (data->list)
            strand->ClearOverrides(data->index, data->length, *data->list);
    }
};

// A new command of `cls` on `story` with the data that `fill` sets; null when it cannot be made.
template <class F>
ICommand* MakeTextCmd(ClassID cls, const UIDRef& story, int32 index, int32 length, F fill) {
    // The caller gets the command's reference and decides when to process it; nothing in the story
    // changes here.
    ICommand* cmd = CmdUtils::CreateCommand(cls);
    if (!cmd)
        return nullptr;
    InterfacePtr<ITextCmdData> data(cmd, UseDefaultIID());
    data->story = story;
    data->index = index;
    data->length = length;
    // Runs before this function returns, so the callers' lambdas can capture their arguments by
    // reference.
    fill(*data.get());
    return cmd;
}

// Each method packs its arguments into a command for the story it sits on. The ranges are not
// tested here but when the command runs, so a bad one shows up as an error code then and not as a
// null command.
class TextModelCmds final : public CPMUnknown<ITextModelCmds> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* InsertCmd(int32 index, const boost::shared_ptr<WideString>& text, int32) override {
        return MakeTextCmd(kInsertTextCmdBoss, Story(), index, text ? text->Length() : 0,
                           [&](ITextCmdData& d) { d.text = text; });
    }
    ICommand* DeleteCmd(int32 index, int32 length, int32) override {
        return MakeTextCmd(kDeleteTextCmdBoss, Story(), index, length, [](ITextCmdData&) {});
    }
    // The length is that of the text to be replaced. The new text's length is read from the text
    // itself when the command runs.
    ICommand* ReplaceCmd(int32 index, int32 length, const boost::shared_ptr<WideString>& text, int32,
                         bool16) override {
        return MakeTextCmd(kReplaceTextCmdBoss, Story(), index, length,
                           [&](ITextCmdData& d) { d.text = text; });
    }
    ICommand* ApplyCmd(int32 index, int32 length, const boost::shared_ptr<AttributeBossList>& overrides,
                       ClassID strand) override {
        return MakeTextCmd(kApplyTextOverridesCmdBoss, Story(), index, length, [&](ITextCmdData& d) {
            d.list = overrides;
            d.strand = strand;
        });
    }
    ICommand* ApplyStyleCmd(int32 index, int32 length, UID style, ClassID strand, int32) override {
        return MakeTextCmd(kApplyTextStyleCmdBoss, Story(), index, length, [&](ITextCmdData& d) {
            d.style = style;
            d.strand = strand;
        });
    }
    ICommand* ClearOverridesCmd(int32 index, int32 length,
                                const boost::shared_ptr<AttributeBossList>& classes,
                                ClassID strand) override {
        return MakeTextCmd(kClearTextOverridesCmdBoss, Story(), index, length, [&](ITextCmdData& d) {
            d.list = classes;
            d.strand = strand;
        });
    }

private:
    // Taken from the boss this interface belongs to, so a command is bound to the story whose
    // factory made it.
    UIDRef Story() const { return UIDRef(GetBoss()->GetDataBase(), GetBoss()->GetUID()); }
};

class TextAttributeUtils final : public CPMUnknown<ITextAttributeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Wraps a single attribute in a list and leaves the rest to the story's factory. Gives null
    // when the model has no factory or there is no attribute.
    ICommand* BuildApplyTextAttrCmd(ITextModel* model, int32 start, int32 count, const IPMUnknown* attribute,
                                    ClassID strand) const override {
        InterfacePtr<ITextModelCmds> cmds(model, UseDefaultIID());
        if (!cmds || !attribute)
            return nullptr;
        auto list = boost::shared_ptr<AttributeBossList>(new AttributeBossList);
        // The list gets a clone, so that the waiting command does not share the caller's attribute
        // object.
        InterfacePtr<IPMUnknown> copy(CloneAttribute(attribute));
        list->ApplyAttribute(copy.get());
        return cmds->ApplyCmd(start, count, list, strand);
    }
};

class TextScanner final : public CPMUnknown<ITextScanner> {
public:
    using CPMUnknown::CPMUnknown;

    // Returns the start of the paragraph, or -1 for an index outside the text, in which case the
    // length is not written.
    int32 FindParagraph(int32 index, int32* length, bool16, bool16) const override {
        InterfacePtr<ITextModel> model(this, UseDefaultIID());
        if (!model || index < 0 || index >= model->TotalLength())
            return -1;
        // Backwards and forwards to the CRs, over the model's own text.
        const TextUnits units(model.get());
        // One past the CR before the index. In the first paragraph there is none, and a result of
        // -1 becomes 0. In "ab", CR, "cd", CR, index 4 finds the CR at 2 and so starts at 3.
        const int32 start = units.FindLast(kTextChar_CR, index) + 1;
        const int32 after = units.Find(kTextChar_CR, index);
        // The last paragraph may have no CR of its own; it then ends with the last character of
        // the text.
        const int32 end = after < 0 ? units.Length() - 1 : after;
        // The closing CR counts: in the same example the end is 5, so the length is 5 + 1 - 3 = 3.
        if (length)
            *length = end + 1 - start;
        return start;
    }

    // Asks the character strand first, so that a local character override wins over a paragraph
    // one. If neither has the class, a newly created attribute of that class is the answer. The
    // caller owns the returned reference, and the length may be null.
    IPMUnknown* QueryAttributeAt(int32 index, ClassID cls, PMIID iid, int32* length) const override {
        InterfacePtr<ITextModel> model(this, UseDefaultIID());
        if (!model || index < 0 || index >= model->TotalLength() || !FindAttributeClass(cls))
            return nullptr;
        // How far from the index the answer holds. It starts as the rest of the story and shrinks
        // to the shortest run met.
        int32 shortest = model->TotalLength() - index;
        for (ClassID strandClass : {kCharAttrStrandBoss, kParaAttrStrandBoss}) {
            InterfacePtr<IAttributeStrand> strand = QueryStrand(model.get(), strandClass);
            int32 count = 0;
            const AttributeBossList* overrides =
                strand ? strand->GetLocalOverrides(index, &count, nullptr) : nullptr;
            // Shortened even when this strand lacks the class, because its next run might have it.
            // With 40 characters left, a character run of 12 and a paragraph run of 30, the answer
            // holds for 12.
            shortest = std::min(shortest, count);
            if (overrides && overrides->ContainsClass(cls)) {
                if (length)
                    *length = shortest;
                return overrides->QueryByClassID(cls, iid);
            }
        }
        if (length)
            *length = shortest;
        return CreateObject(cls, iid);
    }

    // Works from the point size alone, scaled by two fixed factors. Unlike the methods above it
    // writes through its pointers without a test, so none of them may be null.
    bool16 GetRunMetrics(int32 index, int32* length, PMReal* ascent, PMReal* descent) const override {
        int32 run = 0;
        // The cast fits because the query asks for this very interface. The InterfacePtr takes
        // over the returned reference.
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            QueryAttributeAt(index, kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID}, &run)));
        if (!size)
            return kFalse;
        *length = run;
        *ascent = kAscentFactor * size->Get();
        *descent = kDescentFactor * size->Get();
        return kTrue;
    }
};

// The hyperlinks whose text sources in the story `within` picks (by start and end) go, with
// their sources.
template <class Within>
void DeleteHyperlinksFrom(IDataBase* db, UID story, const Within& within) {
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    // Counts down so that removing an entry does not move those still to be visited. Without a
    // table the start of -1 skips the loop.
    for (int32 n = table ? table->GetHyperlinkCount() - 1 : -1; n >= 0; --n) {
        const UID hyperlink = table->GetNthHyperlinkUID(n);
        InterfacePtr<IHyperlink> data(db, hyperlink, UseDefaultIID());
        // A hyperlink without data is given an invalid source here, and the test below then passes
        // over it.
        InterfacePtr<IRangeObject> source(db, data ? data->GetSourceUID() : kInvalidUID, UseDefaultIID());
        // The table belongs to the whole document, so sources in other stories must be sorted out
        // first; their positions mean nothing to the predicate.
        if (!source || source->GetTextModelUID() != story ||
            !within(source->GetStart(), source->GetStart() + source->GetLength()))
            continue;
        // Read now, since the data interface is let go before the objects are deleted.
        const UID sourceUID = data->GetSourceUID();
        // Both pointers are dropped so that no interface is held on an object while it is deleted.
        data.reset();
        source.reset();
        // Out of the table first, so that the table never lists a hyperlink whose object is
        // already deleted.
        table->RemoveHyperlink(hyperlink);
        DeleteLinksOfItem(db, hyperlink);
        db->DeleteUID(sourceUID);
        db->DeleteUID(hyperlink);
    }
}

// Deletes an inline item of the story with what it holds, and the stories its text frames show
// when they show nowhere else.
void DeleteInlineItem(IDataBase* db, UID item, UID story, int32 depth) {
    std::vector<UID> shown;
    // Has to happen before the layout goes, as the stories are found by walking the item's
    // hierarchy.
    CollectShownStories(db, item, &shown);
    DeleteLayoutNode(db, item);
    for (UID inner : shown) {
        InterfacePtr<IFrameList> innerFrames(db, inner, UseDefaultIID());
        // A story that still has a frame elsewhere stays, and so does the one being edited or
        // deleted. The depth grows by one with each nested story; at 16 the descent stops and
        // deeper stories are left in place.
        if (innerFrames && innerFrames->GetFrameCount() == 0 && inner != story && depth < 16)
            DeleteStoryAndContents(db, inner, depth + 1);
    }
}

// Deleting text deletes what its characters held, as deleting a story does: the tables (with
// their cells' threads and contents), the inline items (with the stories only they show) and the
// hyperlinks whose sources lie wholly in the deleted text or in those cells. A text anchor stays,
// without character, so that hyperlinks to it keep their destination.
void DeleteContentsOfText(ITextModel* model, int32 index, int32 count) {
    const UIDRef story = model->GetStoryRef();
    IDataBase* db = story.GetDataBase();
    InterfacePtr<IOwnedItemStrand> owned(story, UseDefaultIID());
    // Nothing is owned by an empty stretch, so a count of zero ends here without an error.
    if (!db || !owned || count <= 0)
        return;
    struct Span {
        int32 start, end;
    };
    // The deleted stretch itself, joined below by the thread of each cell in its tables, so that
    // hyperlinks in cells are caught by the same test.
    std::vector<Span> spans{{index, index + count}};
    std::vector<int32> cellThreads;
    std::vector<UID> tables, inlines;
    // This pass only collects. Deleting here would disturb the positions that the loop and the
    // spans depend on.
    for (int32 i = index; i < index + count; ++i) {
        const UID uid = owned->GetOwnedUID(i);
        if (InterfacePtr<ITableModel> table(db, uid, UseDefaultIID()); table) {
            for (int32 r = 0; r < table->GetRowCount(); ++r) {
                for (int32 c = 0; c < table->GetColumnCount(); ++c) {
                    // A merged cell covers several addresses but has one thread, so it is taken at
                    // its anchor only. If (0,0) spans two columns, (0,1) reports (0,0) as its
                    // anchor and is skipped.
                    if (table->GetCellAnchor({r, c}) != GridAddress{r, c})
                        continue;
                    const int32 thread = table->GetCellThread(table->GetGridID({r, c}));
                    int32 start = 0, length = 0;
                    if (thread < 0 || !model->GetThreadRangeByID(thread, &start, &length))
                        continue;
                    // Kept by ID, because a thread's position can change when another one is
                    // removed.
                    cellThreads.push_back(thread);
                    spans.push_back({start, start + length});
                }
            }
            tables.push_back(uid);
        } else if (InterfacePtr<IInlineAnchor>(db, uid, UseDefaultIID())) {
            inlines.push_back(uid);
        }
    }
    // A source without characters goes when it stood strictly inside the deleted text.
    DeleteHyperlinksFrom(db, story.GetUID(), [&](int32 start, int32 end) {
        // With a span of 10 to 20, a source from 10 to 15 goes and one from 18 to 22 stays. An
        // empty source at 15 goes, while one at 10 or 20 stays, as it touches only the edge.
        return std::any_of(spans.begin(), spans.end(), [&](const Span& span) {
            return start >= span.start && end <= span.end &&
                   (end > start || (start > span.start && start < span.end));
        });
    });
    for (UID uid : tables) {
        // Shrinking the table to no rows and columns clears its cells before the object itself is
        // deleted. The temporary pointer is gone by the time of the deletion.
        InterfacePtr<ITableModel>(db, uid, UseDefaultIID())->Setup(story.GetUID(), 0, 0, 0, 0);
        db->DeleteUID(uid);
    }
    // Follows the tables, so that no cell still refers to a thread being removed.
    for (int32 thread : cellThreads)
        model->RemoveThread(thread);
    // Starts at depth 0, as this is the outermost story of a possible chain.
    for (UID uid : inlines)
        DeleteInlineItem(db, uid, story.GetUID(), 0);
}

// Takes the story out of the document's story list and its frames' columns, then deletes it
// with what its text holds.
class DeleteStoryCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        // The tests run left to right, so nothing is deleted unless the list has a database and
        // exactly one item. An item that lacks a story's interfaces fails as well.
        if (!db || items.Length() != 1 || !DeleteStoryAndContents(db, items[0]))
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
    }
};

// A story's delete command; stories are not duplicated as items.
class StoryCommands final : public CPMUnknown<IItemCommands> {
public:
    using CPMUnknown::CPMUnknown;
    ICommand* GetDeleteCmd(bool16) const override {
        ICommand* cmd = CmdUtils::CreateCommand(kDeleteStoryCmdBoss);
        // The command has no data interface of its own; the item list is its only input, and it
        // must hold just this story.
        if (cmd)
            cmd->SetItemList(UIDList(GetBoss()->GetDataBase(), GetBoss()->GetUID()));
        return cmd;
    }
    ICommand* GetDuplicateCmd(int32, IDataBase*, UID, int32, bool16) const override { return nullptr; }
};

// Name and class are template arguments, so the objects carry no state and each method becomes an
// implementation of its own that can be registered separately.
template <const char* kName, ClassID kClass>
class KerningMethod final : public CPMUnknown<IKerningMethodProvider> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return PMString(kName); }
    ClassID GetMethodClass() const override { return kClass; }
};
// Named arrays, because a string literal cannot be used as a template argument.
constexpr char kMetricsName[] = "Metrics";
constexpr char kOpticalName[] = "Optical";

}  // namespace

// Visits the node and then its children, adding to whatever the vector already holds. A story
// shown by several frames is listed once, so that a caller deleting from the list does not meet it
// twice.
void CollectShownStories(IDataBase* db, UID node, std::vector<UID>* stories) {
    if (InterfacePtr<ITextFrameColumn> column(db, node, UseDefaultIID()); column) {
        const UID story = column->GetTextModelRef().GetUID();
        if (story != kInvalidUID && std::find(stories->begin(), stories->end(), story) == stories->end())
            stories->push_back(story);
    }
    InterfacePtr<IHierarchy> hierarchy(db, node, UseDefaultIID());
    for (int32 n = 0; hierarchy && n < hierarchy->GetChildCount(); ++n)
        CollectShownStories(db, hierarchy->GetChildUID(n), stories);
}

// Returns false before changing anything if one of the needed interfaces is missing. After that
// point it runs through to the deletion of the story.
bool DeleteStoryAndContents(IDataBase* db, UID story, int32 depth) {
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    InterfacePtr<IOwnedItemStrand> owned(db, story, UseDefaultIID());
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    if (!stories || !frames || !owned || !text)
        return false;
    // The owned objects are gathered before the first one is deleted, since clearing a table may
    // change the text being walked.
    std::vector<UID> objects;
    for (int32 i = 0; i < text->TotalLength(); ++i) {
        if (const UID uid = owned->GetOwnedUID(i); uid != kInvalidUID)
            objects.push_back(uid);
    }
    for (UID uid : objects) {
        if (InterfacePtr<ITableModel> table(db, uid, UseDefaultIID()); table) {
            table->Setup(story, 0, 0, 0, 0);  // deletes the cells' contents
            table.reset();
            db->DeleteUID(uid);
        } else if (InterfacePtr<IInlineAnchor>(db, uid, UseDefaultIID())) {
            // The depth is passed on unchanged; it is raised only when the inline item leads into
            // another story.
            DeleteInlineItem(db, uid, story, depth);
        }
    }
    // The whole story goes, so the position of a source does not matter.
    DeleteHyperlinksFrom(db, story, [](int32, int32) { return true; });
    // Takes the first frame each time, as the ones behind it move up. The loop ends only because
    // each removal lowers the count.
    while (frames->GetFrameCount() > 0)
        frames->RemoveFrame(frames->GetNthFrameUID(0));
    stories->RemoveStory(story);
    // The remaining interfaces on the story are let go before its object is deleted.
    frames.reset();
    owned.reset();
    text.reset();
    db->DeleteUID(story);
    return true;
}

bool IsEditableStretch(const ITextModel* model, int32 index, int32 length) {
    // An empty stretch passes only on an existing character, so the position just behind the text
    // is refused.
    if (index < 0 || length < 0 || index + length > model->TotalLength() || index >= model->TotalLength())
        return false;
    for (int32 n = 0; n < model->GetThreadCount(); ++n) {
        const int32 next =
            n + 1 < model->GetThreadCount() ? model->GetNthThreadStart(n + 1) : model->TotalLength();
        // The last character of a thread must stay. With threads at 0 and 10 in 15 characters,
        // these are 9 and 14: index 5 with length 4 passes, with length 5 it reaches 9 and fails.
        // A stretch can therefore never cross from one thread into the next.
        if (next - 1 >= index && next - 1 < index + length)
            return false;
    }
    return true;
}

// Does nothing while the kerning classes are unknown, so calling it too early is harmless but has
// to be repeated later.
void RegisterKerningMethods() {
    // Once each, whoever registers them first; the first query of the registries registers the
    // host's modules, these providers among them.
    if (!IsClassRegistered(kMetricsKerningBoss))
        return;
    // Removing both before adding them keeps a repeated call from listing a provider twice, and
    // puts Metrics ahead of Optical among the two.
    UnregisterServiceProvider(kKerningMethodService, kMetricsKerningBoss);
    UnregisterServiceProvider(kKerningMethodService, kOpticalKerningBoss);
    RegisterServiceProvider(kKerningMethodService, kMetricsKerningBoss);
    RegisterServiceProvider(kKerningMethodService, kOpticalKerningBoss);
}

void RegisterTextCommandClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kTextCmdDataImpl, &MakeImplementation<TextCmdData>},
        {kInsertTextCmdImpl, &MakeImplementation<InsertTextCmd>},
        {kDeleteTextCmdImpl, &MakeImplementation<DeleteTextCmd>},
        {kReplaceTextCmdImpl, &MakeImplementation<ReplaceTextCmd>},
        {kApplyTextOverridesCmdImpl, &MakeImplementation<ApplyTextOverridesCmd>},
        {kApplyTextStyleCmdImpl, &MakeImplementation<ApplyTextStyleCmd>},
        {kClearTextOverridesCmdImpl, &MakeImplementation<ClearTextOverridesCmd>},
        {kTextModelCmdsImpl, &MakeImplementation<TextModelCmds>},
        {kTextAttributeUtilsImpl, &MakeImplementation<TextAttributeUtils>},
        {kTextScannerImpl, &MakeImplementation<TextScanner>},
        {kMetricsKerningImpl, &MakeImplementation<KerningMethod<kMetricsName, kMetricsKerningBoss>>},
        {kOpticalKerningImpl, &MakeImplementation<KerningMethod<kOpticalName, kOpticalKerningBoss>>},
        {kDeleteStoryCmdImpl, &MakeImplementation<DeleteStoryCmd>},
        {kStoryCommandsImpl, &MakeImplementation<StoryCommands>},
    };
    const PMIID command{ICommand::kDefaultIID};
    const PMIID data{ITextCmdData::kDefaultIID};
    const PMIID provider{IK2ServiceProvider::kDefaultIID};
    const PMIID kerning{IKerningMethodProvider::kDefaultIID};
    // Each text command is paired with the shared data implementation, which Data() and
    // MakeTextCmd use without a null test. The story's delete command works from its item list and
    // needs none.
    static const ClassDescription kClasses[] = {
        {kInsertTextCmdBoss, ClassID{}, {{command, kInsertTextCmdImpl}, {data, kTextCmdDataImpl}}},
        {kDeleteTextCmdBoss, ClassID{}, {{command, kDeleteTextCmdImpl}, {data, kTextCmdDataImpl}}},
        {kReplaceTextCmdBoss, ClassID{}, {{command, kReplaceTextCmdImpl}, {data, kTextCmdDataImpl}}},
        {kApplyTextOverridesCmdBoss,
         ClassID{},
         {{command, kApplyTextOverridesCmdImpl}, {data, kTextCmdDataImpl}}},
        {kApplyTextStyleCmdBoss, ClassID{}, {{command, kApplyTextStyleCmdImpl}, {data, kTextCmdDataImpl}}},
        {kClearTextOverridesCmdBoss,
         ClassID{},
         {{command, kClearTextOverridesCmdImpl}, {data, kTextCmdDataImpl}}},
        {kMetricsKerningBoss, ClassID{}, {{provider, kServiceProviderImpl}, {kerning, kMetricsKerningImpl}}},
        {kOpticalKerningBoss, ClassID{}, {{provider, kServiceProviderImpl}, {kerning, kOpticalKerningImpl}}},
        {kDeleteStoryCmdBoss, ClassID{}, {{command, kDeleteStoryCmdImpl}}},
    };
    // These join the story and utility bosses instead of forming new classes, which is why the
    // factory and the scanner can reach the story through their own boss.
    static const AddIn kAddIns[] = {
        {kTextStoryBoss,
         {{PMIID{ITextModelCmds::kDefaultIID}, kTextModelCmdsImpl},
          {PMIID{ITextScanner::kDefaultIID}, kTextScannerImpl},
          {PMIID{IItemCommands::kDefaultIID}, kStoryCommandsImpl}}},
        {kUtilsBoss, {{PMIID{ITextAttributeUtils::kDefaultIID}, kTextAttributeUtilsImpl}}},
    };
    // Implementations come first, since the classes and add-ins name them by ID.
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
    // Comes last because it returns at once unless the kerning classes are registered.
    RegisterKerningMethods();
}

}  // namespace host

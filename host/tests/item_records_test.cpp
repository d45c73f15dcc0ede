/*
 * Exercises what page items, stories and tables store about themselves, and what becomes of it
 * when they are saved, copied, placed or removed. The tests build a document through the shared
 * fixture, change it with commands or direct interface calls, then query the same UIDs again to
 * see the result. Copy tests follow one pattern: fill the original with values that are easy to
 * tell apart, duplicate it, compare, change the copy and look at the original again. Where a
 * command is expected to fail, the global error code is usually set back to kSuccess before the
 * test goes on, so that the expected failure does not carry over into later calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/adornments.h"
#include "host/captions.h"
#include "host/cmd_utils.h"
#include "host/content_objects.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/graphic_attributes.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/item_copies.h"
#include "host/item_labels.h"
#include "host/label_records.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/page_items.h"
#include "host/persistence.h"
#include "host/placing.h"
#include "host/story_edit_locks.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/testing/byte_sink.h"
#include "host/testing/document_builder.h"
#include "host/text_frame_options.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/text_wrap.h"
#include "host/utils_boss.h"

namespace {

// Every byte gets the same value, so one byte is enough to tell two records apart: Record(3) and
// Record(4) differ at each position.
LabelRecord Record(uint8 fill) {
    LabelRecord record;
    record.bytes.fill(fill);
    return record;
}

// The bytes a document stores for the object's implementation behind `iid`.
std::string StoredBytes(IDataBase* db, UID uid, PMIID iid) {
    // Both interfaces come from the same object: one translates the interface ID into an
    // implementation ID, the other writes just that implementation. Two objects can thus be
    // compared one implementation at a time, without their other data getting in the way.
    InterfacePtr<IImplementationIDs> ids(db, uid, UseDefaultIID());
    InterfacePtr<IPMPersist> persist(db, uid, UseDefaultIID());
    // Declared before the stream that writes into it, so it is destroyed after the stream.
    host::testing::ByteSink sink;
    std::unique_ptr<IPMStream> out = StreamUtil::CreateMemoryStreamWrite(&sink);
    EXPECT_TRUE(persist->WriteImplementation(out.get(), ids->GetImplementationID(iid)));
    return sink.bytes;
}

// Makes a free-standing attribute object that carries the record, in the form an AttributeBossList
// accepts.
InterfacePtr<IPMUnknown> LabelAttribute(const LabelRecord& record) {
    // The cast is valid because the interface asked for is ITextAttrLabel's own default IID; the
    // two must be changed together.
    InterfacePtr<ITextAttrLabel> label(static_cast<ITextAttrLabel*>(
        CreateObject(host::kCellAttrLabelBoss, PMIID{ITextAttrLabel::kDefaultIID})));
    label->Set(record);
    // forget() gives up the reference without releasing it, so the returned pointer takes it over
    // and the object outlives the local one.
    return InterfacePtr<IPMUnknown>(label.forget());
}

// GoogleTest constructs a new fixture for each test, so UIDs and changes from one test are not
// seen by another.
class ItemRecords : public ::testing::Test {
protected:
    host::testing::DocumentBuilder doc;
    // Initialised from doc, so it has to stay declared after it; members are initialised in
    // declaration order.
    IDataBase* db = doc.GetDataBase();

    // A content object of kind 0 holding the text, made by its command.
    UID NewContentObject(std::u16string_view text) {
        // The item list serves in both directions: it goes in holding the document's root and
        // comes back with the new object first. The text is set on the command itself before
        // processing.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kNewContentKind0CmdBoss));
        cmd->SetItemList(UIDList(db, db->GetRootUID()));
        InterfacePtr<IContentKind0>(cmd.get(), UseDefaultIID())
            ->SetText(0, PMString(text.data(), static_cast<int32>(text.size())));
        // ASSERT_EQ cannot be used in a method that returns a value, so a failure is recorded here
        // and execution still goes on to read the list.
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
        return cmd->GetItemList().At(0);
    }
};

TEST_F(ItemRecords, CellAttributesAreReadOverAreasAndRefusedOutsideTheTable) {
    const UID table = doc.AddTable(doc.AddStory(u""), 0, 2, 2);
    InterfacePtr<ITableCommands> commands(db, table, UseDefaultIID());
    InterfacePtr<IRowAttributes> cells(db, table, UseDefaultIID());
    AttributeBossList attributes;
    attributes.ApplyAttribute(LabelAttribute(Record(3)).get());
    // Areas are written as top, left, bottom, right with the last two exclusive: {0, 0, 1, 2} is
    // both cells of the first row in this table of two rows and two columns.
    ASSERT_EQ(commands->ApplyCellOverrides({0, 0, 1, 2}, attributes), kSuccess);

    // Gives the first byte of the label shared by the whole area, or -1 when the query returns no
    // attribute. A byte lies between 0 and 255, so -1 cannot be mistaken for a stored value.
    auto read = [&](const GridArea& area) {
        InterfacePtr<ITextAttrLabel> label(static_cast<ITextAttrLabel*>(
            cells->QueryCellAttribute(area, host::kCellAttrLabelBoss, PMIID{ITextAttrLabel::kDefaultIID})));
        return label ? static_cast<int>(label->Get().bytes[0]) : -1;
    };
    EXPECT_EQ(read({0, 0, 1, 2}), 3);
    EXPECT_EQ(read({0, 1, 1, 2}), 3);
    EXPECT_EQ(read({0, 0, 2, 2}), -1);  // the second row holds none
    // The list already holds a label attribute with 3. The later one takes effect, as the read of
    // the second row returns 4.
    attributes.ApplyAttribute(LabelAttribute(Record(4)).get());
    ASSERT_EQ(commands->ApplyCellOverrides({1, 0, 2, 2}, attributes), kSuccess);
    EXPECT_EQ(read({0, 0, 2, 2}), -1);  // the rows differ
    EXPECT_EQ(read({1, 0, 2, 1}), 4);
    // Bottom 3 reaches past the last row, so the override is refused; reading the same area
    // further down gives no attribute instead of a partial answer.
    EXPECT_EQ(commands->ApplyCellOverrides({0, 0, 3, 2}, attributes), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(read({0, 0, 3, 2}), -1);

    // Item labels and cell attributes are saved with the document.
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    InterfacePtr<ICommand> set(CmdUtils::CreateCommand(host::kSetItemLabelCmdBoss));
    InterfacePtr<ITextAttrLabel>(set.get(), UseDefaultIID())->Set(Record(9));
    set->SetItemList(UIDList(db, frame));
    ASSERT_EQ(CmdUtils::ProcessCommand(set.get()), kSuccess);
    // Round trip through bytes: UIDs survive it, which is why frame and table can be looked up in
    // the copy with the values from the original database.
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    ErrorCode error = kSuccess;
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(InterfacePtr<ITextAttrLabel>(copy.get(), frame, UseDefaultIID())->Get().bytes, Record(9).bytes);
    InterfacePtr<IRowAttributes> copiedCells(copy.get(), table, UseDefaultIID());
    InterfacePtr<ITextAttrLabel> copied(static_cast<ITextAttrLabel*>(copiedCells->QueryCellAttribute(
        {1, 0, 2, 2}, host::kCellAttrLabelBoss, PMIID{ITextAttrLabel::kDefaultIID})));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->Get().bytes, Record(4).bytes);
}

TEST_F(ItemRecords, SettingALabelIsRefusedWholeForAnObjectWithoutOne) {
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    InterfacePtr<ICommand> set(CmdUtils::CreateCommand(host::kSetItemLabelCmdBoss));
    InterfacePtr<ITextAttrLabel>(set.get(), UseDefaultIID())->Set(Record(1));
    // The frame, which can hold a label, comes before the story, which cannot. Had the command set
    // labels as it went along, the frame would have been changed before the failure; its label
    // must still equal a default record.
    UIDList items(db, frame);
    items.Append(doc.AddStory(u"x"));
    set->SetItemList(items);
    EXPECT_EQ(CmdUtils::ProcessCommand(set.get()), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(InterfacePtr<ITextAttrLabel>(db, frame, UseDefaultIID())->Get().bytes, LabelRecord().bytes);
}

TEST_F(ItemRecords, ContentObjectsGoIntoEmptyFramesOrReplaceTheirObject) {
    InterfacePtr<IImportUtils> placing = UtilsBoss::QueryUtils<IImportUtils>();
    const UID frame = doc.AddGraphicFrame({0, 0, 40, 40});
    const UID first = NewContentObject(u"one");
    UIDList placed;
    // Placing into an empty frame creates a new item under it. That item, not the content object,
    // is what the placed list reports, and it refers to the content object by UID.
    ASSERT_EQ(placing->PlaceItem(db, frame, first, kPlacedContentObject, &placed), kSuccess);
    const UID item = placed.At(0);
    InterfacePtr<IHierarchy> hierarchy(db, frame, UseDefaultIID());
    EXPECT_EQ(hierarchy->GetChildUID(0), item);
    EXPECT_EQ(InterfacePtr<IContentObjectRef>(db, item, UseDefaultIID())->GetContentObjectUID(), first);

    const UID second = NewContentObject(u"two");
    // The target is now the item inside the frame, not the frame. The item keeps its UID and its
    // place in the hierarchy, and only its reference moves from first to second; the replaced
    // object stays valid in the database.
    ASSERT_EQ(placing->PlaceItem(db, item, second, kPlacedContentObject, &placed), kSuccess);
    EXPECT_EQ(placed.At(0), item);
    EXPECT_EQ(InterfacePtr<IContentObjectRef>(db, item, UseDefaultIID())->GetContentObjectUID(), second);
    EXPECT_TRUE(db->IsValidUID(first));
    EXPECT_EQ(InterfacePtr<IContentKind0>(db, second, UseDefaultIID())->GetText(0), PMString(u"two", 3));

    // A full frame, a picture or something that is no content object is refused.
    EXPECT_EQ(placing->PlaceItem(db, frame, second, kPlacedContentObject, nullptr), kFailure);
    const UID picture = doc.AddGraphicFrame({50, 0, 90, 40}, true);
    // The image sits under its frame just as the placed item does, but it refers to no content
    // object, so there is nothing to replace and the call fails.
    const UID image = InterfacePtr<IHierarchy>(db, picture, UseDefaultIID())->GetChildUID(0);
    EXPECT_EQ(placing->PlaceItem(db, image, second, kPlacedContentObject, nullptr), kFailure);
    // Here the target is a fresh empty frame, so the refusal can only come from the source: an
    // ordinary frame's UID is passed as the content object.
    EXPECT_EQ(
        placing->PlaceItem(db, doc.AddGraphicFrame({0, 50, 40, 90}), frame, kPlacedContentObject, nullptr),
        kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    // The command needs the document's root as its item list.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kNewContentKind4CmdBoss));
    cmd->SetItemList(UIDList(db, frame));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(ItemRecords, CopiesKeptApartAndReleasedFromBeingInline) {
    const UID story = doc.AddStory(u"ab");
    doc.AddTextFrame(story, {0, 0, 200, 200});
    const UID frame = doc.AddInlineFrame(story, 1, 20, 20);
    InterfacePtr<IInlineItemUtils> inlineUtils = UtilsBoss::QueryUtils<IInlineItemUtils>();
    // While the frame is anchored in the story's text it cannot be released, and asking for it
    // anyway reports kFailure.
    EXPECT_FALSE(inlineUtils->IsReleasable(UIDRef(db, frame)));
    EXPECT_EQ(inlineUtils->ReleaseInline(UIDRef(db, frame)), kFailure);

    // Runs the copy command and returns its item list, which holds the copies after success.
    // Failure yields an empty list, and the error code is cleared on both paths so that calls can
    // follow one another.
    auto copyApart = [&](const UIDList& items, IDataBase* target) {
        InterfacePtr<ICommand> copy(CmdUtils::CreateCommand(host::kCopyItemsApartCmdBoss));
        InterfacePtr<IItemCopyCmdData>(copy.get(), UseDefaultIID())->Set(items, target);
        const ErrorCode status = CmdUtils::ProcessCommand(copy.get());
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return status == kSuccess ? copy->GetItemList() : UIDList();
    };
    const UIDList copies = copyApart(UIDList(db, frame), db);
    ASSERT_EQ(copies.Length(), 1);
    const UIDRef copy = copies.GetRef(0);
    // The copy hangs under no parent, unlike the frame it was taken from. This is the state in
    // which an inline item can be released; releasing clears its inline flag, so it cannot be
    // released a second time.
    EXPECT_EQ(InterfacePtr<IHierarchy>(copy, UseDefaultIID())->GetParentUID(), kInvalidUID);
    EXPECT_TRUE(inlineUtils->IsReleasable(copy));
    EXPECT_EQ(inlineUtils->ReleaseInline(copy), kSuccess);
    EXPECT_FALSE(InterfacePtr<IItemFlags>(copy, UseDefaultIID())->Has(IItemFlags::kInline));
    EXPECT_FALSE(inlineUtils->IsReleasable(copy));

    host::testing::DocumentBuilder other;
    // Three refusals: a target that is another document's database, a page instead of a page item,
    // and an empty list.
    EXPECT_TRUE(copyApart(UIDList(db, frame), other.GetDataBase()).IsEmpty());
    EXPECT_TRUE(copyApart(UIDList(db, doc.GetPage(0)), db).IsEmpty());
    EXPECT_TRUE(copyApart(UIDList(db), db).IsEmpty());
}

// A copy takes every datum of the original's implementations, and each copied implementation
// answers for the copy: changing the copy leaves the original as it was.
TEST_F(ItemRecords, CopiesTakeEveryDatumAndAnswerForThemselves) {
    const UID frame = doc.AddGraphicFrame({0, 0, 40, 30}, true);
    InterfacePtr<ILabelText>(db, frame, UseDefaultIID())->SetLabel(PMString(u"price tag", 9));
    InterfacePtr<ICaption>(db, frame, UseDefaultIID())->SetCaption(PMString(u"A caption", 9));
    InterfacePtr<ITextAttrLabel>(db, frame, UseDefaultIID())->Set(Record(7));
    // Only these three fields are set, each to a value the copy is checked for below, so a field
    // dropped in copying shows up.
    StandOff wrap;
    wrap.mode = 1;
    wrap.margins[2] = 4.5;
    wrap.uniform = kFalse;
    InterfacePtr<IStandOffData>(db, frame, UseDefaultIID())->Set(wrap);
    InterfacePtr<IGraphicAttributeUtils> graphics = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
    InterfacePtr<IGraphicAttribute> weight(graphics->CreateRealAttribute(host::kStrokeWeightAttr, 2.25));
    InterfacePtr<IGraphicAttributes>(db, frame, UseDefaultIID())->SetAttribute(weight.get(), kTrue);
    InterfacePtr<IPageItemAdornmentList>(db, frame, UseDefaultIID())->Add(ClassID{0x7A0402});
    // The flag is set by hand on a frame that is in no text, to show that duplication carries
    // flags over as they are.
    InterfacePtr<IItemFlags>(db, frame, UseDefaultIID())->Set(IItemFlags::kInline, kTrue);

    // The result is a separate object with its own UID; kInvalidUID signals failure, and the
    // lookups below would have nothing to work on.
    const UID copy = host::DuplicateDetachedNode(db, frame);
    ASSERT_NE(copy, kInvalidUID);
    InterfacePtr<ILabelText> label(db, copy, UseDefaultIID());
    EXPECT_EQ(label->GetLabel(), PMString(u"price tag", 9));
    // Equal text alone would not show that the implementation belongs to the copy. Asking it for
    // its own UID does: it must name the copy, not the frame.
    EXPECT_EQ(host::GetUIDRef(label.get()).GetUID(), copy);
    EXPECT_EQ(InterfacePtr<ICaption>(db, copy, UseDefaultIID())->GetCaption(), PMString(u"A caption", 9));
    InterfacePtr<ITextAttrLabel> record(db, copy, UseDefaultIID());
    EXPECT_EQ(record->Get().bytes, Record(7).bytes);
    const StandOff copiedWrap = InterfacePtr<IStandOffData>(db, copy, UseDefaultIID())->Get();
    EXPECT_EQ(copiedWrap.mode, 1);
    EXPECT_EQ(copiedWrap.margins[2], 4.5);
    EXPECT_FALSE(copiedWrap.uniform);
    // Starts at 0 so that 2.25 can only have come from the copied attribute.
    PMReal copiedWeight = 0;
    InterfacePtr<IGraphicAttributes> attributes(db, copy, UseDefaultIID());
    EXPECT_TRUE(graphics->GetReal(attributes.get(), host::kStrokeWeightAttr, &copiedWeight));
    EXPECT_EQ(copiedWeight, 2.25);
    EXPECT_TRUE(
        InterfacePtr<IPageItemAdornmentList>(db, copy, UseDefaultIID())->Contains(ClassID{0x7A0402}, 1));
    EXPECT_TRUE(InterfacePtr<IItemFlags>(db, copy, UseDefaultIID())->Has(IItemFlags::kInline));
    // The picture under the frame is copied with it.
    InterfacePtr<IHierarchy> copied(db, copy, UseDefaultIID());
    ASSERT_EQ(copied->GetChildCount(), 1);
    EXPECT_NE(copied->GetChildUID(0), InterfacePtr<IHierarchy>(db, frame, UseDefaultIID())->GetChildUID(0));

    // A record that is all zeros is not held, in the copy either.
    record->Set(LabelRecord{});
    label->SetLabel(PMString(u"other", 5));
    EXPECT_EQ(InterfacePtr<ITextAttrLabel>(db, frame, UseDefaultIID())->Get().bytes, Record(7).bytes);
    EXPECT_EQ(InterfacePtr<ILabelText>(db, frame, UseDefaultIID())->GetLabel(), PMString(u"price tag", 9));
    const UID second = host::DuplicateDetachedNode(db, copy);
    EXPECT_EQ(InterfacePtr<ITextAttrLabel>(db, second, UseDefaultIID())->Get().bytes, LabelRecord{}.bytes);
    EXPECT_EQ(InterfacePtr<ILabelText>(db, second, UseDefaultIID())->GetLabel(), PMString(u"other", 5));
}

// A copied text frame takes its columns and options, and a copy of its story with the story's
// tables and inline frames: every copied implementation holds the original's data and answers
// for the copy, and changing a copy leaves its original as it was. Undone, the copy leaves the
// document's bytes as they were.
TEST_F(ItemRecords, CopiedTextFramesTakeTheirStoryTablesAndInlineFrames) {
    const UID story = doc.AddStory(u"ab");
    const UID frame = doc.AddTextFrame(story, {0, 0, 300, 200}, 0, 2, 7.5);
    // Inserting the inline frame at 0 moves "ab" one position on, so the table added at 2 lands
    // between the two letters. The copied story is searched at the same positions, 0 and 2,
    // further down.
    const UID inlineFrame = doc.AddInlineFrame(story, 0, 20, 10);
    const UID table = doc.AddTable(story, 2, 2, 3, 1);
    const UID columns = InterfacePtr<IGraphicFrameData>(db, frame, UseDefaultIID())->GetTextFrameUID();
    InterfacePtr<ITextInset>(db, columns, UseDefaultIID())->SetInset({1, 2, 3, 4});
    TextOptions options;
    options.optionA = 5;
    options.optionC = 2;
    options.optionE = 3;
    InterfacePtr<ITextOptionsData>(db, columns, UseDefaultIID())->Set(options);
    InterfacePtr<IStoryEditLocks>(db, story, UseDefaultIID())->SetInsertLocked(kTrue);
    InterfacePtr<ITableModel>(db, table, UseDefaultIID())->SetRowAttributeList(1, {{ClassID{0x7A0501}, 2.5}});
    InterfacePtr<ICellAttributes>(db, table, UseDefaultIID())->SetAttribute(1, ClassID{0x7A0502}, "cell");
    // The anchoring data belongs to the inline frame's parent in the hierarchy, not to the frame
    // itself, so the holder is looked up first.
    const UID holder = InterfacePtr<IHierarchy>(db, inlineFrame, UseDefaultIID())->GetParentUID();
    InterfacePtr<IAnchoredObjectData> anchored(db, holder, UseDefaultIID());
    anchored->SetPosition(1);
    anchored->SetXOffset(3.5);
    anchored->SetOption2(kTrue);

    auto state = [this] {
        // Without the next UID (which never goes back) and the checksum.
        std::vector<uint8> bytes = host::WriteDocumentBytes(db);
        // Bytes 16 to 19 hold the next UID and the last four the checksum. An aborted copy has
        // already used up UIDs, so leaving either in would make the two states differ although the
        // contents agree.
        std::fill(bytes.begin() + 16, bytes.begin() + 20, 0);
        bytes.resize(bytes.size() - 4);
        return bytes;
    };
    const std::vector<uint8> before = state();
    // The copy is made inside an abortable sequence and rolled back, so all it added, the story,
    // table and inline frame included, has to be gone for the bytes to match.
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_NE(host::DuplicateDetachedNode(db, frame), kInvalidUID);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(state(), before);

    const UID copy = host::DuplicateDetachedNode(db, frame);
    ASSERT_NE(copy, kInvalidUID);
    const UID copiedColumns = InterfacePtr<IGraphicFrameData>(db, copy, UseDefaultIID())->GetTextFrameUID();
    InterfacePtr<IHierarchy> copiedColumnList(db, copiedColumns, UseDefaultIID());
    ASSERT_EQ(copiedColumnList->GetChildCount(), 2);
    InterfacePtr<ITextFrameColumn> copiedColumn(db, copiedColumnList->GetChildUID(0), UseDefaultIID());
    // The copied story is reached from the copied frame through its first column. It must differ
    // from the original story, or the later changes would be made to the original's own text.
    const UID copiedStory = copiedColumn->GetTextModelRef().GetUID();
    ASSERT_NE(copiedStory, story);
    InterfacePtr<IOwnedItemStrand> owned(db, copiedStory, UseDefaultIID());
    const UID copiedHolder = owned->GetOwnedUID(0);
    const UID copiedTable = owned->GetOwnedUID(2);

    // One original and copy pair, with the interfaces whose stored bytes are compared.
    struct Kind {
        const char* name;
        UID original, copy;
        std::vector<PMIID> interfaces;
    };
    // Only implementations whose bytes should match exactly belong here. References to the story
    // must differ in the copy, so they are checked separately after the loop, as are the table's
    // rows.
    const Kind kinds[] = {
        {"text frame",
         columns,
         copiedColumns,
         {PMIID{IMultiColumnTextFrame::kDefaultIID}, PMIID{ITextInset::kDefaultIID},
          PMIID{ITextOptionsData::kDefaultIID}}},
        {"story", story, copiedStory, {PMIID{IStoryEditLocks::kDefaultIID}}},
        {"table", table, copiedTable, {PMIID{ICellAttributes::kDefaultIID}}},
        {"inline holder", holder, copiedHolder, {PMIID{IAnchoredObjectData::kDefaultIID}}},
    };
    std::vector<std::string> originals;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_NE(kind.copy, kInvalidUID);
        EXPECT_NE(kind.copy, kind.original);
        for (PMIID iid : kind.interfaces) {
            // The bytes are kept in the order of kinds and their interfaces, six entries in all.
            // The closing loop walks the same order with an iterator, so both loops have to change
            // together.
            originals.push_back(StoredBytes(db, kind.original, iid));
            EXPECT_EQ(StoredBytes(db, kind.copy, iid), originals.back()) << static_cast<uint32>(iid);
            InterfacePtr<IPMUnknown> copied(db, kind.copy, iid);
            EXPECT_EQ(host::GetUIDRef(copied.get()).GetUID(), kind.copy) << static_cast<uint32>(iid);
        }
    }
    // What names the story names the copied story; the table keeps its rows.
    EXPECT_EQ(InterfacePtr<IInlineAnchor>(db, copiedHolder, UseDefaultIID())->GetTextModelUID(), copiedStory);
    InterfacePtr<ITableModel> copiedModel(db, copiedTable, UseDefaultIID());
    EXPECT_EQ(copiedModel->GetTextModelRef().GetUID(), copiedStory);
    EXPECT_EQ(copiedModel->GetRowCount(), 2);
    EXPECT_EQ(copiedModel->GetHeaderRowCount(), 1);
    EXPECT_EQ(copiedModel->GetRowAttributeList(1), (RowAttributeList{{ClassID{0x7A0501}, 2.5}}));

    // Each implementation listed in kinds is now changed on the copy, and the row attributes as
    // well. An interface added to the list needs a change here too, otherwise the closing
    // comparison proves nothing for it.
    InterfacePtr<IMultiColumnTextFrame>(db, copiedColumns, UseDefaultIID())->SetColumns(3, 1);
    InterfacePtr<ITextInset>(db, copiedColumns, UseDefaultIID())->SetInset({});
    InterfacePtr<ITextOptionsData>(db, copiedColumns, UseDefaultIID())->Set({});
    InterfacePtr<IStoryEditLocks>(db, copiedStory, UseDefaultIID())->SetInsertLocked(kFalse);
    InterfacePtr<ICellAttributes>(db, copiedTable, UseDefaultIID())->SetAttribute(1, ClassID{0x7A0502}, "x");
    copiedModel->SetRowAttributeList(1, {});
    InterfacePtr<IAnchoredObjectData>(db, copiedHolder, UseDefaultIID())->SetXOffset(0);
    auto original = originals.begin();
    for (const Kind& kind : kinds) {
        for (PMIID iid : kind.interfaces)
            EXPECT_EQ(StoredBytes(db, kind.original, iid), *original++)
                << kind.name << " " << static_cast<uint32>(iid);
    }
    EXPECT_EQ(InterfacePtr<ITableModel>(db, table, UseDefaultIID())->GetRowAttributeList(1).size(), 1u);
}

TEST_F(ItemRecords, RemovingAPageItemHyperlinkKeepsOneThatAnotherItemShares) {
    InterfacePtr<IHyperlinkUtils> links = UtilsBoss::QueryUtils<IHyperlinkUtils>();
    // Gives the item a source, makes a URL destination and joins the two in a hyperlink. Returns
    // the source's UID and passes the hyperlink's out through the pointer.
    auto linked = [&](UID item, UID* hyperlink) {
        UIDRef source;
        UID destination = kInvalidUID;
        EXPECT_EQ(links->NewPageItemSource(db, item, &source, PMString(), kFalse), kSuccess);
        EXPECT_EQ(
            links->NewURLDestination(db, PMString(u"http://a.test", 13), &destination, PMString(), kFalse, 0),
            kSuccess);
        EXPECT_EQ(links->CreateHyperlink(db, source.GetUID(), db, destination, 0, PMString(), kTrue, 0,
                                         kFalse, 1, kInvalidUID, 0, 0, PMString(), hyperlink),
                  kSuccess);
        return source.GetUID();
    };
    UID hyperlink = kInvalidUID;
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    const UID source = linked(frame, &hyperlink);
    // Duplicating the frame copies its reference to the source, not the source itself, so two
    // items now share one hyperlink.
    const UID copy = host::DuplicateDetachedNode(db, frame);
    ASSERT_EQ(InterfacePtr<IPageItemHyperlinkSource>(db, copy, UseDefaultIID())->GetSourceUID(), source);

    // Removal from the copy only detaches that item, because the frame still uses the source. The
    // copy then has no hyperlink left, so a second removal fails.
    EXPECT_EQ(links->RemovePageItemHyperlink(UIDRef(db, copy)), kSuccess);
    EXPECT_TRUE(db->IsValidUID(hyperlink));
    EXPECT_EQ(links->RemovePageItemHyperlink(UIDRef(db, copy)), kFailure);
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    // Counted while the frame still holds the hyperlink. Removing it from this last user deletes
    // both hyperlink and source, and the table shrinks by exactly one.
    const int32 count = table->GetHyperlinkCount();
    EXPECT_EQ(links->RemovePageItemHyperlink(UIDRef(db, frame)), kSuccess);
    EXPECT_FALSE(db->IsValidUID(hyperlink));
    EXPECT_FALSE(db->IsValidUID(source));
    EXPECT_EQ(table->GetHyperlinkCount(), count - 1);
}

TEST_F(ItemRecords, ScratchStoriesAndTextOnAPath) {
    InterfacePtr<ITextUtils> text = UtilsBoss::QueryUtils<ITextUtils>();
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    const int32 count = stories->GetStoryCount();
    const UID scratch = text->CreateScratchStory(db);
    EXPECT_EQ(stories->GetStoryCount(), count + 1);
    // A new story has length 1, not 0, even though no text was put in. It is also listed among the
    // document's stories like others.
    EXPECT_EQ(InterfacePtr<ITextModel>(db, scratch, UseDefaultIID())->TotalLength(), 1);
    EXPECT_EQ(text->CreateScratchStory(nullptr), kInvalidUID);

    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    // Without text on its path the frame does not offer this interface at all, so the pointer is
    // null. It has to be queried again after the path is added.
    EXPECT_FALSE(InterfacePtr<ITextOnPath>(db, frame, UseDefaultIID()));
    const UID path = doc.AddTextOnPath(frame, doc.AddStory(u"path"));
    InterfacePtr<ITextOnPath> onPath(db, frame, UseDefaultIID());
    ASSERT_TRUE(onPath);
    EXPECT_EQ(onPath->GetAssociatedItemUID(), path);
    // The query returns the text frame object itself; it must be the same one that the path item
    // names through its graphic frame data.
    InterfacePtr<IPMUnknown> textFrame(onPath->QueryTextFrame());
    EXPECT_EQ(host::GetUIDRef(textFrame.get()).GetUID(),
              InterfacePtr<IGraphicFrameData>(db, path, UseDefaultIID())->GetTextFrameUID());
}

}  // namespace

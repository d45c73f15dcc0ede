/*
 * Tests text threads and what travels with them in a document built in memory: what frames and
 * table cells report of the text they show, how a command moves one story's text into another, and
 * how labels, file records and cell content fare in saving, copying and deletion. Both fixtures
 * work on one DocumentBuilder and its database, new for each test, and name objects by UID.
 * Positions count a story's closing CR, and an anchor or a table adds a character of its own,
 * which shifts the positions after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/document_file.h"
#include "host/document_file_record.h"
#include "host/error_utils.h"
#include "host/hyperlinks.h"
#include "host/item_labels.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/tables.h"
#include "host/testing/document_builder.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

// The helpers take UIDs of this database. Apart from Children, which gives an empty list for an
// object without a hierarchy, they use the interface untested, so the UID must be of the right
// kind.
struct FrameThreadFixture : ::testing::Test {
    host::testing::DocumentBuilder doc;
    // Initialised from doc, so it has to stay declared after it.
    IDataBase* db = doc.GetDataBase();

    // Steps from the graphic frame in the layout to the text frame it holds. The returned
    // InterfacePtr takes over the reference from the Query call.
    InterfacePtr<IMultiColumnTextFrame> TextFrameOf(UID frame) const {
        InterfacePtr<IGraphicFrameData> data(db, frame, UseDefaultIID());
        return InterfacePtr<IMultiColumnTextFrame>(
            static_cast<IMultiColumnTextFrame*>(data->QueryTextFrame()));
    }
    // The length takes in the closing CR, so a story added as "x" reads as "x\r".
    std::u16string Text(UID story) const {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        return model->GetText(0, model->TotalLength());
    }
    std::vector<UID> Children(UID uid) const {
        InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
        std::vector<UID> children;
        for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
            children.push_back(hierarchy->GetChildUID(i));
        return children;
    }
};

TEST_F(FrameThreadFixture, ATextFrameTellsOfItsThread) {
    // 30 letters at 6 pt in frames 60 pt wide and one line high.
    const UID story = doc.AddStory(std::u16string(35, u'a'));
    // Two columns of 60 pt leave 12 pt between them. They take letters 0 to 19, the last frame
    // takes 20 to 29, and five letters and the closing CR are left over.
    const UID twoColumns = doc.AddTextFrame(story, {0, 0, 132, 15}, 0, 2);
    const UID last = doc.AddTextFrame(story, {0, 100, 60, 115});
    InterfacePtr<IMultiColumnTextFrame> first = TextFrameOf(twoColumns);
    InterfacePtr<IMultiColumnTextFrame> second = TextFrameOf(last);
    InterfacePtr<IFrameList> frames(first->QueryFrameList());
    ASSERT_TRUE(frames);
    // The list counts columns, not frames: two for the first frame and one for the second, so
    // index 2 is the last frame's column.
    EXPECT_EQ(frames->GetFrameCount(), 3);
    EXPECT_EQ(first->GetNextColumnUID(), frames->GetNthFrameUID(2));
    EXPECT_EQ(second->GetNextColumnUID(), kInvalidUID);
    EXPECT_FALSE(first->IsSingleFrameThread());
    // The first frame's text runs on into the next frame, so the overset is reported at the end of
    // the thread.
    EXPECT_FALSE(first->IsOverset());
    EXPECT_TRUE(second->IsOverset());
    EXPECT_EQ(second->TextStart(), 20);

    // The text utility turns a column into its frame.
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    InterfacePtr<ITextFrameColumn> column(db, frames->GetNthFrameUID(2), UseDefaultIID());
    EXPECT_EQ(utils->GetColumnFrameRef(column.get()), UIDRef(db, last));
    EXPECT_EQ(utils->GetColumnFrameRef(nullptr), kInvalidUIDRef);

    const UID alone = doc.AddTextFrame(doc.AddStory(u"x"), {0, 200, 60, 260});
    EXPECT_TRUE(TextFrameOf(alone)->IsSingleFrameThread());

    // The text model's frame list and damage.
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    EXPECT_EQ(InterfacePtr<IFrameList>(model->QueryFrameList(0)).get(), frames.get());
    model->DamageRange(0, 5);
    EXPECT_TRUE(frames->IsDamaged());
    // The damaged range lies in the first frame, yet recomposing through the second clears it: the
    // damage is kept for the thread's whole list.
    second->Recompose();
    EXPECT_FALSE(frames->IsDamaged());
    model->DamageRange(100, 5);  // outside the text
    EXPECT_FALSE(frames->IsDamaged());
}

TEST_F(FrameThreadFixture, ACellsContainerSaysHowMuchOfItsThreadIsShown) {
    const UID story = doc.AddStory(u"ab");
    const UID frame = doc.AddTextFrame(story, {0, 0, 200, 200});
    const UID table = doc.AddTable(story, 1, 2, 1);
    doc.SetCellText(table, 1, 0, u"cell");
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    InterfacePtr<ITableText> cells(db, table, UseDefaultIID());
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    // Goes from the cell to its text container, then to the thread layout on the same object,
    // which measures against the story's frame list.
    const auto shown = [&](GridID cell) {
        InterfacePtr<ITextContainer> text(cells->QueryCellText(cell));
        InterfacePtr<IThreadLayout> span(text.get(), UseDefaultIID());
        return span->GetShownSpan(frames.get());
    };
    const GridID cell = model->GetGridID({1, 0});
    EXPECT_EQ(shown(cell), 0);
    // Shows row 1 and not row 0. The cell in row 1 then counts 5, "cell" and its closing CR.
    doc.ShowTableRows(table, frame, 1, 2);
    EXPECT_EQ(shown(cell), 5);
    EXPECT_EQ(shown(model->GetGridID({0, 0})), 0);
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    InterfacePtr<ITextContainer> main(text->QueryTextContainer(0, 0, 0));
    InterfacePtr<IThreadLayout> mainSpan(main.get(), UseDefaultIID());
    // The main thread is "a", the table's character, "b" and the closing CR; the cell's text is
    // not counted in it.
    EXPECT_EQ(mainSpan->GetShownSpan(frames.get()), 4);
    EXPECT_EQ(mainSpan->GetShownSpan(nullptr), 0);
}

struct MoveFixture : FrameThreadFixture {
    UID source = doc.AddStory(u"new\rtext");
    UID target = doc.AddStory(u"0123456789");

    // Replaces the target's characters from start up to, but not including, end with the source's
    // text. With start equal to end it inserts.
    ErrorCode Move(int32 start, int32 end) {
        InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
        InterfacePtr<ICommand> cmd(
            utils->CreateMoveStoryTextCmd(UIDRef(db, source), UIDRef(db, target), RangeData{start, end}, 0));
        const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
        // Put back after the result is kept, so that a refused move does not affect the next
        // command of the same test.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return result;
    }
    static AttributeBossList PointSize(PMReal points) {
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            CreateObject(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
        size->Set(points);
        AttributeBossList list;
        list.ApplyAttribute(size.get());
        return list;
    }
    InterfacePtr<IAttributeStrand> Strand(UID story, ClassID cls) const {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(cls, PMIID{IAttributeStrand::kDefaultIID})));
    }
};

TEST_F(MoveFixture, TheSourcesTextReplacesTheRangeWithItsAttributes) {
    // The source's "text" is 20 pt; the target's "1" holds an override that the move replaces.
    InterfacePtr<IAttributeStrand> sourceChars = Strand(source, host::kCharAttrStrandBoss);
    const AttributeBossList big = PointSize(20);
    // In "new\rtext" the word "text" starts at 4 and has 4 characters. "new" gets a style instead,
    // so that the two kinds of formatting can be told apart after the move.
    sourceChars->ApplyOverrides(4, 4, big);
    const AttributeBossList huge = PointSize(30);
    Strand(target, host::kCharAttrStrandBoss)->ApplyOverrides(1, 1, huge);
    sourceChars->ApplyStyle(0, 3, 77);

    // Takes out "12" and puts in the source's 8 characters without its closing CR: "new" lands at
    // 1 to 3, the inner CR at 4 and "text" at 5 to 8.
    ASSERT_EQ(Move(1, 3), kSuccess);
    EXPECT_EQ(Text(target), u"0new\rtext3456789\r");
    EXPECT_EQ(Text(source), u"\r");
    InterfacePtr<IAttributeStrand> chars = Strand(target, host::kCharAttrStrandBoss);
    int32 count = 0;
    int32 start = 0;
    // The override on "1" went with that character. The count checked below comes from this call,
    // since GetStyleUID gets a null for it; it is 3 because the run ends with the style, although
    // the CR after it has no overrides either.
    EXPECT_EQ(chars->GetLocalOverrides(1, &count, &start)->CountBossesWithData(), 0);
    EXPECT_EQ(chars->GetStyleUID(1, nullptr), 77u);
    EXPECT_EQ(count, 3);
    const AttributeBossList* moved = chars->GetLocalOverrides(5, &count, &start);
    EXPECT_EQ(moved->CountBossesWithData(), 1);
    EXPECT_TRUE(moved->IsEqual(&big, nullptr));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(count, 4);
    // Position 9 is the target's own "3", which must not take on the 20 pt of the text before it.
    EXPECT_EQ(chars->GetLocalOverrides(9, nullptr, nullptr)->CountBossesWithData(), 0);
}

TEST_F(MoveFixture, AMoveRefusesRangesItCannotReplace) {
    const std::u16string before = Text(target);
    // With its CR the target has 11 characters, so 10 is the highest end a move can replace.
    EXPECT_EQ(Move(5, 11), kFailure);  // takes the closing CR
    EXPECT_EQ(Move(-1, 2), kFailure);
    EXPECT_EQ(Move(4, 2), kFailure);
    EXPECT_EQ(Text(target), before);
    InterfacePtr<ITextUtils> utils = UtilsBoss::QueryUtils<ITextUtils>();
    // A story cannot be moved into itself, not even into an empty range. Move has its two stories
    // fixed, so the command is created directly here.
    InterfacePtr<ICommand> self(
        utils->CreateMoveStoryTextCmd(UIDRef(db, target), UIDRef(db, target), RangeData{0, 0}, 0));
    EXPECT_EQ(CmdUtils::ProcessCommand(self.get()), kFailure);
}

// Text anchors and hyperlink sources go with the text they stand in, in the main thread and in
// the cells of a table; a hyperlink from elsewhere still leads to the anchor.
TEST_F(MoveFixture, TextAnchorsAndHyperlinkSourcesGoWithTheText) {
    // The anchor's own character goes in at 4, so "text" now starts at 5 and ends before 9, where
    // the table is added.
    const UID anchor = host::NewTextDestination(db, source, 4, PMString("here"), kTrue);  // "new\r|text"
    const UID table = doc.AddTable(source, 9, 1, 2);
    doc.SetCellText(table, 0, 1, u"in cell");
    const UID toAnchor = host::NewHyperlinkFromText(db, source, 5, 4, anchor);
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    int32 cellStart = 0, cellLength = 0;
    InterfacePtr<ITextModel>(db, source, UseDefaultIID())
        ->GetThreadRangeByID(model->GetCellThread(model->GetGridID({0, 1})), &cellStart, &cellLength);
    // Skips "in " so that the hyperlink stands on the word "cell".
    const UID inCell = host::NewHyperlinkFromText(db, source, cellStart + 3, 4, anchor);
    const UID elsewhere = doc.AddStory(u"see here");
    const UID incoming = host::NewHyperlinkFromText(db, elsewhere, 4, 4, anchor);

    ASSERT_EQ(Move(1, 3), kSuccess);
    // The source's text goes in at 1, so its positions grow by 1: the anchor from 4 to 5, the
    // hyperlink's text from 5 to 6.
    EXPECT_EQ(Text(target).substr(0, 14), u"0new\r\uFEFFtext\u0016345");
    InterfacePtr<ITextDestination> destination(db, anchor, UseDefaultIID());
    InterfacePtr<ITextMarker> marker(db, destination->GetMarkerUID(), UseDefaultIID());
    EXPECT_EQ(destination->GetTextModelUID(), target);
    EXPECT_EQ(marker->GetPosition(), 5);
    InterfacePtr<IOwnedItemStrand> owned(db, target, UseDefaultIID());
    EXPECT_EQ(owned->GetOwnedUID(5), destination->GetMarkerUID());
    const auto rangeOf = [&](UID hyperlink) {
        return InterfacePtr<IRangeObject>(
            db, InterfacePtr<IHyperlink>(db, hyperlink, UseDefaultIID())->GetSourceUID(), UseDefaultIID());
    };
    EXPECT_EQ(rangeOf(toAnchor)->GetTextModelUID(), target);
    EXPECT_EQ(rangeOf(toAnchor)->GetStart(), 6);
    EXPECT_EQ(rangeOf(toAnchor)->GetLength(), 4);
    InterfacePtr<ITextModel> text(db, target, UseDefaultIID());
    // Looks the cell's thread up again through the table, since its ID and place in the target can
    // differ from those in the source.
    ASSERT_TRUE(
        text->GetThreadRangeByID(model->GetCellThread(model->GetGridID({0, 1})), &cellStart, &cellLength));
    EXPECT_EQ(rangeOf(inCell)->GetTextModelUID(), target);
    EXPECT_EQ(text->GetText(rangeOf(inCell)->GetStart(), rangeOf(inCell)->GetLength()), u"cell");
    EXPECT_EQ(rangeOf(incoming)->GetTextModelUID(), elsewhere);
    EXPECT_EQ(InterfacePtr<IHyperlink>(db, incoming, UseDefaultIID())->GetDestinationUID(), anchor);
    // The source keeps nothing of them: edits there move them no more.
    InterfacePtr<ITextModel>(db, source, UseDefaultIID())->Insert(0, u"xx");
    // Had they still followed the source, the two characters inserted at 0 would have pushed them
    // to 8 and 7.
    EXPECT_EQ(rangeOf(toAnchor)->GetStart(), 6);
    EXPECT_EQ(marker->GetPosition(), 5);
}

// A merged cell's thread moves once: moving it again from a later grid position of the cell
// would take whatever thread of the source has the moved thread's new ID.
TEST_F(MoveFixture, EachCellsTextMovesOnceAndStaysWithItsCell) {
    doc.AddTable(target, 0, 1, 2);  // the target's threads 1 and 2
    const UID merged = doc.AddTable(source, 0, 1, 2);
    doc.MergeCells(merged, {0, 0, 1, 2});
    doc.SetCellText(merged, 0, 0, u"wide");
    const UID single = doc.AddTable(source, 1, 1, 1);
    doc.SetCellText(single, 0, 0, u"b");
    // An empty range, so the target loses none of its own text or threads.
    ASSERT_EQ(Move(5, 5), kSuccess);
    InterfacePtr<ITextModel> text(db, target, UseDefaultIID());
    // The tables keep their UIDs in the move, so the model is found as before, but its thread must
    // now be one of the target's.
    const auto cellText = [&](UID table) {
        InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
        int32 start = 0, length = 0;
        EXPECT_TRUE(
            text->GetThreadRangeByID(model->GetCellThread(model->GetGridID({0, 0})), &start, &length));
        return text->GetText(start, length);
    };
    EXPECT_EQ(cellText(merged), u"wide\r");
    EXPECT_EQ(cellText(single), u"b\r");
}

TEST_F(FrameThreadFixture, LabelsFileRecordsAndAssociatedItemsAreKept) {
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    EXPECT_EQ(InterfacePtr<ILabelOwner>(db, frame, UseDefaultIID())->GetLabelHolderUID(), frame);
    InterfacePtr<ILabelText>(db, frame, UseDefaultIID())->SetLabel(PMString("tag"));
    const IDFile file(adobe::afl::APath(adobe::afl::AString(u"/books/one.hdoc")));
    InterfacePtr<IDocumentFileRecord> record(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_FALSE(record->GetFile().IsSet());
    record->SetFile(file);

    ErrorCode error = kSuccess;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    // Objects keep their UIDs through writing and reading, so frame names the same object in the
    // new database.
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(InterfacePtr<ILabelText>(read.get(), frame, UseDefaultIID())->GetLabel().GetUTF8String(),
              "tag");
    EXPECT_EQ(InterfacePtr<IDocumentFileRecord>(read.get(), read->GetRootUID(), UseDefaultIID())->GetFile(),
              file);

    // The associated-item command passes over items without an associated item.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kDeleteAssociatedItemCmdBoss));
    cmd->SetItemList(UIDList(db, frame));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    EXPECT_TRUE(db->IsValidUID(frame));
}

TEST_F(FrameThreadFixture, CellsOwnContentObjectsThatGoAndComeWithThem) {
    const UID story = doc.AddStory(u"x");
    const UID frame = doc.AddTextFrame(story, {0, 0, 200, 200});
    const UID table = doc.AddTable(story, 0, 2, 2);
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    InterfacePtr<ITableUtils> utils = UtilsBoss::QueryUtils<ITableUtils>();
    const UID textContent = model->GetCellContentUID({0, 0});
    EXPECT_EQ(db->GetClass(textContent), host::kTextCellContentBoss);
    EXPECT_EQ(utils->GetCellContentUID(model.get(), {0, 0}), textContent);

    doc.SetCellContent(table, 1, 1, host::kGraphicCellContentBoss);
    const UID graphic = model->GetCellContentUID({1, 1});
    EXPECT_EQ(db->GetClass(graphic), host::kGraphicCellContentBoss);
    // A child of the content object, to show that copying and deleting reach below the content
    // itself.
    const UID picture = host::NewLayoutNode(db, graphic, host::kImageItemBoss, {0, 0, 5, 5});

    // Saved with the table.
    ErrorCode error = kSuccess;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(InterfacePtr<ITableModel>(read.get(), table, UseDefaultIID())->GetCellContentUID({1, 1}),
              graphic);

    // A copy of the frame copies the table, whose cells get copies of their content.
    const UID copy = host::DuplicateLayoutNode(db, frame, doc.GetLayer());
    InterfacePtr<IGraphicFrameData> copyData(db, copy, UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> copyText(
        static_cast<IMultiColumnTextFrame*>(copyData->QueryTextFrame()));
    // The table stands at position 0, so the character there in the copied story owns the copied
    // table.
    InterfacePtr<IOwnedItemStrand> owned(copyText->GetTextModelRef(), UseDefaultIID());
    InterfacePtr<ITableModel> copiedTable(db, owned->GetOwnedUID(0), UseDefaultIID());
    const UID copiedGraphic = copiedTable->GetCellContentUID({1, 1});
    EXPECT_NE(copiedGraphic, graphic);
    EXPECT_EQ(Children(copiedGraphic).size(), 1u);
    EXPECT_NE(Children(copiedGraphic)[0], picture);

    // Merging and deleting rows take the cells' content with them; a new class a new object.
    doc.MergeCells(table, {1, 0, 2, 2});
    EXPECT_TRUE(db->IsValidUID(model->GetCellContentUID({1, 0})));
    EXPECT_FALSE(db->IsValidUID(graphic));
    EXPECT_FALSE(db->IsValidUID(picture));
    // Removes row 0, so the merged cell moves up and is {0, 0} from here on.
    ASSERT_TRUE(model->DeleteRowsAt({0, 1}));
    EXPECT_FALSE(db->IsValidUID(textContent));
    // An empty class leaves the cell without a content object.
    doc.SetCellContent(table, 0, 0, ClassID{});
    EXPECT_EQ(model->GetCellContentUID({0, 0}), kInvalidUID);
}

}  // namespace

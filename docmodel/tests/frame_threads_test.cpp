// Deleting page items, and the frames of a threaded story: which frame follows, which part of
// the story each frame or cell shows, overset, single-frame threads and composition.

#include <string>

#include "docmodel/story.h"
#include "docmodel/text_range.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/tables.h"
#include "host/testing/command_journal.h"
#include "host/text_model.h"
#include "page_item_fixture.h"

namespace {

using host::testing::CommandJournal;

TextRange RangeOf(const ZqPageItem& item) { return TextRange::Unpack(item.GetTextRange()); }

// A story of 99 letters and its closing CR; at 6 pt a letter and 14.4 pt a line, a frame 60 pt
// wide holds 10 units a line.
struct ThreadFixture : PageItemFixture {
    UID story = doc.AddStory(std::u16string(99, u'a'));
    UID first = doc.AddTextFrame(story, {0, 0, 60, 72.5});    // 5 lines: 0..49
    UID second = doc.AddTextFrame(story, {0, 100, 60, 158});  // 4 lines: 50..89

    InterfacePtr<ITextModel> Model() const { return InterfacePtr<ITextModel>(Db(), story, UseDefaultIID()); }
};

TEST_F(ThreadFixture, EachFrameShowsItsPartAndTheStorysLastUnitIsLeftOut) {
    const UID third = doc.AddTextFrame(story, {0, 200, 60, 215});  // 1 line: 90..99
    EXPECT_EQ(RangeOf(Item(first)), (TextRange{0, 50}));
    EXPECT_EQ(RangeOf(Item(second)), (TextRange{50, 90}));
    EXPECT_EQ(RangeOf(Item(third)), (TextRange{90, 99}));
    // A frame that shows nothing, after the story's end.
    const UID empty = doc.AddTextFrame(story, {0, 300, 60, 400});
    EXPECT_EQ(RangeOf(Item(empty)).start, RangeOf(Item(empty)).end);
    EXPECT_EQ(RangeOf(Item(doc.AddGraphicFrame({0, 0, 10, 10}))), (TextRange{0, 0}));
}

// The cells' threads follow the main thread in the text; the frame's range still ends before
// the main thread's closing CR.
TEST_F(PageItemFixture, ATextRangeLeavesOutTheMainThreadsCRWhateverFollowsIt) {
    const UID story = doc.AddStory(u"abc");
    const UID frame = doc.AddTextFrame(story, {0, 0, 200, 200});
    doc.AddTable(story, 3, 2, 2);
    EXPECT_EQ(RangeOf(Item(frame)), (TextRange{0, 4}));
}

TEST_F(ThreadFixture, FramesFollowOneAnotherAlongTheThread) {
    const UID third = doc.AddTextFrame(story, {0, 200, 60, 215});
    EXPECT_EQ(Item(first).GetNextFrame().GetUID(), second);
    EXPECT_EQ(Item(second).GetNextFrame().GetUID(), third);
    EXPECT_EQ(Item(first).GetNextFrame().GetDocument(), document.get());
    EXPECT_EQ(Item(third).GetNextFrame().GetUID(), kInvalidUID);
    EXPECT_EQ(Item(doc.AddGraphicFrame({0, 0, 10, 10})).GetNextFrame().GetUID(), kInvalidUID);
}

TEST_F(ThreadFixture, OnlyTheLastFrameOfAnOversetStoryIsOverset) {
    EXPECT_FALSE(Item(first).IsOverset());
    EXPECT_TRUE(Item(second).IsOverset());
    doc.AddTextFrame(story, {0, 200, 60, 215});
    EXPECT_FALSE(Item(second).IsOverset());
    EXPECT_FALSE(Item(doc.AddGraphicFrame({0, 0, 10, 10})).IsOverset());
}

TEST_F(ThreadFixture, SingleFrameThreads) {
    EXPECT_FALSE(Item(first).IsSingleFrameThread());
    const UID alone = doc.AddTextFrame(doc.AddStory(u"x"), {0, 0, 100, 100});
    EXPECT_TRUE(Item(alone).IsSingleFrameThread());
    // Both ends of the thread are columns of one frame.
    const UID columns = doc.AddTextFrame(doc.AddStory(u"x"), {0, 0, 100, 100}, 0, 3);
    EXPECT_TRUE(Item(columns).IsSingleFrameThread());
    EXPECT_FALSE(Item(doc.AddGraphicFrame({0, 0, 10, 10})).IsSingleFrameThread());
    const UID table = doc.AddTable(story, 0, 1, 1);
    EXPECT_TRUE(Item(table, 1).IsSingleFrameThread());
}

TEST_F(ThreadFixture, ComposingAFrameLaysItsStoryOutAgain) {
    Model()->Insert(0, std::u16string(10, u'b'));
    InterfacePtr<IFrameList> frames(Db(), story, UseDefaultIID());
    ASSERT_TRUE(frames->IsDamaged());
    Item(first).ComposeFrameText(false);
    EXPECT_FALSE(frames->IsDamaged());
    Item(first).ComposeFrameText(true);
    EXPECT_FALSE(frames->IsDamaged());
    EXPECT_EQ(RangeOf(Item(second)), (TextRange{50, 90}));
    Item(doc.AddGraphicFrame({0, 0, 10, 10})).ComposeFrameText(true);  // no text frame: nothing
}

TEST_F(ThreadFixture, AFramesStoryStartsAtItsText) {
    ZqCounted<ZqStory> frameStory = ZqCounted<ZqStory>::Adopt(Item(second).GetStory());
    ASSERT_TRUE(frameStory);
    EXPECT_TRUE(frameStory->IsValid());
    EXPECT_EQ(frameStory->GetThreadStart(), 0);

    const UID table = doc.AddTable(story, 5, 1, 1);
    doc.SetCellText(table, 0, 0, u"cell");
    ZqCounted<ZqStory> cellStory = ZqCounted<ZqStory>::Adopt(Item(table, 1).GetStory());
    ASSERT_TRUE(cellStory);
    EXPECT_EQ(cellStory->GetThreadStart(), Model()->GetPrimaryStoryThreadSpan());
    EXPECT_EQ(Item(doc.AddGraphicFrame({0, 0, 10, 10})).GetStory(), nullptr);
}

TEST_F(ThreadFixture, ACellShowsItsTextWhileItsRowIsShown) {
    const UID table = doc.AddTable(story, 5, 2, 1);
    doc.SetCellText(table, 0, 0, u"cell");
    EXPECT_EQ(RangeOf(Item(table, 1)), (TextRange{0, 0}));
    doc.ShowTableRows(table, first, 0, 1);
    EXPECT_EQ(RangeOf(Item(table, 1)), (TextRange{0, 4}));  // "cell" without its CR
    EXPECT_EQ(RangeOf(Item(table, 2)), (TextRange{0, 0}));  // an empty cell
    EXPECT_EQ(RangeOf(Item(table, 9)), (TextRange{0, 0}));  // no such cell
}

// Text on a path whose associated item a test names.
UID gAssociated = kInvalidUID;
class AssociatedTextOnPath : public CPMUnknown<ITextOnPath> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetAssociatedItemUID() const override { return gAssociated; }
    IPMUnknown* QueryTextFrame() const override { return nullptr; }
};

TEST_F(PageItemFixture, DeletingAnItemDeletesItOnceAndItsAssociatedItemFirst) {
    ZqPageItem item = Item(doc.AddGraphicFrame({0, 0, 10, 10}, true));
    const UID uid = item.GetUID();
    CommandJournal().Clear();
    item.Delete();
    EXPECT_EQ(item.GetUID(), kInvalidUID);
    EXPECT_FALSE(Db()->IsValidUID(uid));
    item.Delete();
    EXPECT_EQ(CommandJournal().Count(host::kDeleteItemCmdBoss), 1);
    EXPECT_EQ(CommandJournal().Count(host::kDeleteAssociatedItemCmdBoss), 0);

    static const ImplementationInfo kFake[] = {
        {ImplementationID{0x7D0301}, &host::MakeImplementation<AssociatedTextOnPath>}};
    ASSERT_TRUE(host::RegisterImplementations(kFake));
    ZqPageItem onPath = Item(doc.AddGraphicFrame({0, 0, 10, 10}));
    gAssociated = doc.AddGraphicFrame({20, 0, 30, 10});
    Db()->FindBoss(onPath.GetUID())
        ->SetImplementation(PMIID{ITextOnPath::kDefaultIID}, ImplementationID{0x7D0301});
    onPath.Delete();
    EXPECT_EQ(onPath.GetUID(), kInvalidUID);
    EXPECT_FALSE(Db()->IsValidUID(gAssociated));
    EXPECT_EQ(CommandJournal().Count(host::kDeleteAssociatedItemCmdBoss), 1);
}

TEST_F(PageItemFixture, AFailedDeletionKeepsTheReference) {
    ZqPageItem item = Item(doc.AddGraphicFrame({0, 0, 10, 10}));
    const UID uid = item.GetUID();
    host::testing::FailCommand(host::kDeleteItemCmdBoss, kFailure);
    item.Delete();
    EXPECT_EQ(item.GetUID(), uid);
    EXPECT_TRUE(Db()->IsValidUID(uid));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    // A column has no delete command of its own: it is left alone.
    ZqPageItem column = Item(doc.GetFirstColumn(doc.AddTextFrame(doc.AddStory(u"x"), {0, 0, 50, 50})));
    column.Delete();
    EXPECT_TRUE(Db()->IsValidUID(column.GetUID()));
}

}  // namespace

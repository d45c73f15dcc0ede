/*
 * Checks the in-memory document model that the sample builder fills: spreads, pages and masters,
 * page item bounds, groups, text threads and the composing of text into frames. Most tests build a
 * small document, change it and read the result through interfaces found by UID, often through
 * pointers obtained before the change. The matrix tests stand apart and need no document. The
 * composer tests rely on fixed measures, 6 pt a character and 14.4 pt a line, so the expected
 * spans can be counted by hand.
 */
#include <gtest/gtest.h>

#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/layout.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

using host::testing::DocumentBuilder;

TEST(Document, NewDocumentHasOneSpreadOnePageAndAMaster) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    EXPECT_FALSE(db->IsModified());
    InterfacePtr<IPageList> pages(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(pages->GetPageCount(), 1);
    EXPECT_EQ(InterfacePtr<IGeometry>(db, pages->GetNthPageUID(0), UseDefaultIID())->GetInnerBounds(),
              (PMRect{0, 0, 612, 792}));
    // Masters have a list of their own, so the master's page is not part of the page count checked
    // above.
    InterfacePtr<IMasterSpreadList> masters(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(masters->GetSpreadCount(), 1);
    InterfacePtr<ISpread> master(db, masters->GetNthSpreadUID(0), UseDefaultIID());
    EXPECT_EQ(master->GetNumPages(), 1);
    // Masters stand below the document's spreads.
    EXPECT_EQ(master->GetOrigin(), (PMPoint{0, 792 + 72}));
    // Adds one spread with two pages, which makes three pages. The new spread takes the place at
    // 864 and the master moves down to 1728.
    doc.AddSpread(2);
    EXPECT_EQ(pages->GetPageCount(), 3);
    EXPECT_EQ(InterfacePtr<ISpread>(db, doc.GetSpread(1), UseDefaultIID())->GetOrigin(), (PMPoint{0, 864}));
    EXPECT_EQ(master->GetOrigin(), (PMPoint{0, 2 * 864}));
    // Page index 2 is the second page of the second spread. Its bounds are relative to that
    // spread, so it starts one page width to the right, at 612, with a top of 0.
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(db, pages->GetNthPageUID(2))), (PMRect{612, 0, 1224, 792}));
}

TEST(Document, ItemBoundsFollowTheMatrixChain) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID frame = doc.AddGraphicFrame({100, 100, 200, 150}, true);
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(db, frame)), (PMRect{100, 100, 200, 150}));
    // A quarter turn about the centre (150, 125) swaps the sides of the 100 by 50 frame. Left and
    // right become 150 - 25 and 150 + 25, top and bottom 125 - 50 and 125 + 50.
    doc.SetMatrix(frame, PMMatrix::Translation(150, 125).After(PMMatrix::Rotation(90)));
    const PMRect turned = host::InnerBoundsInSpread(UIDRef(db, frame));
    EXPECT_NEAR(turned.left, 125, 1e-9);
    EXPECT_NEAR(turned.top, 75, 1e-9);
    EXPECT_NEAR(turned.right, 175, 1e-9);
    EXPECT_NEAR(turned.bottom, 175, 1e-9);
    InterfacePtr<IHierarchy> hierarchy(db, frame, UseDefaultIID());
    EXPECT_EQ(hierarchy->GetSpreadUID(), doc.GetSpread(0));
    EXPECT_EQ(hierarchy->GetLayerUID(), doc.GetLayer(0));
    // The image is an object of its own, a child of the frame, and so counts as content. The frame
    // holds no text, which is why its text frame UID is the invalid one.
    const UID image = hierarchy->GetChildUID(0);
    EXPECT_EQ(InterfacePtr<IHierarchy>(db, image, UseDefaultIID())->GetParentUID(), frame);
    InterfacePtr<IGraphicFrameData> data(db, frame, UseDefaultIID());
    EXPECT_TRUE(data->HasContent());
    EXPECT_EQ(data->GetTextFrameUID(), kInvalidUID);
}

TEST(Matrix, ContentAndScales) {
    struct Case {
        PMMatrix m;
        // Translation alone gives 0; scale, rotation and skew give 1, 2 and 4, so each kind has
        // its own bit.
        int32 content;
        PMReal xScale, yScale;
    };
    const Case cases[] = {
        {PMMatrix::Translation(5, 7), 0, 1, 1}, {PMMatrix::Scale(2, 3), 1, 2, 3},
        {PMMatrix::Scale(-1, 1), 1, -1, 1},     {PMMatrix::Rotation(30), 2, 1, 1},
        {PMMatrix::Skew(20), 4, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.GetMatrixContent(), c.content);
        EXPECT_NEAR(c.m.GetXScale(), c.xScale, 1e-9);
        EXPECT_NEAR(c.m.GetYScale(), c.yScale, 1e-9);
        // A point moved by the matrix and then by its inverse must come back to where it was.
        const PMPoint p = c.m.Inverse().Transform(c.m.Transform({3, 4}));
        EXPECT_NEAR(p.x, 3, 1e-9);
        EXPECT_NEAR(p.y, 4, 1e-9);
    }
}

// Any matrix splits into T R K S with a positive y scale; put back together, it is the same.
TEST(Matrix, SplitsIntoScalesSkewAndRotation) {
    struct Case {
        PMReal rotation, skew, xScale, yScale;
    };
    const Case cases[] = {{0, 0, 1, 1}, {30, 0, 2, 0.5}, {-120, 15, 1, 1}, {180, 0, -1, 1}, {90, -40, -3, 2}};
    for (const Case& c : cases) {
        // Read from the inside out: scale first, then skew, rotation and translation.
        // GetMatrixInfo has to find the four factors again from the combined matrix alone.
        const PMMatrix m = PMMatrix::Translation(7, 9).After(
            PMMatrix::Rotation(c.rotation)
                .After(PMMatrix::Skew(c.skew).After(PMMatrix::Scale(c.xScale, c.yScale))));
        PMReal rotation = 0, skew = 0, xScale = 0, yScale = 0;
        m.GetMatrixInfo(&rotation, &skew, &xScale, &yScale);
        EXPECT_NEAR(rotation, c.rotation, 1e-9) << c.rotation;
        EXPECT_NEAR(skew, c.skew, 1e-9) << c.rotation;
        EXPECT_NEAR(xScale, c.xScale, 1e-9) << c.rotation;
        EXPECT_NEAR(yScale, c.yScale, 1e-9) << c.rotation;
        EXPECT_NEAR(m.GetRotationAngle(), c.rotation, 1e-9);
    }
    // A vertical flip reads as a horizontal one turned half way round.
    PMReal rotation = 0, skew = 0, xScale = 0, yScale = 0;
    // Since the y scale is kept positive, the flip has to go into the other factors: a scale of
    // (-1, 1) turned by 180 degrees gives (1, -1).
    PMMatrix::Scale(1, -1).GetMatrixInfo(&rotation, &skew, &xScale, &yScale);
    EXPECT_NEAR(rotation, 180, 1e-9);
    EXPECT_NEAR(xScale, -1, 1e-9);
    EXPECT_NEAR(yScale, 1, 1e-9);
    const PMRect r{0, 10, 40, 30};
    // The points count row by row through a grid of three by three: index 5 is row 1, column 2,
    // the middle of the right side. Index 9 lies past the grid and gives the centre again, like 4.
    EXPECT_EQ(r.GetPoint(0), (PMPoint{0, 10}));
    EXPECT_EQ(r.GetPoint(4), (PMPoint{20, 20}));
    EXPECT_EQ(r.GetPoint(5), (PMPoint{40, 20}));
    EXPECT_EQ(r.GetPoint(8), (PMPoint{40, 30}));
    EXPECT_EQ(r.GetPoint(9), r.GetCenter());
}

TEST(Composer, FillsColumnsLineByLineAndTellsOverset) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    // 60 pt wide: 10 characters a line; 30 pt high: two lines of 14.4 pt.
    const UID story = doc.AddStory(u"aaaa bbbb cccc dddd\reeee");
    const UID first = doc.AddTextFrame(story, {0, 0, 60, 30});
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    InterfacePtr<ITextFrameColumn> column(db, frames->GetNthFrameUID(0), UseDefaultIID());
    EXPECT_EQ(column->TextStart(), 0);
    EXPECT_EQ(column->TextSpan(), 20);  // "aaaa bbbb " and "cccc dddd\r"
    EXPECT_TRUE(frames->IsOverset());
    doc.AddTextFrame(story, {0, 100, 60, 130});
    InterfacePtr<ITextFrameColumn> second(db, frames->GetNthFrameUID(1), UseDefaultIID());
    EXPECT_EQ(second->TextStart(), 20);
    EXPECT_EQ(second->TextSpan(), 5);
    EXPECT_FALSE(frames->IsOverset());
    EXPECT_EQ(column->GetNextColumnUID(), frames->GetNthFrameUID(1));
    InterfacePtr<IGraphicFrameData> data(db, first, UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> textFrame(
        static_cast<IMultiColumnTextFrame*>(data->QueryTextFrame()));
    ASSERT_TRUE(textFrame);
    EXPECT_EQ(textFrame->GetTextModelRef(), UIDRef(db, story));
    EXPECT_EQ(textFrame->TextSpan(), 20);
    // A word longer than the line breaks at the last character that fits.
    InterfacePtr<ITextModel>(db, story, UseDefaultIID())->Insert(0, u"xxxxxxxxxxxx");
    // The second line ends after "xxaaaa " because "bbbb" would bring it to 11 characters. The
    // column was obtained before the insertion and still gives the new span.
    EXPECT_EQ(column->TextSpan(), 10 + 7);  // "xxxxxxxxxx", "xxaaaa "
}

TEST(TextModel, ThreadsEndInTheirOwnCR) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ITextModel> model(db, doc.AddStory(u"main"), UseDefaultIID());
    EXPECT_EQ(model->AppendThread(u"cell"), 1);
    // Each thread has a closing CR that counts: 4 + 1 for "main" and 4 + 1 for "cell".
    EXPECT_EQ(model->TotalLength(), 10);
    int32 start = 0, length = 0;
    // Position 7 lies inside the second thread, which covers 5 to 9. The answer is the whole range
    // of that thread.
    ASSERT_TRUE(model->GetThreadRange(7, &start, &length));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(length, 5);
    // Position 4 holds the CR, and the deletion would cover 3 to 5. It is refused as a whole, so
    // the text is unchanged for the insertion that follows.
    EXPECT_FALSE(model->Delete(3, 3));  // would take the main thread's CR
    // Inserting at the position of the CR puts the text before it, so the main thread grows to 6
    // characters and the next one starts at 6.
    EXPECT_TRUE(model->Insert(4, u"!"));
    EXPECT_EQ(model->GetNthThreadStart(1), 6);
    EXPECT_EQ(model->GetText(0, 100), u"main!\rcell\r");
    // The text is now 11 characters long, so 11 is the first position that belongs to no thread.
    EXPECT_FALSE(model->GetThreadRange(11, &start, &length));
}

TEST(Document, ShowTextThreadsCommandChangesTheWorkspace) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    // Obtained before the command runs, so the check afterwards shows that the command changed
    // this same workspace object.
    InterfacePtr<ITextThreadsDisplay> display(document->GetDocWorkSpace(), UseDefaultIID());
    ASSERT_TRUE(display);
    // The command gets its input through its data interface, which must be set before processing:
    // the document to change and the new state.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kSetShowTextThreadsCmdBoss));
    InterfacePtr<IShowTextThreadsCmdData>(cmd.get(), UseDefaultIID())
        ->Set(UIDRef(db, db->GetRootUID()), kTrue);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    EXPECT_TRUE(display->GetShowTextThreads());
    EXPECT_EQ(host::testing::CommandJournal().Entries().back().description, "show=1");
}

TEST(Document, GroupsAndDeletionKeepTheTreeConsistent) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"text");
    const UID a = doc.AddTextFrame(story, {0, 0, 100, 100});
    const UID b = doc.AddGraphicFrame({200, 0, 300, 50});
    const UID group = doc.AddGroup({a, b});
    // The group's box is the union of its members: 0 to 100 and 200 to 300 across, with the taller
    // frame giving the height of 100.
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(db, group)), (PMRect{0, 0, 300, 100}));
    EXPECT_TRUE(UtilsBoss::QueryUtils<ILayoutUtils>()->IsAGroup(UIDRef(db, group)));
    EXPECT_FALSE(UtilsBoss::QueryUtils<ILayoutUtils>()->IsAGroup(UIDRef(db, a)));
    // Deleting the group takes its members with it. The frame leaves the story's frame list, but
    // the story itself stays and can still be asked.
    host::DeleteLayoutNode(db, group);
    EXPECT_FALSE(db->IsValidUID(a));
    EXPECT_EQ(InterfacePtr<IFrameList>(db, story, UseDefaultIID())->GetFrameCount(), 0);
    EXPECT_EQ(InterfacePtr<IHierarchy>(db, doc.GetLayer(), UseDefaultIID())->GetChildCount(), 0);
}

}  // namespace

namespace {

TEST(Composer, ComposesADamagedStoryOnlyWhenAsked) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"abc");
    doc.AddTextFrame(story, {0, 0, 60, 30});
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    EXPECT_FALSE(frames->IsOverset());
    EXPECT_FALSE(frames->IsDamaged());
    for (int i = 0; i < 10; ++i)
        text->Insert(0, u"0123456789");
    // The insertions only mark the story as damaged, and asking for the mark does not compose
    // anything.
    EXPECT_TRUE(frames->IsDamaged());
    InterfacePtr<ITextFrameColumn> column(db, frames->GetNthFrameUID(0), UseDefaultIID());
    // Asking for the span is what composes here. The digits offer no place to break, so each line
    // takes 10 characters, and two lines make 20 of the 104 now in the story.
    EXPECT_EQ(column->TextSpan(), 20);
    EXPECT_FALSE(frames->IsDamaged());
    EXPECT_TRUE(frames->IsOverset());
}

}  // namespace

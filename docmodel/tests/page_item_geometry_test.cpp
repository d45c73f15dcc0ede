/*
 * Checks how page items are resized, placed and moved, and how they are mapped to pages and
 * spreads. The tests build a small document, act through the item or document object, then compare
 * the geometry in inner, spread or pasteboard coordinates. Many also count the commands in the
 * shared journal, so a result must come from the expected command and a needless call must issue
 * none. Failures are planted just before the call meant to meet them. The location tests work on a
 * fixed layout of document spreads followed by master spreads.
 */
#include <cmath>

#include "docmodel/page_location.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/testing/command_journal.h"
#include "host/text_model.h"
#include "page_item_fixture.h"

namespace {

using host::testing::CommandJournal;

// Wider than the 1e-9 offsets fed to SetSize below, so the rounding of rotated and skewed matrices
// passes while a real change of size does not.
constexpr PMReal kNear = 1e-6;

// Takes the point by value because the transform overwrites it in place; the caller's point keeps
// its inner coordinates.
PMPoint OnPasteboard(const UIDRef& item, PMPoint p) {
    TransformInnerPointToPasteboard(item, &p);
    return p;
}

// The item must have an IGeometry, as the pointer is used without a check. The temporary pointer
// lives until the rectangle has been copied into the return value.
PMRect Inner(const UIDRef& item) { return InterfacePtr<IGeometry>(item, UseDefaultIID())->GetInnerBounds(); }

// The type of the first argument picks between this overload and the one for rectangles, which
// lets callers write the expected value as a bare braced list.
void ExpectNear(const PMPoint& a, const PMPoint& b) {
    EXPECT_NEAR(a.x, b.x, kNear);
    EXPECT_NEAR(a.y, b.y, kNear);
}

void ExpectNear(const PMRect& a, const PMRect& b) {
    EXPECT_NEAR(a.left, b.left, kNear);
    EXPECT_NEAR(a.top, b.top, kNear);
    EXPECT_NEAR(a.right, b.right, kNear);
    EXPECT_NEAR(a.bottom, b.bottom, kNear);
}

// Both helpers read current state: the bounds come from the database as it stands, and the count
// covers the journal since it was last cleared. A test that clears only once, or not at all,
// therefore sees running totals.
class GeometryTest : public PageItemFixture {
protected:
    PMRect Bounds(UID uid) { return host::InnerBoundsInSpread(UIDRef(Db(), uid)); }
    int32 Commands(ClassID cls) { return CommandJournal().Count(cls); }
};

// SetSize answers 0 whether or not it had anything to do, so the journal is what tells a skipped
// call from one that resized. Each case starts from a 100 x 50 frame.
TEST_F(GeometryTest, SetSizeTakesTheDimensionsItMay) {
    struct Case {
        const char* name;
        bool onlyShrink;
        PMReal width, height;
        PMRect expected;
        bool command;
    };
    // With onlyShrink each dimension is judged alone: asked for 120 x 20, the 100 x 50 frame keeps
    // its width of 100 and takes the height of 20. Asked for 150 x 60, neither dimension is
    // smaller, so no command runs.
    const Case cases[] = {
        {"both unset", false, kUnsetDimension, kUnsetDimension, {100, 100, 200, 150}, false},
        {"equal within the tolerance", false, 100 + 1e-9, 50 - 1e-9, {100, 100, 200, 150}, false},
        {"grows and shrinks", false, 120, 20, {100, 100, 220, 120}, true},
        {"only shrink keeps the larger width", true, 120, 20, {100, 100, 200, 120}, true},
        {"only shrink with nothing smaller", true, 150, 60, {100, 100, 200, 150}, false},
        {"width only", false, 40, kUnsetDimension, {100, 100, 140, 150}, true},
    };
    for (const Case& c : cases) {
        const UID frame = doc.AddGraphicFrame({100, 100, 200, 150});
        // Building the frame is not part of what is counted; clearing here leaves only the
        // commands of SetSize.
        CommandJournal().Clear();
        EXPECT_EQ(Item(frame).SetSize(c.onlyShrink, c.width, c.height), 0) << c.name;
        ExpectNear(Bounds(frame), c.expected);
        EXPECT_EQ(Commands(host::kResizeItemsCmdBoss), c.command ? 1 : 0) << c.name;
    }
}

// The size given to SetSize is an inner size: the frame scaled by -2 must also end with inner
// bounds of 40 x 10, not 20 x 10.
TEST_F(GeometryTest, ResizeKeepsTheReferencePoint) {
    // Rotated and skewed frames keep their inner top-left corner where it was on the pasteboard.
    const PMMatrix shapes[] = {PMMatrix::Translation(300, 200).After(PMMatrix::Rotation(30)),
                               PMMatrix::Translation(300, 200).After(PMMatrix::Skew(20)),
                               PMMatrix::Translation(300, 200).After(PMMatrix::Scale(-2, 1))};
    for (const PMMatrix& shape : shapes) {
        const UID frame = doc.AddGraphicFrame({-50, -25, 50, 25}, true);
        doc.SetMatrix(frame, shape);
        const UIDRef ref(Db(), frame);
        const PMRect before = Inner(ref);
        // Recorded on the pasteboard before the resize, because the inner bounds change with it.
        // Afterwards the corner is looked up again from the new inner left and top rather than
        // from the old inner coordinates.
        const PMPoint corner = OnPasteboard(ref, {before.left, before.top});
        InterfacePtr<IHierarchy> hierarchy(ref, UseDefaultIID());
        const UIDRef image(Db(), hierarchy->GetChildUID(0));
        const PMPoint content = OnPasteboard(image, {0, 0});
        ASSERT_EQ(Item(frame).SetSize(false, 40, 10), 0);
        const PMRect after = Inner(ref);
        EXPECT_NEAR(after.Width(), 40, kNear);
        EXPECT_NEAR(after.Height(), 10, kNear);
        ExpectNear(OnPasteboard(ref, {after.left, after.top}), corner);
        // The frame's content stays where it was.
        ExpectNear(OnPasteboard(image, {0, 0}), content);
    }
}

// An inline frame is held at its bottom-left corner instead of its top-left one. With the height
// going from 10 to 6, the top edge comes down by 4 and the picture inside goes with it.
TEST_F(GeometryTest, InlineFramesKeepTheirBottom) {
    const UID story = doc.AddStory(u"ab");
    doc.AddTextFrame(story, {0, 0, 300, 100});
    const UID graphic = doc.AddInlineFrame(story, 1, 20, 10);
    const UID image = host::NewLayoutNode(Db(), graphic, host::kImageItemBoss, {-10, -5, 10, 5});
    const UIDRef ref(Db(), graphic);
    const PMPoint bottomLeft = OnPasteboard(ref, {-10, 5});
    const PMPoint imageTop = OnPasteboard(UIDRef(Db(), image), {-10, -5});

    ASSERT_EQ(Item(graphic).SetSize(false, 20, 6), 0);
    // The resize and the move that restores the bottom edge are wrapped in one compound command.
    EXPECT_EQ(Commands(host::kCompoundCmdBoss), 1);
    const PMRect after = Inner(ref);
    EXPECT_NEAR(after.Height(), 6, kNear);
    ExpectNear(OnPasteboard(ref, {after.left, after.bottom}), bottomLeft);
    // The content moves down by the height the frame lost.
    ExpectNear(OnPasteboard(UIDRef(Db(), image), {-10, -5}), {imageTop.x, imageTop.y + 4});

    // An inline text frame is only resized.
    const UID text = doc.AddInlineFrame(story, 0, 20, 10);
    host::NewLayoutNode(Db(), text, host::kMultiColumnItemBoss, {-10, -5, 10, 5});
    // The graphic frame above has already put a compound command in the journal, so the zero
    // counts below need a fresh start.
    CommandJournal().Clear();
    ASSERT_EQ(Item(text).SetSize(false, 20, 6), 0);
    EXPECT_EQ(Commands(host::kCompoundCmdBoss), 0);
    EXPECT_EQ(Commands(host::kTransformItemsCmdBoss), 0);
    EXPECT_NEAR(Inner(UIDRef(Db(), text)).Height(), 6, kNear);
}

// The overset flag is read before and after: the text fits two columns of (100 - 10) / 2 = 45 but
// not two of 10. The flag can only change if the story is composed again after the resize.
TEST_F(GeometryTest, AResizedTextFrameSplitsItsColumnsAndComposesAgain) {
    const UID story = doc.AddStory(u"aaaa bbbb cccc dddd");
    const UID frame = doc.AddTextFrame(story, {0, 0, 100, 50}, 0, 2, 10);
    InterfacePtr<IFrameList> frames(Db(), story, UseDefaultIID());
    EXPECT_FALSE(frames->IsOverset());
    ASSERT_EQ(Item(frame).SetSize(false, 30, kUnsetDimension), 0);
    EXPECT_TRUE(frames->IsOverset());
    // Two columns of (30 - 10) / 2 side by side in the new width.
    ExpectNear(Bounds(frames->GetNthFrameUID(1)), {20, 0, 30, 50});
}

// SetSize answers -3 when a command runs and fails, and -5 when a command cannot be created or the
// item cannot be sized, as with the root or an invalid UID. The global error code must be back at
// kSuccess afterwards, or the failure would leak into later commands.
TEST_F(GeometryTest, SetSizeFailures) {
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    host::testing::FailCommand(host::kResizeItemsCmdBoss, kFailure, 1);
    EXPECT_EQ(Item(frame).SetSize(false, 5, 5), -3);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    host::testing::FailCommandCreation(host::kResizeItemsCmdBoss, 1);
    EXPECT_EQ(Item(frame).SetSize(false, 5, 5), -5);
    EXPECT_EQ(Item(Db()->GetRootUID()).SetSize(false, 5, 5), -5);
    EXPECT_EQ(Item(kInvalidUID).SetSize(false, 5, 5), -5);

    const UID story = doc.AddStory(u"");
    const UID inlineFrame = doc.AddInlineFrame(story, 0, 20, 10);
    host::testing::FailCommand(host::kTransformItemsCmdBoss, kFailure, 1);
    EXPECT_EQ(Item(inlineFrame).SetSize(false, 20, 5), -3);
    // A height of 4 differs from both the original 10 and the 5 of the failed call, so this call
    // has work to do whatever the failure left behind.
    host::testing::FailCommandCreation(host::kCompoundCmdBoss, 1);
    EXPECT_EQ(Item(inlineFrame).SetSize(false, 20, 4), -5);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

// SetBounds compares first and picks the lightest command: none, a move, or set-bounds. The
// journal is not cleared in between, so the counts add up from step to step.
TEST_F(GeometryTest, SetBoundsOnPlainFramesUsesTheCommandItNeeds) {
    const UID frame = doc.AddGraphicFrame({100, 100, 200, 150});
    // Nothing to change.
    EXPECT_TRUE(Item(frame).SetBounds({100, 100, 200, 150}, -1));
    // No clearing comes before this check, so it also relies on the builder adding a graphic frame
    // without journal entries.
    EXPECT_EQ(CommandJournal().Entries().size(), 0u);
    // Right size, wrong place: only a move.
    EXPECT_TRUE(Item(frame).SetBounds({10, 20, 110, 70}, -1));
    EXPECT_EQ(Commands(host::kTransformItemsCmdBoss), 1);
    EXPECT_EQ(Commands(host::kSetBoundsCmdBoss), 0);
    ExpectNear(Bounds(frame), {10, 20, 110, 70});
    // A new size: the set-bounds command.
    EXPECT_TRUE(Item(frame).SetBounds({0, 0, 30, 40}, 0));
    EXPECT_EQ(Commands(host::kSetBoundsCmdBoss), 1);
    ExpectNear(Bounds(frame), {0, 0, 30, 40});

    // A spread index that does not exist.
    EXPECT_FALSE(Item(frame).SetBounds({0, 0, 50, 50}, 5));
    ExpectNear(Bounds(frame), {0, 0, 30, 40});
    host::testing::FailCommand(host::kSetBoundsCmdBoss, kFailure, 1);
    EXPECT_FALSE(Item(frame).SetBounds({0, 0, 50, 50}, -1));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(Item(Db()->GetRootUID()).SetBounds({0, 0, 50, 50}, -1));

    // An inline frame only takes the size.
    const UID inlineFrame = doc.AddInlineFrame(doc.AddStory(u""), 0, 20, 10);
    // The inner bottom-left corner of the 20 x 10 frame. The resize to 30 x 20 spreads the inner
    // bounds evenly about their centre, moving that corner to (-15, 10), yet its place on the
    // pasteboard must stay the same.
    const PMPoint before = OnPasteboard(UIDRef(Db(), inlineFrame), {-10, 5});
    EXPECT_TRUE(Item(inlineFrame).SetBounds({500, 500, 530, 520}, -1));
    ExpectNear(Inner(UIDRef(Db(), inlineFrame)), {-15, -10, 15, 10});
    const PMRect after = Inner(UIDRef(Db(), inlineFrame));
    ExpectNear(OnPasteboard(UIDRef(Db(), inlineFrame), {after.left, after.bottom}), before);
}

// The target's width and height go to the inner axes, unturned. For the frame rotated by 90
// degrees, {100, 100, 140, 200} gives an inner size of 40 x 100 centred on (120, 150), which
// covers 100 across and 40 down on the pasteboard.
TEST_F(GeometryTest, SetBoundsOnRotatedAndSkewedFramesResizesThenMovesTheCentre) {
    const PMMatrix shapes[] = {PMMatrix::Translation(300, 200).After(PMMatrix::Rotation(90)),
                               PMMatrix::Translation(300, 200).After(PMMatrix::Skew(15))};
    for (const PMMatrix& shape : shapes) {
        const UID frame = doc.AddGraphicFrame({-50, -25, 50, 25});
        doc.SetMatrix(frame, shape);
        // One resize and one move are expected per shape, so the journal must be emptied on each
        // pass.
        CommandJournal().Clear();
        EXPECT_TRUE(Item(frame).SetBounds({100, 100, 140, 200}, -1));
        EXPECT_EQ(Commands(host::kResizeItemsCmdBoss), 1);
        EXPECT_EQ(Commands(host::kTransformItemsCmdBoss), 1);
        const PMRect inner = Inner(UIDRef(Db(), frame));
        EXPECT_NEAR(inner.Width(), 40, kNear);
        EXPECT_NEAR(inner.Height(), 100, kNear);
        ExpectNear(OnPasteboard(UIDRef(Db(), frame), inner.GetCenter()), {120, 150});
        EXPECT_EQ(InterfacePtr<ITransform>(Db(), frame, UseDefaultIID())
                      ->GetInnerToParentMatrix()
                      .GetMatrixContent(),
                  shape.GetMatrixContent());
    }
}

// A scaled item gets the bounds asked for as they show: its inner size is the target's divided
// by its scales, flipped or not.
TEST_F(GeometryTest, SetBoundsOnScaledItemsGivesTheBoundsAskedFor) {
    // For the target of 40 x 100, the scales (2, 2) call for an inner size of 20 x 50, and (-2,
    // 0.5) for 20 x 200; the sign of a scale must not make a size negative.
    const PMMatrix scales[] = {PMMatrix::Scale(2, 2), PMMatrix::Scale(-2, 0.5),
                               PMMatrix::Rotation(90).After(PMMatrix::Scale(2, 2))};
    for (const PMMatrix& scale : scales) {
        const UID frame = doc.AddGraphicFrame({-50, -25, 50, 25});
        doc.SetMatrix(frame, PMMatrix::Translation(150, 125).After(scale));
        EXPECT_TRUE(Item(frame).SetBounds({100, 100, 140, 200}, -1));
        PMReal bounds[4] = {};
        ASSERT_TRUE(GetFrameBounds(Item(frame), bounds));
        ExpectNear(PMRect{bounds[0], bounds[1], bounds[2], bounds[3]}, {100, 100, 140, 200});
    }
    // An inline frame at 200 % takes half the size inside.
    const UID inlineFrame = doc.AddInlineFrame(doc.AddStory(u""), 0, 20, 10);
    // The scale is added to the frame's existing matrix instead of replacing it, which keeps the
    // placement the matrix already holds. The inner size then becomes 60 / 2 by 40 / 2.
    doc.SetMatrix(inlineFrame, InterfacePtr<ITransform>(Db(), inlineFrame, UseDefaultIID())
                                   ->GetInnerToParentMatrix()
                                   .After(PMMatrix::Scale(2, 2)));
    EXPECT_TRUE(Item(inlineFrame).SetBounds({0, 0, 60, 40}, -1));
    EXPECT_NEAR(Inner(UIDRef(Db(), inlineFrame)).Width(), 30, kNear);
    EXPECT_NEAR(Inner(UIDRef(Db(), inlineFrame)).Height(), 20, kNear);
    // No scale at all: no size makes the target.
    const UID flat = doc.AddGraphicFrame({0, 0, 10, 10});
    doc.SetMatrix(flat, PMMatrix::Scale(0, 1));
    EXPECT_FALSE(Item(flat).SetBounds({0, 0, 20, 20}, -1));
}

// Move takes offsets, not a destination. For a frame whose anchor settings hold it in place it
// still answers true, so callers cannot read the result as proof that the item moved.
TEST_F(GeometryTest, MovesStayInsideAnchoredParents) {
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    EXPECT_TRUE(Item(frame).Move(5, 7));
    ExpectNear(Bounds(frame), {5, 7, 15, 17});
    host::testing::FailCommand(host::kTransformItemsCmdBoss, kFailure, 1);
    EXPECT_FALSE(Item(frame).Move(5, 7));
    EXPECT_FALSE(Item(kInvalidUID).Move(5, 7));

    // A frame anchored with custom settings does not move; one anchored inline does.
    const UID anchored = doc.AddInlineFrame(doc.AddStory(u""), 0, 20, 10);
    const ZqInlineItem holder = ZqInlineItem::FromPageItem(Item(anchored));
    InterfacePtr<IAnchoredObjectData> settings(holder.GetRef(), UseDefaultIID());
    settings->SetPosition(1);
    const PMRect before = Bounds(anchored);
    // The moves of the plain frame above have already logged transform commands; without this the
    // zero count below would fail.
    CommandJournal().Clear();
    EXPECT_TRUE(Item(anchored).Move(5, 7));
    EXPECT_EQ(Commands(host::kTransformItemsCmdBoss), 0);
    ExpectNear(Bounds(anchored), before);
    settings->SetPosition(0);
    EXPECT_TRUE(Item(anchored).Move(5, 7));
    ExpectNear(Bounds(anchored), {before.left + 5, before.top + 7, before.right + 5, before.bottom + 7});
}

// The layout gives page indexes 0 for the first spread, 1 and 2 for the added one, 3 for the first
// master and 4 and 5 for the second. Spread indexes run 0 and 1 for the document, then 2 and 3 for
// the masters.
class PageLocationTest : public GeometryTest {
protected:
    void SetUp() override {
        doc.AddSpread(2);  // document pages 1 and 2
        // The pages are 612 wide, so in the cases below x = 100 falls on the first page and x =
        // 700 on the second.
        secondMaster = host::NewSpread(Db(), -1, 2, 612, 792, true);
    }
    // Puts a 10 x 10 frame straight on the spread's layer with its centre at the given point, so
    // the point can be chosen well inside a page or off the pages.
    UID OnSpread(UID spread, PMReal x, PMReal y) {
        return host::NewLayoutNode(Db(), host::GetSpreadLayer(Db(), spread), host::kSplineItemBoss,
                                   {-5, -5, 5, 5}, PMMatrix::Translation(x, y));
    }
    // Counts among the masters only; the document's spread index for the same master is 2 higher
    // in this layout.
    UID Master(int32 index) {
        InterfacePtr<IMasterSpreadList> masters(Db(), Db()->GetRootUID(), UseDefaultIID());
        return masters->GetNthSpreadUID(index);
    }
    // Flattens the record so that one comparison covers its five fields and a failure prints them
    // together. The expected lists below depend on this order.
    static std::vector<int32> Fields(const PageLocation& l) {
        return {l.spreadIndex, l.position, l.indexInSpread, l.pageIndex, l.pageNumber};
    }
    std::vector<int32> LocationOf(UID item) {
        PageLocation location;
        Item(item).GetPageLocation(&location);
        return Fields(location);
    }

    UID secondMaster = kInvalidUID;
};

// Document pages come first and master pages follow, spread by spread. A UID of the wrong kind,
// such as a spread given as a page, yields a negative index, and GetSpreadObject answers
// kInvalidUID outside 0 to 3.
TEST_F(PageLocationTest, IndexesRunOnIntoTheMasterPages) {
    InterfacePtr<ISpread> master(Db(), Master(0), UseDefaultIID());
    EXPECT_EQ(document->GetPageIndexOfPage(doc.GetPage(2)), 2);
    EXPECT_EQ(document->GetPageIndexOfPage(master->GetNthPageUID(0)), 3);
    InterfacePtr<ISpread> second(Db(), secondMaster, UseDefaultIID());
    EXPECT_EQ(document->GetPageIndexOfPage(second->GetNthPageUID(1)), 5);
    EXPECT_LT(document->GetPageIndexOfPage(doc.GetSpread(0)), 0);

    EXPECT_EQ(document->GetSpreadIndexOfSpread(doc.GetSpread(1)), 1);
    EXPECT_EQ(document->GetSpreadIndexOfSpread(Master(0)), 2);
    EXPECT_EQ(document->GetSpreadIndexOfSpread(secondMaster), 3);
    EXPECT_LT(document->GetSpreadIndexOfSpread(doc.GetPage(0)), 0);
    EXPECT_EQ(document->GetSpreadObject(3), secondMaster);
    EXPECT_EQ(document->GetSpreadObject(1), doc.GetSpread(1));
    EXPECT_EQ(document->GetSpreadObject(4), kInvalidUID);
    EXPECT_EQ(document->GetSpreadObject(-1), kInvalidUID);
}

TEST_F(PageLocationTest, LocationsOfPagesAndItems) {
    struct Case {
        const char* name;
        UID item;
        std::vector<int32> expected;  // spread, position, index in spread, page index, page number
    };
    // An item off the pages still knows its spread; the other four fields are -1. Page numbers do
    // not run on into the masters as the indexes do: index 3 has number 0 and index 5 has number
    // 2.
    const Case cases[] = {
        {"alone on its spread", OnSpread(doc.GetSpread(0), 100, 100), {0, 0, 0, 0, 1}},
        {"first of two", OnSpread(doc.GetSpread(1), 100, 100), {1, 0, 0, 1, 2}},
        {"last of two", OnSpread(doc.GetSpread(1), 700, 100), {1, 1, 1, 2, 3}},
        {"pasteboard", OnSpread(doc.GetSpread(1), -200, 100), {1, -1, -1, -1, -1}},
        {"first master page", OnSpread(Master(0), 100, 100), {2, 0, 0, 3, 0}},
        {"second page of the second master", OnSpread(secondMaster, 700, 100), {3, 1, 1, 5, 2}},
        {"master pasteboard", OnSpread(secondMaster, 100, -300), {3, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocationOf(c.item), c.expected) << c.name;
        // The two short queries must agree with the full record, page index in field 3 and spread
        // index in field 0.
        EXPECT_EQ(Item(c.item).GetPageIndex(), c.expected[3]) << c.name;
        EXPECT_EQ(Item(c.item).GetSpreadIndex(), c.expected[0]) << c.name;
    }
    EXPECT_EQ(Item(kInvalidUID).GetPageIndex(), -1);
    EXPECT_EQ(Item(kInvalidUID).GetSpreadIndex(), -1);

    PageLocation location;
    // A page index of -1 fills the record differently from an item on the pasteboard: spread,
    // index in spread and page number are 0, and only position and page index are -1.
    document->FillPageLocation(-1, &location);
    EXPECT_EQ(Fields(location), (std::vector<int32>{0, -1, 0, -1, 0}));
    document->FillPageLocation(6, &location);
    EXPECT_EQ(location.position, -1);
}

// The item is addressed by the table frame's UID together with a grid ID. Its page comes from
// where the text frame shows the table: from x = 700 on the second spread, which is page index 2.
TEST_F(PageLocationTest, ACellLiesWhereItsTableFrameDoes) {
    const UID story = doc.AddStory(u"");
    const UID table = doc.AddTable(story, 0, 1, 1);
    const UID frame = doc.AddTextFrame(story, {700, 100, 900, 300}, 1);
    const UID tableFrame = doc.ShowTableRows(table, frame, 0, 1);
    EXPECT_EQ(Item(tableFrame, 1).GetPageIndex(), 2);
}

}  // namespace

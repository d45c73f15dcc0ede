/*
 * Runs layout commands through CmdUtils::ProcessCommand against a small built document and reads
 * the resulting geometry back. Each test fills a command's data interface and, where the command
 * takes one, its item list, processes it, then compares points or bounds in pasteboard or spread
 * coordinates, which do not depend on an item's parents. The fixture supplies a fresh document for
 * each test. A command that fails leaves its code in the global error state, so tests that provoke
 * a failure set it back to kSuccess before going on.
 */
#include <gtest/gtest.h>

#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/layout_limits.h"
#include "host/page_items.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/utils_boss.h"

namespace {

class LayoutCommands : public ::testing::Test {
protected:
    // The point comes in the item's own inner coordinates and is converted in place. It is passed
    // by value, so the caller's point stays as it was.
    PMPoint OnPasteboard(UID item, PMPoint p) {
        TransformInnerPointToPasteboard(UIDRef(doc.GetDataBase(), item), &p);
        return p;
    }
    // The command comes back unprocessed, so a test can either process it or append it to a
    // compound. The offset is in pasteboard units.
    InterfacePtr<ICommand> Move(UID item, const PMPoint& offset) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kTransformItemsCmdBoss));
        cmd->SetItemList(UIDList(doc.GetDataBase(), item));
        InterfacePtr<ITransformCmdData>(cmd.get(), UseDefaultIID())->SetOffset(offset);
        return cmd;
    }

    host::testing::DocumentBuilder doc;
};

TEST_F(LayoutCommands, MovesArePasteboardOffsetsWhateverTheParent) {
    doc.AddSpread();
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10}, false, 1);
    const UID group = doc.AddGroup({frame});
    // The group scales by 2, turns by 90 degrees and then shifts. An offset wrongly taken in the
    // group's coordinates would show at once: (10, -4) would change x by 8 and y by 20 in size,
    // not x by 10 and y by -4.
    doc.SetMatrix(group,
                  PMMatrix::Translation(50, 20).After(PMMatrix::Rotation(90).After(PMMatrix::Scale(2, 2))));
    // A frame's inner origin is its centre, so this follows the centre of the frame through the
    // move.
    const PMPoint before = OnPasteboard(frame, {0, 0});
    ASSERT_EQ(CmdUtils::ProcessCommand(Move(frame, {10, -4}).get()), kSuccess);
    const PMPoint after = OnPasteboard(frame, {0, 0});
    EXPECT_NEAR(after.x - before.x, 10, 1e-9);
    EXPECT_NEAR(after.y - before.y, -4, 1e-9);
    // The second spread stands below the first on the pasteboard.
    EXPECT_NEAR(OnPasteboard(doc.AddGraphicFrame({0, 0, 10, 10}, false, 1), {0, 0}).y, 792 + 72 + 5, 1e-9);
}

TEST_F(LayoutCommands, ACompoundStopsAtTheFirstFailure) {
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    InterfacePtr<ICommand> resize(CmdUtils::CreateCommand(host::kResizeItemsCmdBoss));
    // Inner (-5, -5) is the top left corner of the 10 by 10 frame. It is the fixed point of the
    // resize, so the frame grows to the right and downwards only.
    InterfacePtr<IResizeCmdData>(resize.get(), UseDefaultIID())
        ->Set(UIDRef(doc.GetDataBase(), frame), 20, 30, OnPasteboard(frame, {-5, -5}));
    InterfacePtr<ICommand> compound(CmdUtils::CreateCommand(host::kCompoundCmdBoss));
    InterfacePtr<ICommandListData> list(compound.get(), UseDefaultIID());
    list->Append(resize.get());
    // Both moves are alike, so only their number in the journal tells whether the second one ran.
    list->Append(Move(frame, {1, 1}).get());
    list->Append(Move(frame, {1, 1}).get());
    host::testing::FailCommand(host::kTransformItemsCmdBoss, 55, 1);
    // The compound hands back the failing child's own code, 55, not a general failure.
    EXPECT_EQ(CmdUtils::ProcessCommand(compound.get()), 55);
    // The resize ran before the failing move and its result is still there: 20 wide and 30 high
    // from the same top left corner, with no shift by 1.
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(doc.GetDataBase(), frame)), (PMRect{0, 0, 20, 30}));
    // One transform command and not two: the second move was never started.
    EXPECT_EQ(host::testing::CommandJournal().Count(host::kTransformItemsCmdBoss), 1);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(LayoutCommands, BadDataFailsBeforeAnythingChanges) {
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    InterfacePtr<ICommand> bounds(CmdUtils::CreateCommand(host::kSetBoundsCmdBoss));
    bounds->SetItemList(UIDList(doc.GetDataBase(), frame));
    // Two rectangles for a list of one item, so the counts do not match and the command must fail.
    InterfacePtr<ISetBoundsCmdData>(bounds.get(), UseDefaultIID())->Set({{0, 0, 5, 5}, {0, 0, 6, 6}});
    EXPECT_NE(CmdUtils::ProcessCommand(bounds.get()), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    InterfacePtr<ICommand> resize(CmdUtils::CreateCommand(host::kResizeItemsCmdBoss));
    // A negative width is refused even though the height of 5 is usable.
    InterfacePtr<IResizeCmdData>(resize.get(), UseDefaultIID())
        ->Set(UIDRef(doc.GetDataBase(), frame), -1, 5, {});
    EXPECT_NE(CmdUtils::ProcessCommand(resize.get()), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Checked after both failures, so neither command may have changed the frame on its way to
    // failing.
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(doc.GetDataBase(), frame)), (PMRect{0, 0, 10, 10}));
}

TEST_F(LayoutCommands, ThePageUtilityKnowsHoldersAndDocumentSpreads) {
    InterfacePtr<ILayoutLimitsUtils> pages = UtilsBoss::QueryUtils<ILayoutLimitsUtils>();
    IDataBase* db = doc.GetDataBase();
    const UID onPage = doc.AddGraphicFrame({10, 10, 20, 20});
    // This frame runs from x -100 to -90, left of the page, so its holder is the spread itself and
    // not a page.
    const UID offPage = doc.AddGraphicFrame({-100, 10, -90, 20});
    EXPECT_EQ(pages->GetItemHolderUID(UIDRef(db, onPage), 0), doc.GetPage(0));
    EXPECT_EQ(pages->GetItemHolderUID(UIDRef(db, offPage), 0), doc.GetSpread(0));
    // The root object lies on no page or spread, which is answered with kInvalidUID and not with
    // an error.
    EXPECT_EQ(pages->GetItemHolderUID(UIDRef(db, db->GetRootUID()), 0), kInvalidUID);
    EXPECT_TRUE(pages->IsOnDocumentSpread(doc.GetSpread(0), db));
    EXPECT_FALSE(pages->IsOnDocumentSpread(doc.GetPage(0), db));
}

TEST_F(LayoutCommands, MatricesPointsScalesAndCentredContent) {
    IDataBase* db = doc.GetDataBase();
    const UID frame = doc.AddGraphicFrame({100, 100, 200, 150});
    // Makes a new command for each call, lets setData fill its data interface, sets the one item
    // and returns the status of processing it.
    auto process = [&](ClassID cls, UID item, auto setData) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        setData(cmd.get());
        cmd->SetItemList(UIDList(db, item));
        return CmdUtils::ProcessCommand(cmd.get());
    };
    // The set-matrix command gives the item its new matrix.
    const PMMatrix turned = PMMatrix::Translation(150, 125).After(PMMatrix::Rotation(90));
    ASSERT_EQ(process(host::kSetMatrixCmdBoss, frame,
                      [&](ICommand* cmd) {
                          InterfacePtr<IMatrixCmdData>(cmd, UseDefaultIID())->SetMatrices({turned});
                      }),
              kSuccess);
    // Compared without a tolerance: the matrix is kept exactly as it was given.
    EXPECT_EQ(InterfacePtr<ITransform>(db, frame, UseDefaultIID())->GetInnerToParentMatrix(), turned);
    EXPECT_EQ(
        process(host::kSetMatrixCmdBoss, frame,
                [&](ICommand* cmd) {
                    // A scale of 0 flattens the item and cannot be inverted, so the command
                    // refuses the matrix.
                    InterfacePtr<IMatrixCmdData>(cmd, UseDefaultIID())->SetMatrices({PMMatrix::Scale(0, 1)});
                }),
        kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    // Moving to a point puts the centre there.
    ASSERT_EQ(process(host::kMoveToPointCmdBoss, frame,
                      [&](ICommand* cmd) {
                          InterfacePtr<IPointData>(cmd, UseDefaultIID())->Set({300, 400});
                      }),
              kSuccess);
    const PMPoint centre = OnPasteboard(frame, {0, 0});
    EXPECT_NEAR(centre.x, 300, 1e-9);
    EXPECT_NEAR(centre.y, 400, 1e-9);

    // Scaling about a point keeps the point, the flip and the rotation.
    doc.SetMatrix(
        frame, PMMatrix::Translation(150, 125).After(PMMatrix::Rotation(30).After(PMMatrix::Scale(-1, 1))));
    // Inner (-50, -25) is a corner of the 100 by 50 frame. Its pasteboard place before scaling is
    // the fixed point, and the same inner point is read again afterwards.
    const PMPoint corner = OnPasteboard(frame, {-50, -25});
    ASSERT_EQ(process(host::kTransformItemsCmdBoss, frame,
                      [&](ICommand* cmd) {
                          InterfacePtr<ITransformCmdData>(cmd, UseDefaultIID())->SetScale(2, 3, corner);
                      }),
              kSuccess);
    PMReal rotation = 0, skew = 0, sx = 0, sy = 0;
    InterfacePtr<ITransform>(db, frame, UseDefaultIID())
        ->GetInnerToParentMatrix()
        .GetMatrixInfo(&rotation, &skew, &sx, &sy);
    // The factors multiply along the item's own axes: -1 times 2 gives -2, and 1 times 3 gives 3.
    // Uneven scaling along the pasteboard axes would also change the angle of a turned item, so
    // the 30 degrees show which axes were used.
    EXPECT_NEAR(sx, -2, 1e-9);
    EXPECT_NEAR(sy, 3, 1e-9);
    EXPECT_NEAR(rotation, 30, 1e-9);
    EXPECT_NEAR(OnPasteboard(frame, {-50, -25}).x, corner.x, 1e-9);
    EXPECT_NEAR(OnPasteboard(frame, {-50, -25}).y, corner.y, 1e-9);

    // Centring puts the middle of the content's bounds on the middle of its frame.
    const UID holder = doc.AddGraphicFrame({0, 0, 100, 100});
    const UID picture = doc.AddPicture(holder, 20, 10);
    doc.SetMatrix(picture, PMMatrix::Translation(-50, -50).After(PMMatrix::Rotation(90)));
    ASSERT_EQ(process(host::kCenterContentCmdBoss, picture, [](ICommand*) {}), kSuccess);
    const PMRect bounds = host::InnerBoundsInSpread(UIDRef(db, picture));
    // Turned by 90 degrees, the 20 by 10 picture takes up 10 by 20. Centred on (50, 50) its left
    // edge is 50 - 5 = 45 and its top 50 - 10 = 40.
    EXPECT_NEAR(bounds.left, 45, 1e-9);
    EXPECT_NEAR(bounds.top, 40, 1e-9);
    // A spread is not content inside a frame, so there is nothing to centre it in.
    EXPECT_EQ(process(host::kCenterContentCmdBoss, doc.GetSpread(0), [](ICommand*) {}), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(LayoutCommands, PathsAreRectanglesOvalsOrLines) {
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IPathUtils> paths = UtilsBoss::QueryUtils<IPathUtils>();
    struct Case {
        PMRect bounds;
        bool oval;
        int32 kind;
    };
    // Equal sides set a kind of their own: 2 is a rectangle and 3 a square, 5 an oval and 4 a
    // circle. A line, tested below, is 1.
    const Case cases[] = {{{0, 0, 20, 10}, false, 2},
                          {{0, 0, 10, 10}, false, 3},
                          {{0, 0, 10, 10}, true, 4},
                          {{0, 0, 20, 10}, true, 5}};
    for (const Case& c : cases) {
        const UID frame = doc.AddGraphicFrame(c.bounds);
        if (c.oval)
            doc.MakeOval(frame);
        InterfacePtr<IPathGeometry> path(db, frame, UseDefaultIID());
        EXPECT_EQ(paths->GetPathKind(path.get()), c.kind);
        // An oval has four anchor points just like a rectangle, so the point count alone cannot
        // tell them apart.
        EXPECT_EQ(path->GetPointCount(), 4);
    }
    const UID line = doc.AddLine({10, 20}, {50, 0});
    InterfacePtr<IPathGeometry> path(db, line, UseDefaultIID());
    EXPECT_EQ(paths->GetPathKind(path.get()), 1);
    ASSERT_EQ(path->GetPointCount(), 2);
    // Anchor points are kept in inner coordinates and have to be converted before they can be
    // compared with the point the line was made from.
    PMPoint start = path->GetAnchorPoint(0);
    TransformInnerPointToSpread(UIDRef(db, line), &start);
    EXPECT_EQ(start, (PMPoint{10, 20}));
    // The line rises from y 20 to y 0, yet its bounds are in order, with the top at 0 and the
    // bottom at 20.
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(db, line)), (PMRect{10, 0, 50, 20}));
}

}  // namespace

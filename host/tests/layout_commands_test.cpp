#include <gtest/gtest.h>

#include "host/cmd_utils.h"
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
    PMPoint OnPasteboard(UID item, PMPoint p) {
        TransformInnerPointToPasteboard(UIDRef(doc.GetDataBase(), item), &p);
        return p;
    }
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
    doc.SetMatrix(group,
                  PMMatrix::Translation(50, 20).After(PMMatrix::Rotation(90).After(PMMatrix::Scale(2, 2))));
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
    InterfacePtr<IResizeCmdData>(resize.get(), UseDefaultIID())
        ->Set(UIDRef(doc.GetDataBase(), frame), 20, 30, OnPasteboard(frame, {-5, -5}));
    InterfacePtr<ICommand> compound(CmdUtils::CreateCommand(host::kCompoundCmdBoss));
    InterfacePtr<ICommandListData> list(compound.get(), UseDefaultIID());
    list->Append(resize.get());
    list->Append(Move(frame, {1, 1}).get());
    list->Append(Move(frame, {1, 1}).get());
    host::testing::FailCommand(host::kTransformItemsCmdBoss, 55, 1);
    EXPECT_EQ(CmdUtils::ProcessCommand(compound.get()), 55);
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(doc.GetDataBase(), frame)), (PMRect{0, 0, 20, 30}));
    EXPECT_EQ(host::testing::CommandJournal().Count(host::kTransformItemsCmdBoss), 1);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(LayoutCommands, BadDataFailsBeforeAnythingChanges) {
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    InterfacePtr<ICommand> bounds(CmdUtils::CreateCommand(host::kSetBoundsCmdBoss));
    bounds->SetItemList(UIDList(doc.GetDataBase(), frame));
    InterfacePtr<ISetBoundsCmdData>(bounds.get(), UseDefaultIID())->Set({{0, 0, 5, 5}, {0, 0, 6, 6}});
    EXPECT_NE(CmdUtils::ProcessCommand(bounds.get()), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    InterfacePtr<ICommand> resize(CmdUtils::CreateCommand(host::kResizeItemsCmdBoss));
    InterfacePtr<IResizeCmdData>(resize.get(), UseDefaultIID())
        ->Set(UIDRef(doc.GetDataBase(), frame), -1, 5, {});
    EXPECT_NE(CmdUtils::ProcessCommand(resize.get()), kSuccess);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(doc.GetDataBase(), frame)), (PMRect{0, 0, 10, 10}));
}

TEST_F(LayoutCommands, ThePageUtilityKnowsHoldersAndDocumentSpreads) {
    InterfacePtr<ILayoutLimitsUtils> pages = UtilsBoss::QueryUtils<ILayoutLimitsUtils>();
    IDataBase* db = doc.GetDataBase();
    const UID onPage = doc.AddGraphicFrame({10, 10, 20, 20});
    const UID offPage = doc.AddGraphicFrame({-100, 10, -90, 20});
    EXPECT_EQ(pages->GetItemHolderUID(UIDRef(db, onPage), 0), doc.GetPage(0));
    EXPECT_EQ(pages->GetItemHolderUID(UIDRef(db, offPage), 0), doc.GetSpread(0));
    EXPECT_EQ(pages->GetItemHolderUID(UIDRef(db, db->GetRootUID()), 0), kInvalidUID);
    EXPECT_TRUE(pages->IsOnDocumentSpread(doc.GetSpread(0), db));
    EXPECT_FALSE(pages->IsOnDocumentSpread(doc.GetPage(0), db));
}

}  // namespace

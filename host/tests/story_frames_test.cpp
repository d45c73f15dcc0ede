// A frame for an existing story (the create-frame command's 515 story), new items selected by the
// import utility (29462 method 3), and the persistent UID data plug-ins derive from.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/frame_commands.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/persist_uid_data.h"
#include "host/picture_import.h"
#include "host/placing.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// Base of the tests below. GoogleTest builds a fresh fixture for every test, so each one starts
// from its own document and can count stories and columns without regard to the others.
struct StoryFramesTest : ::testing::Test {
    // The frame the command makes for `story` (kInvalidUIDRef's UID when it fails).
    UID CreateFor(const UIDRef& story, IDataBase* itemDb) {
        // Runs the create-frame command on a 72 by 72 spline item. The database for the item and
        // the story reference go in through separate interfaces, so a caller can make them
        // disagree.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kCreateFrameCmdBoss));
        InterfacePtr<INewPageItemCmdData>(cmd.get(), UseDefaultIID())
            ->SetWithPoints(itemDb, host::kSplineItemBoss, 3, kInvalidUID, {0, 0}, {72, 72});
        InterfacePtr<ITargetDocumentData>(cmd.get(), UseDefaultIID())->SetStory(story);
        const ErrorCode status = CmdUtils::ProcessCommand(cmd.get());
        // The status is kept first and the global code then cleared on either outcome, so that a
        // refused call cannot make the next command in the same test look failed.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        // The item list is read only after success, since a failed command need not have put an
        // item there.
        return status == kSuccess ? cmd->GetItemList()[0] : kInvalidUID;
    }
    // Lists the story's column UIDs in the order of its frame list, which is what lets a test tell
    // whether a new frame came before or after another.
    std::vector<UID> Columns(UID story) const {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        InterfacePtr<IFrameList> frames(model->QueryFrameList(0));
        std::vector<UID> columns;
        for (int32 i = 0; i < frames->GetFrameCount(); ++i)
            columns.push_back(frames->GetNthFrameUID(i));
        return columns;
    }

    host::testing::DocumentBuilder builder;
    // Must stay below `builder`: members are initialised in declaration order, and this one calls
    // into it.
    IDataBase* db = builder.GetDataBase();
};

TEST_F(StoryFramesTest, TheCreateFrameCommandShowsTheStoryItNames) {
    const UID story = builder.AddStory(u"kept text");
    const UID first = builder.AddTextFrame(story, {100, 100, 200, 200});
    const UID frame = CreateFor(UIDRef(db, story), db);
    ASSERT_NE(frame, kInvalidUID);
    // The new frame shows the story after its other frame; no new story is made.
    const std::vector<UID> columns = Columns(story);
    ASSERT_EQ(columns.size(), 2u);
    InterfacePtr<IGraphicFrameData> firstData(db, first, UseDefaultIID());
    InterfacePtr<IGraphicFrameData> newData(db, frame, UseDefaultIID());
    // The frame list names columns while the graphic frame names its text frame, so the two meet
    // at the column's parent. Column 0 belongs to the frame added by the builder, column 1 to the
    // command's.
    EXPECT_EQ(InterfacePtr<IHierarchy>(db, columns[0], UseDefaultIID())->GetParentUID(),
              firstData->GetTextFrameUID());
    EXPECT_EQ(InterfacePtr<IHierarchy>(db, columns[1], UseDefaultIID())->GetParentUID(),
              newData->GetTextFrameUID());
    EXPECT_EQ(InterfacePtr<IStoryList>(db, db->GetRootUID(), UseDefaultIID())->GetStoryCount(), 1);

    // A story of another document, an object that is no story, a story without database.
    host::testing::DocumentBuilder other;
    const UID foreign = other.AddStory(u"foreign");
    // The item database is valid in these three calls, so the story reference alone causes the
    // refusal. In the third the UID is that of a real story and just the database is null.
    EXPECT_EQ(CreateFor(UIDRef(other.GetDataBase(), foreign), db), kInvalidUID);
    EXPECT_EQ(CreateFor(UIDRef(db, builder.GetPage(0)), db), kInvalidUID);
    EXPECT_EQ(CreateFor(UIDRef(nullptr, story), db), kInvalidUID);
    // Still the two columns from before: a refused command adds nothing to the story.
    EXPECT_EQ(Columns(story).size(), 2u);
}

TEST_F(StoryFramesTest, NewItemsBecomeTheSelectionOfTheActiveView) {
    InterfacePtr<IImportUtils> utils = UtilsBoss::QueryUtils<IImportUtils>();
    const UID frame = builder.AddGraphicFrame({0, 0, 10, 10});
    const UID second = builder.AddGraphicFrame({20, 0, 30, 10});
    // No active view: nothing to select, and no failure.
    host::testing::SetActiveContext(nullptr);
    EXPECT_EQ(utils->SelectNewItems(UIDList(db, frame), 1), kSuccess);
    EXPECT_TRUE(host::testing::SelectionLog().empty());

    host::testing::SetActiveContext(db);
    UIDList both(db, frame);
    both.Append(second);
    EXPECT_EQ(utils->SelectNewItems(both, 1), kSuccess);
    // The wanted entry may stand anywhere in the log, so other selection entries do not disturb
    // the test. It names the UIDs in list order.
    const std::vector<std::string>& log = host::testing::SelectionLog();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "select items " + std::to_string(frame) + " " + std::to_string(second)),
              log.end());

    const std::size_t before = log.size();
    // An empty list, a list without a database, and the document's root object, which is no page
    // item. The code is reset after each, so that every failure has to be reported anew.
    for (const UIDList& bad : {UIDList(db), UIDList(nullptr, frame), UIDList(db, db->GetRootUID())}) {
        EXPECT_EQ(utils->SelectNewItems(bad, 1), kFailure);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(host::testing::SelectionLog().size(), before);
}

// The base's own data on the document workspace, as a plug-in adds it.
constexpr ImplementationID kTestUIDDataImpl{0x7F0401};
constexpr PMIID kTestUIDDataIID{0x7F0402};

TEST_F(StoryFramesTest, PersistentUIDDataMarksChangesAndIsSaved) {
    const ImplementationInfo implementations[] = {{kTestUIDDataImpl,
                                                   &host::MakeImplementation<CPersistUIDRefData>,
                                                   &host::ReadWriteImplementation<CPersistUIDRefData>}};
    // Adds the implementation to the workspace boss under the test's own IID. The implementation
    // is registered before the add-in that refers to it.
    const AddIn addIns[] = {{host::kDocWorkspaceBoss, {{kTestUIDDataIID, kTestUIDDataImpl}}}};
    ASSERT_TRUE(host::RegisterImplementations(implementations));
    ASSERT_TRUE(host::RegisterAddIns(addIns));
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IPersistUIDData> data(document->GetDocWorkSpace(), kTestUIDDataIID);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetUID(), kInvalidUID);
    const UID story = builder.AddStory(u"named");
    // Adding the story may have marked the document, so the mark is cleared to leave Set as the
    // only cause. Storing the value already held, kInvalidUID, must not mark it; a new value must.
    db->SetModified(kFalse);
    data->Set(kInvalidUID);
    EXPECT_FALSE(db->IsModified());
    data->Set(story);
    EXPECT_TRUE(db->IsModified());
    EXPECT_EQ(data->GetRef(), UIDRef(db, story));

    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    ErrorCode error = kSuccess;
    // The copy is a separate database, yet the UID read from it equals the original's, because
    // objects keep their UIDs through writing and reading.
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(copy) << error;
    InterfacePtr<IDocument> copied(copy.get(), copy->GetRootUID(), UseDefaultIID());
    InterfacePtr<IPersistUIDData> read(copied->GetDocWorkSpace(), kTestUIDDataIID);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetUID(), story);
}

}  // namespace

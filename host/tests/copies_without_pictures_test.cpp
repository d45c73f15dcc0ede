// The copy command asked to leave a frame's picture out: the copy is the frame alone, the
// picture's UID is kept, and putting the picture back gives the document a copy with its picture
// would have given.

#include <gtest/gtest.h>

#include "host/cmd_utils.h"
#include "host/document_file.h"
#include "host/layout.h"
#include "host/testing/document_builder.h"

namespace {

struct Copy {
    UID copy = kInvalidUID;
    std::vector<host::LeftOutPicture> leftOut;
};

// The item's duplicate command (target 0: beside the item), processed.
Copy Duplicate(IDataBase* db, UID item, bool leavePictureOut) {
    InterfacePtr<IItemCommands> commands(db, item, UseDefaultIID());
    InterfacePtr<ICommand> cmd(commands->GetDuplicateCmd(0, db, kInvalidUID, 0, kTrue));
    InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
    data->SetLeavePicturesOut(leavePictureOut ? kTrue : kFalse);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    return {cmd->GetItemList().At(0), data->GetLeftOutPictures()};
}

int32 ChildCount(IDataBase* db, UID uid) {
    return InterfacePtr<IHierarchy>(db, uid, UseDefaultIID())->GetChildCount();
}

// What is made after the copy takes the UIDs that follow the picture's.
void MakeMore(host::testing::DocumentBuilder& doc) { doc.AddGraphicFrame({100, 100, 140, 120}, true); }

TEST(CopiesWithoutPictures, PictureGoesBackUnderItsOwnUID) {
    host::testing::DocumentBuilder withPicture;
    const UID original = withPicture.AddGraphicFrame({0, 0, 40, 30}, true);
    const Copy plain = Duplicate(withPicture.GetDataBase(), original, false);
    EXPECT_TRUE(plain.leftOut.empty());
    MakeMore(withPicture);

    host::testing::DocumentBuilder without;
    IDataBase* db = without.GetDataBase();
    ASSERT_EQ(without.AddGraphicFrame({0, 0, 40, 30}, true), original);
    const Copy copy = Duplicate(db, original, true);
    ASSERT_EQ(copy.copy, plain.copy);
    EXPECT_EQ(ChildCount(db, copy.copy), 0);
    ASSERT_EQ(copy.leftOut.size(), 1u);
    const host::LeftOutPicture leftOut = copy.leftOut[0];
    EXPECT_EQ(leftOut.frame, copy.copy);
    EXPECT_EQ(leftOut.original, InterfacePtr<IHierarchy>(db, original, UseDefaultIID())->GetChildUID(0));
    EXPECT_FALSE(db->IsValidUID(leftOut.reserved));
    MakeMore(without);
    EXPECT_NE(host::WriteDocumentBytes(db), host::WriteDocumentBytes(withPicture.GetDataBase()));

    EXPECT_TRUE(host::PutLeftOutPictureBack(db, leftOut));
    EXPECT_EQ(InterfacePtr<IHierarchy>(db, copy.copy, UseDefaultIID())->GetChildUID(0), leftOut.reserved);
    EXPECT_EQ(host::WriteDocumentBytes(db), host::WriteDocumentBytes(withPicture.GetDataBase()));
    // Only once; the UIDs handed out after it go on as before.
    EXPECT_FALSE(host::PutLeftOutPictureBack(db, leftOut));
    EXPECT_EQ(db->GetNextUID(), withPicture.GetDataBase()->GetNextUID());
}

TEST(CopiesWithoutPictures, NoPictureGoesBackIntoAFrameThatWentOrHoldsAnother) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID original = doc.AddGraphicFrame({0, 0, 40, 30}, true);
    const host::LeftOutPicture deleted = Duplicate(db, original, true).leftOut.at(0);
    host::DeleteLayoutNode(db, deleted.frame);
    EXPECT_FALSE(host::PutLeftOutPictureBack(db, deleted));
    EXPECT_FALSE(db->IsValidUID(deleted.reserved));

    const host::LeftOutPicture replaced = Duplicate(db, original, true).leftOut.at(0);
    doc.AddPicture(replaced.frame, 5, 5);
    EXPECT_FALSE(host::PutLeftOutPictureBack(db, replaced));
    EXPECT_FALSE(db->IsValidUID(replaced.reserved));
    EXPECT_EQ(ChildCount(db, replaced.frame), 1);
}

// Only a graphic frame's one picture is left out; everything else is copied whole.
TEST(CopiesWithoutPictures, OtherItemsAreCopiedWhole) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"text");
    const UID items[] = {
        doc.AddGraphicFrame({0, 0, 40, 30}),
        doc.AddTextFrame(story, {0, 40, 100, 80}),
        doc.AddGroup(
            {doc.AddGraphicFrame({0, 100, 40, 130}, true), doc.AddGraphicFrame({50, 100, 90, 130}, true)}),
    };
    for (UID item : items) {
        SCOPED_TRACE(item);
        const Copy copy = Duplicate(db, item, true);
        EXPECT_TRUE(copy.leftOut.empty());
        EXPECT_EQ(ChildCount(db, copy.copy), ChildCount(db, item));
    }
}

}  // namespace

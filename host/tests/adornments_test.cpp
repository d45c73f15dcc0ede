// Page-item adornment lists and the commands that attach and detach a class over frames, the
// layout utility's text-frame test and the listing of a spread's items.

#include <gtest/gtest.h>

#include "host/adornments.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/testing/document_builder.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

// The tests work with this class ID alone; nothing here registers a class under it, and the lists
// and commands still accept it.
constexpr ClassID kBadge{0xA670E};

// Gives each test a new document, a way to run an adornment command over several items, and a way
// to ask whether a frame lists kBadge.
struct Adornments : ::testing::Test {
    // Builds the command, hands it the adornment class through its class ID data and the frames
    // through its item list, then processes it. The result is the command's own, taken before the
    // global error code is cleared.
    ErrorCode Process(ClassID command, const std::vector<UID>& items, ClassID adornment) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
        InterfacePtr<IClassIDData>(cmd.get(), UseDefaultIID())->Set(adornment);
        UIDList list(db);
        for (UID item : items)
            list.Append(item);
        cmd->SetItemList(list);
        const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
        // Some tests provoke a failure on purpose; clearing the global code keeps it from reaching
        // the next command.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return result;
    }
    // Answers false both for an item without an adornment list and for a list without the class.
    // The database is a parameter so that a copy read back from bytes can be asked too.
    bool Has(IDataBase* in, UID frame, int32 drawOrder = IPageItemAdornmentList::kAnyDrawOrder) {
        InterfacePtr<IPageItemAdornmentList> list(in, frame, UseDefaultIID());
        return list && list->Contains(kBadge, drawOrder);
    }

    host::testing::DocumentBuilder builder;
    // Members are initialised in the order they are declared, so builder has to stand before db.
    IDataBase* db = builder.GetDataBase();
};

TEST_F(Adornments, CommandsAttachAndDetachAClassOverFrames) {
    const UID a = builder.AddTextFrame(builder.AddStory(u"a"), {0, 0, 100, 100});
    const UID b = builder.AddGraphicFrame({200, 0, 300, 100});
    EXPECT_EQ(Process(host::kAttachPageItemAdornmentCmdBoss, {a, b}, kBadge), kSuccess);
    EXPECT_TRUE(Has(db, a));
    EXPECT_TRUE(Has(db, b));
    // The command does not attach the class under draw order 0, so asking for that order finds
    // nothing, while the default of any order finds it.
    EXPECT_FALSE(Has(db, a, 0));
    // Attaching twice lists the class once.
    EXPECT_EQ(Process(host::kAttachPageItemAdornmentCmdBoss, {a}, kBadge), kSuccess);
    EXPECT_EQ(InterfacePtr<IPageItemAdornmentList>(db, a, UseDefaultIID())->GetCount(), 1);
    EXPECT_EQ(Process(host::kDetachPageItemAdornmentCmdBoss, {b}, kBadge), kSuccess);
    EXPECT_TRUE(Has(db, a));
    EXPECT_FALSE(Has(db, b));
    // Detaching a class that is no longer listed still counts as success.
    EXPECT_EQ(Process(host::kDetachPageItemAdornmentCmdBoss, {b}, kBadge), kSuccess);
    // An item without a list, or no class: a failure that changes nothing.
    const UID group = builder.AddGroup({b});
    // The frame b comes first and could take the class, but the group has no list, so the command
    // fails as a whole and b stays without it.
    EXPECT_EQ(Process(host::kAttachPageItemAdornmentCmdBoss, {b, group}, kBadge), kFailure);
    EXPECT_FALSE(Has(db, b));
    EXPECT_EQ(Process(host::kDetachPageItemAdornmentCmdBoss, {a}, ClassID{}), kFailure);
    EXPECT_TRUE(Has(db, a));
    // The list is saved with the document.
    ErrorCode error = kSuccess;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    // Going through bytes shows that the attached class on a is saved, and that b, from which it
    // was detached, comes back without it.
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_TRUE(Has(copy.get(), a));
    EXPECT_FALSE(Has(copy.get(), b));
}

TEST_F(Adornments, ASpreadListsTheItemsOfItsLayersAndTextFramesAreKnown) {
    const UID text = builder.AddTextFrame(builder.AddStory(u"a"), {0, 0, 100, 100});
    const UID graphic = builder.AddGraphicFrame({200, 0, 300, 100}, true);
    builder.AddSpread();
    // This frame goes on the added spread and must stay out of the first spread's list, which
    // holds the other two in the order they were made.
    builder.AddGraphicFrame({0, 0, 10, 10}, false, 1);
    InterfacePtr<ITextUtils> textUtils(UtilsBoss::QueryUtils<ITextUtils>());
    const UIDList items = textUtils->ListPageItemsUnder(UIDRef(db, builder.GetSpread(0)));
    ASSERT_EQ(items.Length(), 2);
    EXPECT_EQ(items[0], text);
    EXPECT_EQ(items[1], graphic);
    EXPECT_EQ(textUtils->ListPageItemsUnder(UIDRef(db, text)).Length(), 1);  // its text frame
    // A UID the document does not know gives an empty list.
    EXPECT_EQ(textUtils->ListPageItemsUnder(UIDRef(db, UID(999999))).Length(), 0);

    InterfacePtr<ILayoutUtils> layoutUtils(UtilsBoss::QueryUtils<ILayoutUtils>());
    // AddTextFrame returns the outer item, and the text frame proper is the one item listed under
    // it. The layout utility says yes to that inner item and to its column, but no to the outer
    // one.
    const UID textFrame = textUtils->ListPageItemsUnder(UIDRef(db, text))[0];
    EXPECT_TRUE(layoutUtils->IsTextFrame(UIDRef(db, textFrame)));
    EXPECT_TRUE(layoutUtils->IsTextFrame(UIDRef(db, builder.GetFirstColumn(text))));
    EXPECT_FALSE(layoutUtils->IsTextFrame(UIDRef(db, text)));
    EXPECT_FALSE(layoutUtils->IsTextFrame(UIDRef(db, graphic)));
    // The item inside a graphic frame is refused as well, so lying within a frame is not enough to
    // count as a text frame.
    EXPECT_FALSE(layoutUtils->IsTextFrame(UIDRef(db, textUtils->ListPageItemsUnder(UIDRef(db, graphic))[0])));
}

}  // namespace

// Overriding master items on document pages: the copy on the page, the page's overrides, the
// copy's master list, and what the command refuses.

#include <gtest/gtest.h>

#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"

namespace {

// Sets up a master with a text frame and runs the override command on it. Each call of Override
// replaces copy, the member through which a test reaches the item just made.
class MasterOverrides : public ::testing::Test {
protected:
    // A master "B" of two pages, applied to both pages of a second spread; a text frame on B's
    // second page.
    MasterOverrides() {
        doc.AddSpread(2);
        master = doc.AddMasterSpread(u"B", u"Two", 2);
        doc.SetAppliedMaster(doc.GetPage(1), master);
        doc.SetAppliedMaster(doc.GetPage(2), master);
        story = doc.AddStory(u"Header");
        // Bounds are in spread coordinates. The second page starts at x 612, so a left edge of 700
        // lies 88 units into it.
        item = host::NewTextFrame(Db(), doc.GetMasterLayer(1), {700, 100, 800, 200}, story);
    }
    IDataBase* Db() const { return doc.GetDataBase(); }
    // Returns the command's status and leaves the new item in copy, or kInvalidUID if the
    // command's item list is empty. The list is read before Release, since the command may not
    // outlive it.
    ErrorCode Override(UID page, UID masterItem) {
        ICommand* cmd = CmdUtils::CreateCommand(host::kOverrideMasterItemCmdBoss);
        InterfacePtr<IUIDData>(cmd, UseDefaultIID())->Set(UIDRef(Db(), page));
        InterfacePtr<IOverrideItemData>(cmd, UseDefaultIID())->Set(UIDRef(Db(), masterItem));
        const ErrorCode result = CmdUtils::ProcessCommand(cmd);
        copy = cmd->GetItemList().IsEmpty() ? kInvalidUID : cmd->GetItemList()[0];
        cmd->Release();
        return result;
    }
    // The result is negative if the page does not override the item.
    int32 OverrideIndex(UID page, UID masterItem) const {
        return InterfacePtr<IMasterOverrides>(Db(), page, UseDefaultIID())->GetOverrideIndex(masterItem);
    }
    // Counts the items directly on the spread's layer, so that a copy left behind by a refused
    // command would show.
    int32 LayerItemCount(UID spread) const {
        return InterfacePtr<IHierarchy>(Db(), host::GetSpreadLayer(Db(), spread), UseDefaultIID())
            ->GetChildCount();
    }

    host::testing::DocumentBuilder doc;
    UID master = kInvalidUID, story = kInvalidUID, item = kInvalidUID, copy = kInvalidUID;
};

TEST_F(MasterOverrides, TheOverrideStandsOnThePageAsTheItemOnItsMasterPage) {
    InterfacePtr<IMasterItem> original(Db(), item, UseDefaultIID());
    // A master item names itself as its master reference and has no overridden items; the copy
    // made below answers the other way round.
    EXPECT_EQ(original->GetMasterReference(), item);
    EXPECT_TRUE(original->GetOverriddenItems().empty());

    ASSERT_EQ(Override(doc.GetPage(2), item), kSuccess);
    ASSERT_NE(copy, kInvalidUID);
    // The override is recorded on page 2 alone, although page 1 has the same master applied.
    EXPECT_EQ(OverrideIndex(doc.GetPage(2), item), 0);
    EXPECT_LT(OverrideIndex(doc.GetPage(1), item), 0);
    InterfacePtr<IHierarchy> hierarchy(Db(), copy, UseDefaultIID());
    EXPECT_EQ(hierarchy->GetSpreadUID(), doc.GetSpread(1));
    // Page 2 is the second page of its spread, just as the item's page is in the master, so the
    // spread coordinates are the same.
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(Db(), copy)), (PMRect{700, 100, 800, 200}));

    // The override names its master item and is no master item itself; it shows its own copy
    // of the story.
    InterfacePtr<IMasterItem> made(Db(), copy, UseDefaultIID());
    EXPECT_EQ(made->GetMasterReference(), kInvalidUID);
    EXPECT_EQ(made->GetOverriddenItems(), std::vector<UID>{item});
    InterfacePtr<IGraphicFrameData> frame(Db(), copy, UseDefaultIID());
    InterfacePtr<IMultiColumnTextFrame> text(
        static_cast<IMultiColumnTextFrame*>(frame ? frame->QueryTextFrame() : nullptr));
    ASSERT_TRUE(text);
    // The copy has a story of its own with the same text, so editing it need not touch the
    // master's story.
    EXPECT_NE(text->GetTextModelRef().GetUID(), story);
    InterfacePtr<ITextModel> shown(text->GetTextModelRef(), UseDefaultIID());
    EXPECT_EQ(shown->GetText(0, 6), u"Header");
}

TEST_F(MasterOverrides, AMasterBasedOnAMasterLendsItsItemsToo) {
    const UID base = doc.GetMasterSpread(0);
    // Page 2 shows B's second page, which in turn now shows the base master, so the item is
    // reached through two masters.
    doc.SetAppliedMaster(doc.GetMasterPage(1, 1), base);
    const UID baseItem = doc.AddGraphicFrameToLayer(doc.GetMasterLayer(0), {10, 10, 60, 60});
    ASSERT_EQ(Override(doc.GetPage(2), baseItem), kSuccess);
    // The item stands at x 10 to 60 on a page that starts at 0. Page 2 starts at 612, which gives
    // 622 to 672, while y does not change.
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(Db(), copy)), (PMRect{622, 10, 672, 60}));
}

TEST_F(MasterOverrides, RefusesWhatIsNoMasterItemOfThePage) {
    ASSERT_EQ(Override(doc.GetPage(2), item), kSuccess);
    const UID onPage = doc.AddGraphicFrame({650, 10, 700, 60}, false, 1);
    // Counted after the override that succeeds and after the extra frame, so any later difference
    // comes from a refused command.
    const int32 before = LayerItemCount(doc.GetSpread(1));
    struct Case {
        const char* what;
        UID page;
        UID item;
    };
    // In the second case the item is on B's second page, but page 1 shows B's first page.
    const Case cases[] = {
        {"overridden already", doc.GetPage(2), item},
        {"on a master page the page does not show", doc.GetPage(1), item},
        {"no master item", doc.GetPage(2), onPage},
        {"a master page as the page", doc.GetMasterPage(1, 0), item},
        {"no page", doc.GetSpread(1), item},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Override(c.page, c.item), kFailure) << c.what;
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        EXPECT_EQ(LayerItemCount(doc.GetSpread(1)), before) << c.what;
    }
    // The refused override for page 1 must not have left a record there either.
    EXPECT_LT(OverrideIndex(doc.GetPage(1), item), 0);
}

}  // namespace

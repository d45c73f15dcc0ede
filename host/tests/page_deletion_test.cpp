// The delete-page command: pages go with the items on them, the thread closes over them, the
// pages left close up, and an abort or a refusal leaves the document as it was.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/cmd_utils.h"
#include "host/composed_text.h"
#include "host/composer_settings.h"
#include "host/document.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/idle_tasks.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/sections.h"
#include "host/session.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/object_model.h"
#include "host/text_model.h"

namespace {

using host::testing::DocumentBuilder;

// Four pages: page 1 alone on the first spread, pages 2 and 3 side by side on the second, page 4
// alone on the third. One story runs through a frame on each page; page 3 also holds a picture.
class PageDeletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.AddSpread(2);
        doc.AddSpread(1);
        std::u16string text;
        for (int n = 0; n < 60; ++n)
            text += u"line of the story\r";
        story = doc.AddStory(text);
        for (int32 page = 0; page < 4; ++page) {
            const PMReal left = page == 2 ? 648 : 36;
            const int32 spread = page == 0 ? 0 : page == 3 ? 2 : 1;
            frames.push_back(doc.AddTextFrame(story, {left, 36, left + 200, 236}, spread));
        }
        picture = doc.AddGraphicFrame({700, 300, 800, 400}, true, 1);
        InterfacePtr<ISectionList> sections(Db(), Db()->GetRootUID(), UseDefaultIID());
        sections->AddSection(2, 10);  // page 3 is page 10
        sections->AddSection(3, 20);  // page 4, which goes
    }

    IDataBase* Db() const { return doc.GetDataBase(); }
    InterfacePtr<IPageList> Pages() const { return {Db(), Db()->GetRootUID(), UseDefaultIID()}; }
    InterfacePtr<IFrameList> Frames() const { return {Db(), story, UseDefaultIID()}; }

    ErrorCode Delete(const std::vector<UID>& pages) const {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kDeletePageCmdBoss));
        UIDList list(Db());
        for (UID page : pages)
            list.Append(page);
        cmd->SetItemList(list);
        return CmdUtils::ProcessCommand(cmd.get());
    }

    // The document's bytes without the next UID (which never goes back) and the checksum.
    std::vector<uint8> State() const {
        std::vector<uint8> bytes = host::WriteDocumentBytes(Db());
        std::fill(bytes.begin() + 16, bytes.begin() + 20, 0);
        bytes.resize(bytes.size() - 4);
        return bytes;
    }

    // Where each column of the story starts in the text.
    std::vector<int32> Starts() const {
        std::vector<int32> starts;
        InterfacePtr<IFrameList> list = Frames();
        for (int32 n = 0; n < list->GetFrameCount(); ++n)
            starts.push_back(
                InterfacePtr<ITextFrameColumn>(Db(), list->GetNthFrameUID(n), UseDefaultIID())->TextStart());
        return starts;
    }

    DocumentBuilder doc;
    UID story = kInvalidUID;
    std::vector<UID> frames;
    UID picture = kInvalidUID;
};

TEST_F(PageDeletionTest, PagesGoWithTheirItemsAndTheThreadClosesOverThem) {
    const UID second = doc.GetPage(1), third = doc.GetPage(2), fourth = doc.GetPage(3);
    const UID lastSpread = doc.GetSpread(2);
    const std::vector<int32> before = Starts();
    host::testing::CommandJournal().Clear();
    ASSERT_EQ(Delete({fourth, second}), kSuccess);

    InterfacePtr<IPageList> pages = Pages();
    ASSERT_EQ(pages->GetPageCount(), 2);
    EXPECT_EQ(pages->GetNthPageUID(1), third);
    for (UID gone : {second, fourth, frames[1], frames[3], lastSpread})
        EXPECT_FALSE(Db()->IsValidUID(gone)) << gone;
    EXPECT_EQ(InterfacePtr<ISpreadList>(Db(), Db()->GetRootUID(), UseDefaultIID())->GetSpreadCount(), 2);

    // The third page and what stands on it moved into the place of the second; the spread
    // narrowed to it.
    const UID spread = doc.GetSpread(1);
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(Db(), third)), (PMRect{0, 0, 612, 792}));
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(Db(), frames[2])), (PMRect{36, 36, 236, 236}));
    EXPECT_EQ(host::InnerBoundsInSpread(UIDRef(Db(), picture)), (PMRect{88, 300, 188, 400}));
    EXPECT_EQ(InterfacePtr<IGeometry>(Db(), spread, UseDefaultIID())->GetInnerBounds(),
              (PMRect{0, 0, 612, 792}));
    EXPECT_EQ(host::ItemsOnPage(Db(), spread, 0).Length(), 2);

    // The thread runs from the first page's frame to the third's, which shows what the second's
    // showed.
    EXPECT_EQ(Frames()->GetFrameCount(), 2);
    EXPECT_EQ(Starts(), (std::vector<int32>{before[0], before[1]}));

    // The third page keeps its section's number; the fourth page's section went with it.
    InterfacePtr<ISectionList> sections(Db(), Db()->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(sections->GetPageNumber(third), 10);
    EXPECT_EQ(sections->GetSectionCount(), 2);

    const auto& entries = host::testing::CommandJournal().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].cls, host::kDeletePageCmdBoss);
    EXPECT_EQ(entries[0].description, "pages=2");
}

// A picture inline in the second frame's lines stays with the story when that frame goes, alone
// or with pages, and stands after composition in the frame that shows its line, or in the first
// frame when its line is overset (the story is overset after its fourth frame).
struct DeletedFrameCase {
    const char* name;
    std::vector<int32> pages;  // the pages deleted; none: the second frame alone
    int32 standsIn;            // the frame whose column holds the picture afterwards
};

class InlinePictureOfADeletedFrame : public PageDeletionTest,
                                     public ::testing::WithParamInterface<DeletedFrameCase> {};

TEST_P(InlinePictureOfADeletedFrame, StaysWithTheStory) {
    const DeletedFrameCase& c = GetParam();
    const int32 index = Starts()[1] + 3;
    const UID frame = doc.AddInlineFrame(story, index, 10, 10);
    const UID image = doc.AddPicture(frame, 10, 10);
    InterfacePtr<IOwnedItemStrand> owned(Db(), story, UseDefaultIID());
    const UID holder = owned->GetOwnedUID(index);
    auto parentOf = [&](UID node) {
        return InterfacePtr<IHierarchy>(Db(), node, UseDefaultIID())->GetParentUID();
    };
    InterfacePtr<IFrameListComposer> composer(Db(), story, UseDefaultIID());
    composer->RecomposeThruLastFrame();
    ASSERT_EQ(parentOf(holder), doc.GetFirstColumn(frames[1]));

    if (c.pages.empty()) {
        host::DeleteLayoutNode(Db(), frames[1]);
    } else {
        std::vector<UID> pages;
        for (int32 page : c.pages)
            pages.push_back(doc.GetPage(page));
        ASSERT_EQ(Delete(pages), kSuccess);
    }

    EXPECT_FALSE(Db()->IsValidUID(frames[1]));
    for (UID kept : {holder, frame, image})
        EXPECT_TRUE(Db()->IsValidUID(kept)) << kept;
    EXPECT_EQ(owned->GetOwnedUID(index), holder);
    EXPECT_EQ(InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->GetText(index, 1), u"\uFFFC");
    composer->RecomposeThruLastFrame();
    EXPECT_EQ(parentOf(holder), doc.GetFirstColumn(frames[c.standsIn]));
    EXPECT_EQ(parentOf(frame), holder);
}

INSTANTIATE_TEST_SUITE_P(Cases, InlinePictureOfADeletedFrame,
                         ::testing::Values(DeletedFrameCase{"SecondFrame", {}, 2},
                                           DeletedFrameCase{"SecondPage", {1}, 2},
                                           DeletedFrameCase{"AllPagesButTheFirst", {1, 2, 3}, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PageDeletionTest, AnAbortPutsThePagesBack) {
    const std::vector<uint8> before = State();
    const std::vector<int32> starts = Starts();
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(Delete({doc.GetPage(1), doc.GetPage(3)}), kSuccess);
    CmdUtils::AbortCommandSequence(sequence);

    EXPECT_EQ(State(), before);
    EXPECT_EQ(Pages()->GetPageCount(), 4);
    EXPECT_EQ(host::ItemsOnPage(Db(), doc.GetSpread(1), 1).Length(), 2);
    EXPECT_EQ(Starts(), starts);
}

// A story that only frames on the deleted pages showed (a master item's copy with its own story,
// say) goes with them; a story still shown elsewhere stays. An abort brings the story back.
TEST_F(PageDeletionTest, AStoryShownOnlyOnTheDeletedPagesGoesWithThem) {
    const UID header = doc.AddStory(u"first");
    doc.AddTextFrame(header, {36, 300, 236, 330}, 2);
    const UID shared = doc.AddStory(u"shared");
    doc.AddTextFrame(shared, {36, 300, 236, 330}, 0);
    doc.AddTextFrame(shared, {36, 340, 236, 370}, 2);
    const auto stories = [&] { return InterfacePtr<IStoryList>(Db(), Db()->GetRootUID(), UseDefaultIID()); };
    const int32 count = stories()->GetStoryCount();
    const auto listed = [&](UID uid) {
        for (int32 n = 0; n < stories()->GetStoryCount(); ++n)
            if (stories()->GetNthStoryRef(n).GetUID() == uid)
                return true;
        return false;
    };

    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(Delete({doc.GetPage(3)}), kSuccess);
    EXPECT_EQ(stories()->GetStoryCount(), count - 1);
    EXPECT_FALSE(listed(header));
    EXPECT_FALSE(Db()->IsValidUID(header));
    EXPECT_TRUE(listed(shared));
    EXPECT_EQ(InterfacePtr<IFrameList>(Db(), shared, UseDefaultIID())->GetFrameCount(), 1);
    EXPECT_TRUE(listed(story));

    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(stories()->GetStoryCount(), count);
    EXPECT_TRUE(listed(header));
    EXPECT_EQ(InterfacePtr<IFrameList>(Db(), header, UseDefaultIID())->GetFrameCount(), 1);
}

TEST_F(PageDeletionTest, ARefusedDeletionChangesNothing) {
    struct Case {
        const char* what;
        std::vector<UID> items;
        ErrorCode injected;  // 0: none
        ErrorCode expected;
    };
    const Case cases[] = {
        {"no pages", {}, 0, kFailure},
        {"a master page", {doc.GetMasterPage(0, 0)}, 0, kFailure},
        {"a frame", {frames[1]}, 0, kFailure},
        {"a page and a frame", {doc.GetPage(1), frames[1]}, 0, kFailure},
        {"every page", {doc.GetPage(0), doc.GetPage(1), doc.GetPage(2), doc.GetPage(3)}, 0, kFailure},
        {"an injected failure", {doc.GetPage(3)}, 1234, 1234},
    };
    const std::vector<uint8> before = State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.injected != 0)
            host::testing::FailCommand(host::kDeletePageCmdBoss, c.injected);
        EXPECT_EQ(Delete(c.items), c.expected);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        host::testing::ClearFaults();
        EXPECT_EQ(State(), before);
        EXPECT_EQ(Pages()->GetPageCount(), 4);
    }
}

// A story grows by a page at a time, then gives its pages back in one command, found by walking
// the page list from the end: the object model's lookups for each page are as many for 160 pages
// as for 40, both ways.
TEST(PageGrowthCost, GrowingAndGivingPagesBackCostTheSameForEachPage) {
    double grow[2] = {0, 0}, giveBack[2] = {0, 0};
    for (const int32 count : {40, 160}) {
        SCOPED_TRACE(count);
        DocumentBuilder doc;
        IDataBase* db = doc.GetDataBase();
        host::SetComposerSettings({.storiesPerStep = 1,
                                   .addPages = true,
                                   .maxAddedPages = count - 1,
                                   .growingStory = {},
                                   .facingPages = false});
        std::u16string text;
        for (int32 n = 0; n < count * 4; ++n)
            text += u"aaaa aaaa\r";
        doc.AddTextFrame(doc.AddStory(text), {0, 0, 60, 30});
        InterfacePtr<IIdleTaskMgr> idle(GetExecutionContextSession(), UseDefaultIID());
        int64 before = host::testing::InstantiationCount();
        while (idle->RunTasks(0, nullptr) == kIdleMoreWork)
            CmdUtils::ProcessScheduledCmds(0);
        InterfacePtr<IPageList> pages(db, db->GetRootUID(), UseDefaultIID());
        ASSERT_EQ(pages->GetPageCount(), count);
        grow[count == 160] = static_cast<double>(host::testing::InstantiationCount() - before) / count;

        before = host::testing::InstantiationCount();
        UIDList added(db);
        for (int32 p = pages->GetPageCount() - 1; p > 0; --p)
            added.Append(pages->GetNthPageUID(p));
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kDeletePageCmdBoss));
        cmd->SetItemList(added);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
        ASSERT_EQ(pages->GetPageCount(), 1);
        giveBack[count == 160] = static_cast<double>(host::testing::InstantiationCount() - before) / count;
        // Closed, so that the next document's growth steps through its own stories only.
        pages.reset();
        cmd.reset();
        host::CloseDocument(db);
    }
    EXPECT_LT(grow[1], grow[0] * 1.1) << grow[0] << " then " << grow[1];
    EXPECT_LT(giveBack[1], giveBack[0] * 1.1) << giveBack[0] << " then " << giveBack[1];
}
}  // namespace

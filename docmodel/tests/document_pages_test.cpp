/*
 * Checks how a document numbers its pages and masters, applies masters and lists page items, and
 * then the PDF placing preferences, the coordinate limits and the status guard. The page tests
 * share a fixture that builds a small document and compare results with the UIDs the builder
 * gives. Where it matters how a result came about, the command journal shows which commands ran
 * and on which pages. Other tests make a command fail on purpose to see what is reported and what
 * stays unchanged.
 */
#include <vector>

#include <gtest/gtest.h>

#include "docmodel/layout_settings.h"
#include "docmodel/page_item_iterators.h"
#include "docmodel/status_state_guard.h"
#include "host/application.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/masters.h"
#include "host/pdf_place_prefs.h"
#include "host/session.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/layout_limits.h"

namespace {

using host::testing::CommandJournal;
using host::testing::DocumentBuilder;

// Three document pages (a one-page spread and a two-page spread) and the default master "A"
// (one page) followed by "B-Body" of two pages.
class DocumentPagesTest : public ::testing::Test {
protected:
    DocumentPagesTest() {
        doc.AddSpread(2);
        doc.AddMasterSpread(u"B", u"Body", 2);
    }

    // Collects the UIDs in the order the iterator yields them, so the tests check the order of the
    // items as well as which ones appear.
    std::vector<UID> Items(int32 pageIndex, bool withMasters) {
        std::unique_ptr<K2PageItemListIterator> iterator(
            document->CreatePageItemIterator(pageIndex, withMasters));
        std::vector<UID> uids;
        for (ZqPageItem* item = iterator->First(); item; item = iterator->Next())
            uids.push_back(item->GetUID());
        return uids;
    }
    // The page's geometry is the one its UID gives.
    bool IsPage(int32 index, UID uid) {
        InterfacePtr<IGeometry> page(document->GetPage(index));
        // An invalid UID yields no geometry, so passing kInvalidUID checks that GetPage gives null
        // for that index.
        InterfacePtr<IGeometry> expected(doc.GetDataBase(), uid, UseDefaultIID());
        return page.get() == expected.get();
    }
    UID Applied(UID page) {
        InterfacePtr<IAppliedMaster> applied(doc.GetDataBase(), page, UseDefaultIID());
        return applied->GetMasterSpreadUID();
    }

    DocumentBuilder doc;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
};

// Indices 0 to 2 are the document pages, 3 is the only page of A, and 4 and 5 are the pages of B.
// Both 6 and -1 lie outside and must give no page.
TEST_F(DocumentPagesTest, PageIndexRunsOnIntoMasterPages) {
    EXPECT_EQ(document->GetPageCount(), 3);
    EXPECT_EQ(document->GetMasterSpreadCount(), 2);
    const std::vector<UID> expected = {doc.GetPage(0),          doc.GetPage(1),
                                       doc.GetPage(2),          doc.GetMasterPage(0, 0),
                                       doc.GetMasterPage(1, 0), doc.GetMasterPage(1, 1)};
    for (int32 i = 0; i < 6; ++i)
        EXPECT_TRUE(IsPage(i, expected[i])) << i;
    EXPECT_TRUE(IsPage(6, kInvalidUID));
    EXPECT_TRUE(IsPage(-1, kInvalidUID));
}

TEST_F(DocumentPagesTest, FindsMastersByEitherNameFromTheLast) {
    // The masters are now A-Master at 0, B-Body at 1 and A-Other at 2. The prefix A fits two of
    // them, and the expected 2 shows that the search starts from the end.
    doc.AddMasterSpread(u"A", u"Other");
    struct Case {
        std::u16string name;
        int32 index;
    };
    // A name matches by prefix or in full, and b-body shows that case is ignored. The second part
    // alone, as in Body, must not match, nor must an empty name.
    const Case cases[] = {
        {u"B", 1}, {u"b-body", 1}, {u"A", 2}, {u"A-Master", 0}, {u"A-Other", 2}, {u"Body", -1}, {u"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(document->FindMasterSpread(c.name.data(), static_cast<int32>(c.name.size())), c.index)
            << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(document->GetMasterSpreadName(1), u"B-Body");
    EXPECT_TRUE(document->GetMasterSpreadName(3).empty());
    EXPECT_TRUE(document->GetMasterSpreadName(-1).empty());
}

TEST_F(DocumentPagesTest, AppliedMasterIndexOfAPage) {
    // Page 2 is the second page of the second spread, so the query below names it as spread 1,
    // position 1. Positions and spreads past the end give -1, the same answer as a page without a
    // master.
    doc.SetAppliedMaster(doc.GetPage(2), doc.GetMasterSpread(1));
    EXPECT_EQ(document->GetAppliedMasterIndex(0, 0), 0);
    EXPECT_EQ(document->GetAppliedMasterIndex(1, 0), -1);  // a new spread shows no master
    EXPECT_EQ(document->GetAppliedMasterIndex(1, 1), 1);
    EXPECT_EQ(document->GetAppliedMasterIndex(1, 2), -1);
    EXPECT_EQ(document->GetAppliedMasterIndex(2, 0), -1);
}

TEST_F(DocumentPagesTest, ApplyMasterTakesTheSpreadOnceAndSkipsPagesShowingIt) {
    LastMasterTarget last;
    // Page 2 is named, but the call is not limited to that page, so its whole spread gets B. Both
    // pages go into one command, and last records the page and spread for the next call.
    EXPECT_EQ(document->ApplyMaster(2, 1, false, true, &last), 0);
    EXPECT_EQ(Applied(doc.GetPage(1)), doc.GetMasterSpread(1));
    EXPECT_EQ(Applied(doc.GetPage(2)), doc.GetMasterSpread(1));
    EXPECT_EQ(last.page, doc.GetPage(2));
    EXPECT_EQ(last.spread, doc.GetSpread(1));
    ASSERT_EQ(CommandJournal().Count(host::kApplyMasterCmdBoss), 1);
    EXPECT_EQ(CommandJournal().Entries().back().items, (std::vector<UID>{doc.GetPage(1), doc.GetPage(2)}));

    // The same spread again, through its other page: nothing to do with skip repeats set.
    EXPECT_EQ(document->ApplyMaster(1, 0, false, true, &last), 0);
    // The call asked for master 0, yet the page keeps B: last already held this spread, so the
    // repeat is skipped whatever the master. Only the remembered page moves on, from page 2 to
    // page 1.
    EXPECT_EQ(Applied(doc.GetPage(1)), doc.GetMasterSpread(1));
    EXPECT_EQ(last.page, doc.GetPage(1));

    // Page only: page 1 changes, page 2 keeps its master.
    EXPECT_EQ(document->ApplyMaster(1, 0, true, false, &last), 0);
    EXPECT_EQ(Applied(doc.GetPage(1)), doc.GetMasterSpread(0));
    EXPECT_EQ(Applied(doc.GetPage(2)), doc.GetMasterSpread(1));

    // Only the page that does not show the master yet goes into the command; none: no command.
    EXPECT_EQ(document->ApplyMaster(2, 0, false, false, nullptr), 0);
    // Before this call page 1 shows A and page 2 shows B, so applying A to the spread sends page 2
    // alone.
    EXPECT_EQ(CommandJournal().Entries().back().items, std::vector<UID>{doc.GetPage(2)});
    EXPECT_EQ(document->ApplyMaster(1, 0, false, false, nullptr), 0);
    // The three commands are the spread, the single page 1 and the single page 2. The skipped
    // repeat and the last call, which found both pages already showing A, added none.
    EXPECT_EQ(CommandJournal().Count(host::kApplyMasterCmdBoss), 3);
}

TEST_F(DocumentPagesTest, ApplyMasterOutOfRangeOrRefused) {
    // Arbitrary starting values, so that a call which is turned down can be seen to leave the
    // record untouched.
    LastMasterTarget last{7, 8};
    // Page 3 is a valid index for GetPage, where it means the first master page, but ApplyMaster
    // takes document pages only. With two masters, 2 is the first index past the end.
    for (const auto& [page, master] : std::vector<std::pair<int32, int32>>{{-1, 0}, {3, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(document->ApplyMaster(page, master, true, false, &last), -2) << page << " " << master;
    EXPECT_EQ(last.page, 7u);
    EXPECT_EQ(CommandJournal().Count(host::kApplyMasterCmdBoss), 0);

    host::testing::FailCommand(host::kApplyMasterCmdBoss, kFailure);
    EXPECT_EQ(document->ApplyMaster(0, 1, true, false, &last), -3);
    // The failure is reported through the return value alone. The global error code must be
    // cleared, or it would carry over into later commands.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    // Now the command cannot even be created, which has to give the same -3 as one that fails when
    // it runs. After both attempts page 0 still shows A.
    host::testing::FailCommandCreation(host::kApplyMasterCmdBoss);
    EXPECT_EQ(document->ApplyMaster(0, 1, true, false, &last), -3);
    EXPECT_EQ(Applied(doc.GetPage(0)), doc.GetMasterSpread(0));
}

TEST_F(DocumentPagesTest, PageItemsWithMasterItemsThroughChainedMasters) {
    // Page 1 (the first page of the second spread) shows B, which is based on A.
    const UID onPage = doc.AddGraphicFrame({10, 10, 60, 60}, false, 1);
    // The frame is wrapped in a group, and the expected lists hold the frame and not the group:
    // the iterator goes down into groups.
    const UID group = doc.AddGroup({doc.AddGraphicFrame({20, 100, 40, 120}, false, 1)});
    const UID onOtherPage = doc.AddGraphicFrame({700, 10, 760, 60}, false, 1);
    const UID bFirst = doc.AddGraphicFrameToLayer(doc.GetMasterLayer(1), {0, 0, 30, 30});
    const UID bSecond = doc.AddGraphicFrameToLayer(doc.GetMasterLayer(1), {40, 0, 70, 30});
    const UID bOverridden = doc.AddGraphicFrameToLayer(doc.GetMasterLayer(1), {80, 0, 110, 30});
    const UID bOtherPage = doc.AddGraphicFrameToLayer(doc.GetMasterLayer(1), {700, 0, 730, 30});
    const UID aItem = doc.AddGraphicFrameToLayer(doc.GetMasterLayer(0), {5, 5, 15, 15});
    doc.SetAppliedMaster(doc.GetPage(1), doc.GetMasterSpread(1));
    doc.SetAppliedMaster(doc.GetMasterPage(1, 0), doc.GetMasterSpread(0));
    // The override belongs to page 1, so the item drops out of that page's master items but
    // remains on the master page itself.
    doc.OverrideMasterItem(doc.GetPage(1), bOverridden);

    InterfacePtr<IHierarchy> groupHierarchy(doc.GetDataBase(), group, UseDefaultIID());
    const UID grouped = groupHierarchy->GetChildUID(0);
    EXPECT_EQ(Items(1, false), (std::vector<UID>{onPage, grouped}));
    // The page's own items come first, then those of its master and then those of the master's
    // master. B's items appear in reverse here, the second before the first. The overridden item
    // and the one on B's other page are missing.
    EXPECT_EQ(Items(1, true), (std::vector<UID>{onPage, grouped, bSecond, bFirst, aItem}));
    EXPECT_EQ(Items(2, false), std::vector<UID>{onOtherPage});
    // The master pages themselves: B's second page shows its own item only (it shows no master).
    EXPECT_EQ(Items(5, true), std::vector<UID>{bOtherPage});
    // Seen as a page in its own right, B's first page lists its items in the order they were
    // added, including the one that page 1 overrides, and then the item from A.
    EXPECT_EQ(Items(4, true), (std::vector<UID>{bFirst, bSecond, bOverridden, aItem}));
    EXPECT_TRUE(Items(6, true).empty());
}

TEST_F(DocumentPagesTest, CyclicMasterChainEndsTheWalk) {
    const UID aItem = doc.AddGraphicFrameToLayer(doc.GetMasterLayer(0), {5, 5, 15, 15});
    const UID bItem = doc.AddGraphicFrameToLayer(doc.GetMasterLayer(1), {5, 5, 15, 15});
    // A's page now shows B and B's page shows A. Page 0 shows A, so the walk takes A, then B, and
    // must stop when it comes back to A, with each item listed once.
    doc.SetAppliedMaster(doc.GetMasterPage(0, 0), doc.GetMasterSpread(1));
    doc.SetAppliedMaster(doc.GetMasterPage(1, 0), doc.GetMasterSpread(0));
    EXPECT_EQ(Items(0, true), (std::vector<UID>{aItem, bItem}));
}

TEST(PDFPlacePreferences, ChangeOnlyWhatDiffers) {
    InterfacePtr<IPDFPlacePrefs> prefs(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
    const int32 before = CommandJournal().Count(host::kSetPDFPlacePrefsCmdBoss);
    // Page 0 changes nothing, although index 2 would otherwise select crop 5. The journal count
    // below confirms that no command ran.
    EXPECT_EQ(SetPDFPlacePreferences(0, 2), 0);
    EXPECT_EQ(SetPDFPlacePreferences(1, 7), 0);  // crop 7 is crop value 0: as it stands
    EXPECT_EQ(CommandJournal().Count(host::kSetPDFPlacePrefsCmdBoss), before);

    // The function takes an index, not the crop value: index 0 gives crop 6 and index 4 gives crop
    // 3.
    const int32 crops[] = {6, 0, 5, 4, 3};
    for (int32 index = 0; index < 5; ++index) {
        EXPECT_EQ(SetPDFPlacePreferences(3, index), 0);
        EXPECT_EQ(prefs->GetPageNumber(), 3);
        EXPECT_EQ(prefs->GetCrop(), crops[index]) << index;
    }
    // The command's own error code is handed back to the caller, and the page stays at the 3 set
    // by the loop.
    host::testing::FailCommand(host::kSetPDFPlacePrefsCmdBoss, 29450);
    EXPECT_EQ(SetPDFPlacePreferences(4, 0), 29450);
    EXPECT_EQ(prefs->GetPageNumber(), 3);
}

TEST(PDFPlacePreferences, SettingsReadCanBePutBack) {
    PDFPlaceSettings kept;
    ASSERT_TRUE(GetPDFPlaceSettings(&kept));
    EXPECT_EQ(kept.page, 1);
    EXPECT_EQ(kept.crop, 0);
    ASSERT_EQ(SetPDFPlacePreferences(5, 3), 0);
    // The settings hold crop values, not indices, so they go back through this function. Passing
    // the kept 0 to SetPDFPlacePreferences would be read as index 0 and select crop 6.
    EXPECT_EQ(RestorePDFPlaceSettings(kept), 0);
    PDFPlaceSettings now;
    ASSERT_TRUE(GetPDFPlaceSettings(&now));
    EXPECT_EQ(now.page, 1);
    EXPECT_EQ(now.crop, 0);
}

TEST(LayoutLimits, ComeFromTheLayoutUtility) {
    EXPECT_EQ(GetMaxHorizontalCoordinate(), 15552);
    // The limits are changed after the first read, so the new results show that they are asked for
    // on each call and not remembered.
    host::testing::SetMaxCoordinates(1000, 2000);
    EXPECT_EQ(GetMaxHorizontalCoordinate(), 1000);
    EXPECT_EQ(GetMaxVerticalCoordinate(), 2000);
}

TEST(StatusStateGuard, HoldsStateOneAndRestoresIt) {
    IStatusText* state = GetExecutionContextApplication()->GetStatusText();
    // A state other than 1, so that both the change by Begin and the return to 5 when the guard
    // goes out of scope can be seen.
    state->SetStatusState(5);
    {
        StatusStateGuard guard;
        guard.Begin();
        EXPECT_EQ(state->GetStatusState(), 1);
    }
    EXPECT_EQ(state->GetStatusState(), 5);

    // Any object will do here. The stamp records which object it was made for together with the
    // application's current context stamp.
    InterfacePtr<IPDFPlacePrefs> object(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
    ContextStamp stamp;
    SetContextStamp(stamp, object.get());
    EXPECT_EQ(stamp.object, object.get());
    EXPECT_EQ(stamp.stamp, GetExecutionContextApplication()->GetContextStamp());
}

}  // namespace

/*
 * Checks how StoryUpdater maps a story's frames to pages and then refreshes the headers one spread
 * at a time. The fixtures build a layout with marks and references; the tests then step the
 * updater directly, with CollectPages before UpdateNextSpread, or go through RunHeaderUpdate,
 * which keeps that order and logs it in an UpdateProgressLog. Results are read back as text from
 * the header stories and, for master frames, from the overrides on the pages. Body frames 16 high
 * take one line each, so the character ranges can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "header_fixture.h"
#include "language/story_updater.h"
#include "update_driver.h"

namespace {

struct StoryUpdaterTest : HeaderFixture {
    // The text of the page's override of a master frame; "-" when the page has none.
    std::u16string OverrideText(int32 pageIndex, UID master) {
        std::unique_ptr<K2PageItemListIterator> items(document->CreatePageItemIterator(pageIndex, true));
        for (ZqPageItem* item = items->First(); item; item = items->Next()) {
            InterfacePtr<IMasterItem> masterItem(item->GetRef(), UseDefaultIID());
            // An override is recognised by the master's UID among its overridden items, not by its
            // place or text. Items without IMasterItem are ordinary page items and are passed
            // over.
            if (!masterItem || std::ranges::find(masterItem->GetOverriddenItems(), master) ==
                                   masterItem->GetOverriddenItems().end())
                continue;
            // GetStory hands over a counted reference; Adopt takes it on, so it is released when
            // the function returns.
            const auto story = ZqCounted<XStory>::Adopt(XPageItem(*item).GetStory());
            return Text(story->GetTextModel()->GetStoryRef().GetUID());
        }
        return u"-";
    }
    // Searches the whole command journal, so a sequence begun earlier in the same test counts too
    // unless the journal is cleared first.
    bool SequenceRan(const char* name) const {
        const auto& entries = host::testing::CommandJournal().Entries();
        return std::ranges::any_of(entries, [name](const host::testing::JournalEntry& e) {
            return e.kind == host::testing::JournalEntry::kSequenceBegin && e.nameKey == name;
        });
    }
};

// A story over four spreads: "Alpha" on page 0 (spread 0), "Beta" and "Gamma" on pages 1 and 2
// (spread 1), nothing on page 3 (spread 2), "Delta" and "Omega" on page 4 (spread 3). Every
// page shows master A, whose header asks for the first and the last C on its page, the last
// one falling back to an earlier mark with " (cont.)". A header on page 1 asks for the first C
// and the first D on its spread. The body's own frame on page 1 carries a reference too.
struct FourSpreadsTest : StoryUpdaterTest {
    void SetUp() override {
        StoryUpdaterTest::SetUp();
        builder.AddSpread(2);
        builder.AddSpread(1);
        builder.AddSpread(1);
        // The three AddSpread calls must come first: pages 1 to 4 exist only after them.
        for (int32 page = 0; page < 5; ++page)
            builder.SetAppliedMaster(builder.GetPage(page), builder.GetMasterSpread(0));
        body = builder.AddStory(u"Alpha\rBeta\rGamma\rDelta\rOmega");
        builder.AddTextFrame(body, {0, 100, 300, 116}, 0);
        bodyOnPage1 = builder.AddTextFrame(body, {0, 100, 300, 116}, 1);
        // The last argument is the spread, not the page. On spread 1 a frame at x 0 falls on page
        // 1 and one at x 700 on page 2.
        builder.AddTextFrame(body, {700, 100, 1000, 116}, 1);
        // This frame is 100 high instead of 16, so it takes both remaining lines, Delta and Omega.
        builder.AddTextFrame(body, {0, 100, 300, 200}, 3);
        Mark(body, 0, 5, 'C');
        Mark(body, 6, 4, 'C');
        // Gamma carries a D instead of a C. That leaves page 2 without a C mark of its own, which
        // is what makes its header fall back to Beta.
        Mark(body, 11, 5, 'D');
        Mark(body, 17, 5, 'C');
        Reference(body, 6, 4, 'C', kMarkRefFirst | kMarkRefOnPage);

        UID masterStory = kInvalidUID;
        master = AddFrame(u"1|2", {10, 10, 300, 40}, &masterStory, builder.GetMasterLayer(0));
        // Each reference covers one placeholder digit of "1|2", at positions 0 and 2. The bar
        // between them belongs to neither and stays as a separator in the results.
        Reference(masterStory, 0, 1, 'C', kMarkRefFirst | kMarkRefOnPage);
        Reference(masterStory, 2, 1, 'C', kMarkRefOnPage | kMarkRefContinued, u" (cont.)");
        spreadHeader = builder.AddTextFrame(builder.AddStory(u"1|2"), {0, 300, 300, 340}, 1);
        spreadHeaderStory =
            Story(InterfacePtr<IMultiColumnTextFrame>(db, Child(spreadHeader), UseDefaultIID())
                      ->GetTextModelRef()
                      .GetUID());
        // Without kMarkRefOnPage the search takes in the whole spread, so this header on page 1
        // can also show Gamma, which stands on page 2.
        Reference(SpreadHeaderUID(), 0, 1, 'C', kMarkRefFirst);
        Reference(SpreadHeaderUID(), 2, 1, 'D', kMarkRefFirst);
    }
    UID Child(UID item) const { return InterfacePtr<IHierarchy>(db, item, UseDefaultIID())->GetChildUID(0); }
    UID SpreadHeaderUID() const { return spreadHeaderStory->GetTextModel()->GetStoryRef().GetUID(); }

    UID body = kInvalidUID;
    UID bodyOnPage1 = kInvalidUID;
    UID master = kInvalidUID;
    UID spreadHeader = kInvalidUID;
    ZqCounted<XStory> spreadHeaderStory;
};

// Entries read page, spread, start, end, with the end exclusive and the paragraph's return
// included: "Alpha" and its return give 0 to 6. Page 3 gets no entry, and the last one runs to the
// story's length, 28.
TEST_F(FourSpreadsTest, CollectsOnePageEntryPerPageInSpreadOrder) {
    auto story = Story(body);
    StoryUpdater updater(story.get());
    ASSERT_EQ(updater.CollectPages(), 0);
    using Entry = StoryUpdater::PageEntry;
    EXPECT_EQ(updater.GetPages(),
              (std::vector<Entry>{{0, 0, 0, 6}, {1, 1, 6, 11}, {2, 1, 11, 17}, {4, 3, 17, 28}}));
    EXPECT_EQ(updater.GetFirstSpread(), 0);
    EXPECT_EQ(updater.GetLastSpread(), 3);
    EXPECT_EQ(updater.GetCursor(), 0);
}

TEST_F(FourSpreadsTest, UpdatesEveryPagesHeadersSpreadBySpread) {
    auto story = Story(body);
    // A range set beforehand makes it visible at the end whether the update puts the story's range
    // back.
    story->SetRange(2, 4, false);
    // The second pass starts from headers that already hold results. It must find the same
    // references again and reuse the overrides, giving the same texts rather than nested or
    // doubled ones.
    for (int32 pass = 0; pass < 2; ++pass) {
        UpdateProgressLog progress;
        ASSERT_EQ(RunHeaderUpdate(story.get(), &progress), 0);
        EXPECT_EQ(progress.phases, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(progress.firstSpread, 0);
        EXPECT_EQ(progress.lastSpread, 3);
        EXPECT_EQ(progress.reported, (std::vector<int>{0, 1, 2, 3}));
        // Each page writes into its own override of the master header; page 3 shows none of
        // the story and is left alone.
        EXPECT_EQ(OverrideText(0, master), u"Alpha|Alpha") << pass;
        EXPECT_EQ(OverrideText(1, master), u"Beta|Beta") << pass;
        // Page 2 has no C mark: the first reference, which has no fallback, becomes a single
        // space, while the second takes the last earlier C, Beta, and adds its suffix.
        EXPECT_EQ(OverrideText(2, master), u" |Beta (cont.)") << pass;
        EXPECT_EQ(OverrideText(3, master), u"-") << pass;
        EXPECT_EQ(OverrideText(4, master), u"Delta|Delta") << pass;
        EXPECT_EQ(Text(SpreadHeaderUID()), u"Beta|Gamma") << pass;
    }
    // The master frame and the story's own frames are never written into.
    InterfacePtr<IMultiColumnTextFrame> masterText(db, Child(master), UseDefaultIID());
    EXPECT_EQ(Text(masterText->GetTextModelRef().GetUID()), u"1|2");
    EXPECT_EQ(Text(body), u"Alpha\rBeta\rGamma\rDelta\rOmega");
    EXPECT_TRUE(SequenceRan("A671cUpdate"));
    EXPECT_EQ(story->GetRange(), (TextRange{2, 4}));
}

// With cancelAt 1 the run updates spread 0, reports spread 1 and answers 2 before touching it. So
// page 1 has no override yet, the spread header still reads "1|2", and phase 2 is not reached.
TEST_F(FourSpreadsTest, ACancelStopsBetweenSpreadsAndTheRangeComesBack) {
    auto story = Story(body);
    story->SetRange(3, 3, false);
    UpdateProgressLog progress;
    progress.cancelAt = 1;
    EXPECT_EQ(RunHeaderUpdate(story.get(), &progress), 2);
    EXPECT_EQ(progress.reported, (std::vector<int>{0, 1}));
    EXPECT_EQ(progress.phases, (std::vector<int>{0, 1}));
    EXPECT_EQ(OverrideText(0, master), u"Alpha|Alpha");
    EXPECT_EQ(OverrideText(1, master), u"-");
    EXPECT_EQ(Text(SpreadHeaderUID()), u"1|2");
    EXPECT_EQ(story->GetRange(), (TextRange{3, 3}));
}

TEST_F(StoryUpdaterTest, FramesOnOnePageMergeAndFramesRunningBackwardsAreRefused) {
    builder.AddSpread(1);
    const UID body = builder.AddStory(u"aaaa\rbbbb\rcccc\rdddd");
    builder.AddTextFrame(body, {0, 100, 300, 116}, 0);
    builder.AddTextFrame(body, {0, 200, 300, 216}, 0);
    builder.AddTextFrame(body, {0, 100, 300, 116}, 1);
    auto story = Story(body);
    {
        // The scope ends this updater before the layout changes below and the run makes an updater
        // of its own.
        StoryUpdater updater(story.get());
        ASSERT_EQ(updater.CollectPages(), 0);
        using Entry = StoryUpdater::PageEntry;
        // Both frames on page 0 merge into one entry, 0 to 10. "dddd", from 15 on, fits in no
        // frame and so belongs to no entry.
        EXPECT_EQ(updater.GetPages(), (std::vector<Entry>{{0, 0, 0, 10}, {1, 1, 10, 15}}));
    }

    // A fourth frame back on the first page: the pass fails before anything changes.
    builder.AddTextFrame(body, {0, 300, 300, 316}, 0);
    UID headerStory = kInvalidUID;
    AddFrame(u"1", {0, 400, 300, 430}, &headerStory);
    Reference(headerStory, 0, 1, 'A', kMarkRefFirst | kMarkRefOnPage);
    // With this mark in place the header would change to "aaaa" if the run got that far, so its
    // unchanged "1" shows that nothing was written.
    Mark(body, 0, 4, 'A');
    // Cleared so that SequenceRan sees only what the run below records.
    host::testing::CommandJournal().Clear();
    UpdateProgressLog progress;
    EXPECT_EQ(RunHeaderUpdate(story.get(), &progress), kUpdateFailed);
    EXPECT_EQ(progress.phases, (std::vector<int>{0}));
    EXPECT_EQ(Text(headerStory), u"1");
    EXPECT_FALSE(SequenceRan("A671cUpdate"));
}

// The second frame lies left of the page, from x -900 to -700, and holds "bbbb". It belongs to no
// page, so it adds no entry but does not make CollectPages fail.
TEST_F(StoryUpdaterTest, AFrameParkedOnThePasteboardIsPassedOver) {
    const UID body = builder.AddStory(u"aaaa\rbbbb");
    builder.AddTextFrame(body, {0, 100, 300, 116}, 0);
    builder.AddTextFrame(body, {-900, 100, -700, 116}, 0);
    Mark(body, 0, 4, 'A');
    UID headerStory = kInvalidUID;
    AddFrame(u"1", {0, 400, 300, 430}, &headerStory);
    Reference(headerStory, 0, 1, 'A', kMarkRefFirst | kMarkRefOnPage);
    auto story = Story(body);
    StoryUpdater updater(story.get());
    ASSERT_EQ(updater.CollectPages(), 0);
    EXPECT_EQ(updater.GetPages().size(), 1u);
    ASSERT_EQ(updater.UpdateNextSpread(), 0);
    // Once the only spread is done, a further step answers -1.
    EXPECT_EQ(updater.UpdateNextSpread(), -1);
    EXPECT_EQ(Text(headerStory), u"aaaa");
}

// No frame is not a failure: the run goes through its three phases and answers 0. The empty report
// list shows that the loop over the spreads was not entered, as a report is its first step.
TEST_F(StoryUpdaterTest, AStoryInNoFrameHasNothingToUpdate) {
    auto story = Story(builder.AddStory(u"loose"));
    UpdateProgressLog progress;
    EXPECT_EQ(RunHeaderUpdate(story.get(), &progress), 0);
    EXPECT_TRUE(progress.reported.empty());
    EXPECT_EQ(progress.phases, (std::vector<int>{0, 1, 2}));
}

}  // namespace

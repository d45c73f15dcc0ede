/*
 * Exercises the document wrapper against a simulated host: queued page destinations, the removal
 * of temporary downloads, and the hiding and showing of the layout window. The fixture's handler
 * records re-targeting calls in file-level variables, and a test compares that record with the
 * number of destinations still queued. Several tests hold a raw pointer and call ZqRelease
 * themselves, because what happens as the document goes is part of what they check. The window
 * test stands alone and reads the log of view calls instead.
 */
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "docmodel/document.h"
#include "host/document.h"
#include "host/hyperlinks.h"
#include "host/ns_window.h"
#include "host/object_model.h"
#include "host/testing/document_builder.h"
#include "host/testing/hyperlinks.h"
#include "host/testing/temp_folder.h"
#include "host/testing/view_log.h"
#include "host/utils_boss.h"

namespace {

using adobe::afl::AString;

struct Retarget {
    UID destination;
    UID page;
};
// File-level because the handler is a lambda without captures and has no other way to reach the
// test. It also outlives the document, so calls made during its destruction can still be counted.
std::vector<Retarget> gRetargets;
// What the handler returns: 0 accepts the re-targeting, and the 1 set by a test below refuses it.
ErrorCode gAnswer = 0;

class ZqDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two variables outlast a single test, so they are reset before the next one runs.
        gRetargets.clear();
        gAnswer = 0;
        // The host's answer to re-targeting; each one is recorded.
        host::testing::SetPageDestinationHandler([](UID destination, UID page) {
            gRetargets.push_back({destination, page});
            return gAnswer;
        });
    }

    host::testing::DocumentBuilder doc;
};

TEST_F(ZqDocumentTest, EmptyPendingListMakesNoHostCall) {
    auto* document = new ZqDocument(doc.GetDataBase());
    EXPECT_FALSE(document->ApplyPendingDestinations());
    ZqRelease(document);
    EXPECT_TRUE(gRetargets.empty());
}

// Page numbers count from 0. With 3 pages, page 1 exists and 902 is applied, while page 5 has to
// wait until the sixth page is there. The result is true only when a call applied something, so
// the repeat with an unchanged page count gives false.
TEST_F(ZqDocumentTest, PendingDestinationWaitsForItsPage) {
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
    doc.AddSpread(2);  // 3 pages
    document->QueuePendingDestination({901, 5});
    document->QueuePendingDestination({902, 1});
    EXPECT_TRUE(document->ApplyPendingDestinations());
    ASSERT_EQ(gRetargets.size(), 1u);
    EXPECT_EQ(gRetargets[0].destination, 902u);
    EXPECT_EQ(gRetargets[0].page, doc.GetPage(1));
    EXPECT_EQ(document->GetPendingDestinationCount(), 1);
    EXPECT_FALSE(document->ApplyPendingDestinations());
    doc.AddSpread(3);  // 6 pages
    gRetargets.clear();
    EXPECT_TRUE(document->ApplyPendingDestinations());
    ASSERT_EQ(gRetargets.size(), 1u);
    EXPECT_EQ(gRetargets[0].page, doc.GetPage(5));
    EXPECT_EQ(document->GetPendingDestinationCount(), 0);
}

TEST_F(ZqDocumentTest, RefusedRetargetingStaysQueuedAndIsDroppedAtTheEnd) {
    auto* document = new ZqDocument(doc.GetDataBase());
    gAnswer = 1;
    document->QueuePendingDestination({901, 0});
    EXPECT_FALSE(document->ApplyPendingDestinations());
    EXPECT_EQ(document->GetPendingDestinationCount(), 1);
    // The first refused call and the one made during release add up to the two recorded calls.
    ZqRelease(document);  // tries once more, then drops it
    EXPECT_EQ(gRetargets.size(), 2u);
}

TEST_F(ZqDocumentTest, DeletesOnlyTemporaryDownloads) {
    host::testing::TempFolder folder;
    const std::string kept = folder.MakeFile("kept.png", "x");
    const std::string temporary = folder.MakeFile("temp.png", "x");
    auto* document = new ZqDocument(doc.GetDataBase());
    for (const auto& [path, isTemporary] : {std::pair{kept, false}, std::pair{temporary, true}}) {
        DownloadEntry entry("http://example.com/a.png", "http://example.com/a.png", false);
        ASSERT_TRUE(host::QueryURIUtils()->IDFileToURI(
            IDFile(adobe::afl::APath(AString(std::u16string(path.begin(), path.end())))), entry.localURI));
        entry.temporary = isTemporary ? 1 : 0;
        document->DownloadCache().push_back(entry);
    }
    // This entry is marked temporary but its file was never made, so the release also has to cope
    // with a file that is already missing.
    DownloadEntry gone("http://example.com/b.png", "http://example.com/b.png", false);
    gone.localURI.SetURI("file://" + folder.Path("gone.png"));
    gone.temporary = 1;
    document->DownloadCache().push_back(gone);
    ZqRelease(document);
    EXPECT_TRUE(std::ifstream(kept).good());
    EXPECT_FALSE(std::ifstream(temporary).good());
}

}  // namespace

namespace {

using host::testing::ViewLog;
using Log = std::vector<std::string>;

TEST(ZqDocumentWindow, HidesAndShowsOnlyItsOwnFrontWindow) {
    host::testing::DocumentBuilder first;
    host::testing::DocumentBuilder front;
    NSWindow* main = host::GetMainWindow();
    // This document belongs to the first database while the second one is in front, so neither
    // call may reach the window or leave a line in the log.
    ZqCounted<ZqDocument> other = ZqCounted<ZqDocument>::Adopt(new ZqDocument(first.GetDataBase()));
    other->HideLayoutContent(true);
    other->RestoreLayoutWindow(true);
    EXPECT_TRUE(ViewLog().empty());
    EXPECT_TRUE(main->isAutodisplay());

    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(front.GetDataBase()));
    document->HideLayoutContent(true);
    EXPECT_FALSE(main->isAutodisplay());
    EXPECT_TRUE(main->contentView()->isHidden());
    // The whole sequence is compared, so the order counts: drawing is switched off before the view
    // is made invisible.
    EXPECT_EQ(ViewLog(), (Log{"window drawing 0", "view autodraw 0", "view autodraw 0", "view visible 0"}));
    document->HideLayoutContent(false);
    EXPECT_TRUE(main->isAutodisplay());
    EXPECT_FALSE(main->contentView()->isHidden());
    EXPECT_EQ(ViewLog().back(), "view invalidate 0 1");

    // Gives the window something to redraw, so that the restore can be seen to display and flush
    // exactly once.
    main->setViewsNeedDisplay(true);
    document->RestoreLayoutWindow(true);
    EXPECT_EQ(ViewLog().back(), "view refresh 0 1");
    EXPECT_EQ(main->DisplayCount(), 1);
    EXPECT_EQ(main->graphicsContext()->FlushCount(), 1);
}

}  // namespace

/*
 * Feeds byte counts to CURLProgressCallback while moving a virtual clock, then checks what
 * ZqCURLProgressBar passed on to the host. With false as the last constructor argument the bar
 * works in a window, and its positions and task texts land in the progress bar records; with true
 * it writes to the status text log. Whole logs are compared, so a test counts on those records
 * being empty when it starts. Several bars live in an inner block because their destruction leaves
 * a trace too: a closed window or an empty status text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/curl_progress_bar.h"
#include "host/testing/clock.h"
#include "host/testing/progress.h"

namespace {

// The virtual clock counts ticks of 100 nanoseconds, so the 250 ms interval is 2,500,000 ticks.
constexpr int64 kTicksPerMillisecond = 10'000;

void AdvanceMilliseconds(int64 milliseconds) {
    host::testing::AdvanceVirtualTime(milliseconds * kTicksPerMillisecond);
}

PMString Text(const char* text) { return PMString(text); }

// Call it only after a bar was made: EXPECT_EQ doesn't stop the function, and front() needs an
// element.
const host::testing::ProgressBarRecord& OnlyBar() {
    EXPECT_EQ(host::testing::ProgressBars().size(), 1u);
    return host::testing::ProgressBars().front();
}

using Log = std::vector<std::string>;

}  // namespace

TEST(ZqCURLProgressBar, ShowsPercentagesInItsWindowAtMostEvery250Milliseconds) {
    {
        ZqCURLProgressBar bar(Text("Downloading"), Text("picture.png"), false);
        CURLProgressCallback(&bar, 50, 100);
        AdvanceMilliseconds(100);
        CURLProgressCallback(&bar, 60, 100);   // too soon
        CURLProgressCallback(&bar, 100, 100);  // completion is shown at once
        CURLProgressCallback(&bar, 100, 100);  // the same percentage again
        // 300 ms is past the throttle, so only the comparison with the last shown percentage holds
        // this third 100 back. The record keeps 50 and 100.
        AdvanceMilliseconds(300);
        CURLProgressCallback(&bar, 100, 100);
        EXPECT_FALSE(bar.IsStatusMode());
        EXPECT_FALSE(OnlyBar().closed);
    }
    const host::testing::ProgressBarRecord& bar = OnlyBar();
    EXPECT_EQ(bar.title, "Downloading");
    EXPECT_EQ(bar.minimum, 0);
    EXPECT_EQ(bar.maximum, 100);
    EXPECT_EQ(bar.taskTexts, Log{"picture.png"});
    EXPECT_EQ(bar.positions, (std::vector<int32>{50, 100}));
    EXPECT_TRUE(bar.closed);
    EXPECT_TRUE(host::testing::StatusTextLog().empty());
}

TEST(ZqCURLProgressBar, WaitsTwoSecondsBeforePercentagesInTheStatusArea) {
    {
        ZqCURLProgressBar bar(Text("Downloading"), Text("Downloading picture.png"), true);
        CURLProgressCallback(&bar, 10, 100);
        // At 1900 ms the 20% is dropped, and 200 ms later, at 2100 ms, 30% is the first percentage
        // to appear.
        AdvanceMilliseconds(1900);
        CURLProgressCallback(&bar, 20, 100);
        AdvanceMilliseconds(200);
        CURLProgressCallback(&bar, 30, 100);
        AdvanceMilliseconds(250);
        CURLProgressCallback(&bar, 30, 100);  // unchanged
        AdvanceMilliseconds(250);
        CURLProgressCallback(&bar, 100, 100);
        EXPECT_TRUE(bar.IsStatusMode());
    }
    EXPECT_EQ(host::testing::StatusTextLog(), (Log{"Downloading picture.png", "30%", "100%", ""}));
    EXPECT_EQ(OnlyBar().title, "");
    EXPECT_TRUE(OnlyBar().positions.empty());
    EXPECT_TRUE(OnlyBar().taskTexts.empty());
}

TEST(ZqCURLProgressBar, ShowsNoCompletionWithoutAnEarlierPercentage) {
    {
        ZqCURLProgressBar bar(Text("Downloading"), Text("picture.png"), true);
        // Past both the two seconds and the throttle, so what suppresses 100% is that no
        // percentage was shown before it.
        AdvanceMilliseconds(2500);
        CURLProgressCallback(&bar, 100, 100);
        AdvanceMilliseconds(300);
        CURLProgressCallback(&bar, 100, 100);
    }
    EXPECT_EQ(host::testing::StatusTextLog(), (Log{"picture.png", ""}));
}

TEST(ZqCURLProgressBar, TurnsASpinnerWhileTheSizeIsUnknown) {
    ZqCURLProgressBar bar(Text("Downloading"), Text("picture.png"), true);
    AdvanceMilliseconds(2000);
    // A total of 0 selects the spinner. The rounds fall at 2000, 2250 and so on to 3250 ms, and
    // four signs repeat, so the fifth round shows the slash again. The bar is still alive at the
    // check, hence no closing empty text.
    for (int i = 0; i < 6; ++i) {
        CURLProgressCallback(&bar, i * 1000, 0);
        CURLProgressCallback(&bar, i * 1000 + 1, 0);  // too soon
        AdvanceMilliseconds(250);
    }
    EXPECT_EQ(host::testing::StatusTextLog(), (Log{"picture.png", "/", "-", "\\", "|", "/", "-"}));
}

TEST(ZqCURLProgressBar, IgnoresUpdatesWithoutAWindow) {
    host::testing::OpenProgressBarsWithoutWindow(true);
    ZqCURLProgressBar bar(Text("Downloading"), Text("picture.png"), false);
    AdvanceMilliseconds(1000);
    CURLProgressCallback(&bar, 50, 100);
    EXPECT_TRUE(OnlyBar().positions.empty());
    EXPECT_EQ(OnlyBar().taskTexts, Log{"picture.png"});
}

TEST(ZqCURLProgressBar, ResetsItsThrottleWithANewTaskText) {
    ZqCURLProgressBar bar(Text("Downloading"), Text("first.png"), true);
    // Times from the start: 40% at 2100 ms, the new text right after it, 60% at 3100 ms, which is
    // 1000 ms into the new wait, and 70% at 4200 ms, which is 2100 ms into it.
    AdvanceMilliseconds(2100);
    CURLProgressCallback(&bar, 40, 100);
    bar.SetDownloadTaskText(Text("second.png"));
    AdvanceMilliseconds(1000);
    CURLProgressCallback(&bar, 60, 100);  // within 2 s of the new text
    AdvanceMilliseconds(1100);
    CURLProgressCallback(&bar, 70, 100);
    EXPECT_EQ(host::testing::StatusTextLog(), (Log{"first.png", "40%", "second.png", "70%"}));
}

TEST(ZqCURLProgressBar, ShowsTheURIDecodedForDisplay) {
    // %C3%A9 is UTF-8 for one letter and stays those two bytes. %FF can't be UTF-8 and is shown as
    // U+00FF, whose UTF-8 form is C3 BF. The window gets the bare URI, while the status text fills
    // ^1 with it and leaves ^2 empty.
    const std::string uri = "https://example.com/caf%C3%A9%20menu.png?size=%FF";
    { ZqCURLProgressBar bar(Text("Downloading"), uri, Text("Downloading ^1 (^2)"), false); }
    { ZqCURLProgressBar bar(Text("Downloading"), uri, Text("Downloading ^1 (^2)"), true); }
    const std::string decoded = "https://example.com/caf\xC3\xA9 menu.png?size=\xC3\xBF";
    ASSERT_EQ(host::testing::ProgressBars().size(), 2u);
    EXPECT_EQ(host::testing::ProgressBars()[0].taskTexts, Log{decoded});
    EXPECT_TRUE(host::testing::ProgressBars()[1].taskTexts.empty());
    EXPECT_EQ(host::testing::StatusTextLog(), (Log{"Downloading " + decoded + " ()", ""}));
}

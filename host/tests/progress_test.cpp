/*
 * Drives progress bars, the status area and the global error code, then reads back what the test
 * recorders kept of them. Cancelling is arranged beforehand, outside the bar, at a position or at
 * a numbered query; the bar meets it when it moves or is asked. A bar's record stays readable
 * after the bar itself is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/application.h"
#include "host/error_utils.h"
#include "host/progress.h"
#include "host/testing/global_error_log.h"
#include "host/testing/progress.h"
#include "host/testing/recorders.h"
#include "host/testing/reset.h"

TEST(RangeProgressBar, IsCancelledAtAPositionOrAQuery) {
    host::testing::CancelProgressAtPosition(40);
    {
        RangeProgressBar bar(PMString("Import"), 0, 100);
        bar.SetPosition(39);
        EXPECT_FALSE(bar.WasCancelled());
        bar.SetPosition(40);
        EXPECT_TRUE(bar.WasCancelled());
        // Asking again gives the same answer: a bar that reached the position stays cancelled.
        EXPECT_TRUE(bar.WasCancelled());
    }
    host::testing::CancelProgressAtPosition(-1);
    // With the position trigger off (-1), only the query count can cancel. The three queries made
    // on the first bar do not count towards the 2.
    host::testing::CancelProgressAtQuery(2);
    RangeProgressBar bar(PMString("Update"), 0, 10);
    EXPECT_FALSE(bar.WasCancelled());
    EXPECT_TRUE(bar.WasCancelled());
    const auto& bars = host::testing::ProgressBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].positions, (std::vector<int32>{39, 40}));
    // The first bar was closed by the end of its block; the second is still in scope, so its
    // record is open.
    EXPECT_TRUE(bars[0].closed);
    EXPECT_FALSE(bars[1].closed);
    EXPECT_EQ(bars[1].title, "Update");
}

TEST(Application, GivesItsVersionAndStatusArea) {
    IApplication* application = GetExecutionContextApplication();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->GetVersionString().GetUTF8String(), "19.0");
    IStatusText* statusText = application->GetStatusText();
    statusText->SetStatusText(PMString("50%"));
    statusText->ClearStatusText();
    // Clearing is logged too, as an empty text.
    EXPECT_EQ(host::testing::StatusTextLog(), (std::vector<std::string>{"50%", ""}));
    // Comes last, since the application can no longer be fetched after it.
    host::testing::SetApplicationPresent(false);
    EXPECT_EQ(GetExecutionContextApplication(), nullptr);
}

// With the recorders off the logs keep nothing new, while what they log still works: a bar is
// still cancelled at its position, the global error code still holds its value.
TEST(Recorders, OffKeepNothingNewAndChangeNoBehaviour) {
    host::testing::SetRecording(false);
    host::testing::CancelProgressAtPosition(5);
    {
        RangeProgressBar bar(PMString("Import"), 0, 10);
        bar.SetTaskText(PMString("record"));
        bar.SetPosition(5);
        EXPECT_TRUE(bar.WasCancelled());
    }
    GetExecutionContextApplication()->GetStatusText()->SetStatusText(PMString("50%"));
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    host::testing::CancelProgressAtPosition(-1);
    // The bar is still listed with recording off; only its positions and task texts are missing.
    ASSERT_EQ(host::testing::ProgressBars().size(), 1u);
    EXPECT_TRUE(host::testing::ProgressBars()[0].positions.empty());
    EXPECT_TRUE(host::testing::ProgressBars()[0].taskTexts.empty());
    EXPECT_TRUE(host::testing::StatusTextLog().empty());
    EXPECT_TRUE(host::testing::GlobalErrorLog().empty());
    // The reset between tests turns them on again.
    host::testing::ResetStandIn();
    EXPECT_TRUE(host::testing::IsRecording());
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // Setting kSuccess is logged like any other code, so one entry shows that recording is back.
    EXPECT_EQ(host::testing::GlobalErrorLog().size(), 1u);
}

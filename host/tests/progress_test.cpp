#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/application.h"
#include "host/progress.h"
#include "host/testing/progress.h"

TEST(RangeProgressBar, IsCancelledAtAPositionOrAQuery) {
    host::testing::CancelProgressAtPosition(40);
    {
        RangeProgressBar bar(PMString("Import"), 0, 100);
        bar.SetPosition(39);
        EXPECT_FALSE(bar.WasCancelled());
        bar.SetPosition(40);
        EXPECT_TRUE(bar.WasCancelled());
        EXPECT_TRUE(bar.WasCancelled());
    }
    host::testing::CancelProgressAtPosition(-1);
    host::testing::CancelProgressAtQuery(2);
    RangeProgressBar bar(PMString("Update"), 0, 10);
    EXPECT_FALSE(bar.WasCancelled());
    EXPECT_TRUE(bar.WasCancelled());
    const auto& bars = host::testing::ProgressBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].positions, (std::vector<int32>{39, 40}));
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
    EXPECT_EQ(host::testing::StatusTextLog(), (std::vector<std::string>{"50%", ""}));
    host::testing::SetApplicationPresent(false);
    EXPECT_EQ(GetExecutionContextApplication(), nullptr);
}

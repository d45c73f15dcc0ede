/*
 * Checks what tests can observe of alerts, time and window drawing without a user or real waiting.
 * Alerts are answered at once and kept in order. Time comes through a replaceable clock, counted
 * in 100-nanosecond ticks, which tests move by hand.
 */
#include <gtest/gtest.h>

#include "host/alerts.h"
#include "host/clock.h"
#include "host/ns_window.h"
#include "host/testing/alerts.h"
#include "host/testing/clock.h"

namespace {

TEST(CAlert, RecordsEachAlertAndAnswersOK) {
    PMString message(u"Disk is full.", 13);
    message.SetTranslatable(kFalse);
    EXPECT_EQ(CAlert::ErrorAlert(message), 1);
    EXPECT_EQ(CAlert::WarningAlert(PMString("Careful")), 1);
    const auto alerts = host::testing::RecordedAlerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].kind, host::testing::AlertKind::kError);
    EXPECT_EQ(alerts[0].text, "Disk is full.");
    EXPECT_FALSE(alerts[0].translatable);
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(alerts[1].kind, host::testing::AlertKind::kWarning);
    EXPECT_TRUE(alerts[1].translatable);
}

TEST(Clock, TestsStartAtTheVirtualClocksTimeAndMoveIt) {
    // Seconds since 1970 times ten million give 100-nanosecond ticks; the first term moves the
    // origin from 1970 back to 1601.
    constexpr int64 kStart = 116444736000000000 + 1767603600LL * 10000000;  // 2026-01-05 09:00 UTC
    IDTime now;
    now.CurrentTime();
    EXPECT_EQ(now.GetTime(), kStart);
    host::testing::AdvanceVirtualTime(5);
    now.CurrentTime();
    EXPECT_EQ(now.GetTime(), kStart + 5);
    host::testing::SetVirtualTime(42);
    now.CurrentTime();
    EXPECT_EQ(now.GetTime(), 42);
}

TEST(Clock, TheSystemClockIsTheWallClock) {
    // A null clock selects the system's own, so the time can only be checked against a lower
    // bound.
    host::SetClock(nullptr);
    IDTime now;
    now.CurrentTime();
    EXPECT_GT(now.GetTime(), 116444736000000000 + 1767225600LL * 10000000);  // after 2026-01-01
}

TEST(NSWindow, DrawsOnlyWhatWaits) {
    NSWindow window;
    // Nothing waits yet, so this call must not count. Once the flag is set, one call draws and
    // clears it.
    window.displayIfNeeded();
    EXPECT_EQ(window.DisplayCount(), 0);
    window.setViewsNeedDisplay(true);
    window.displayIfNeeded();
    EXPECT_EQ(window.DisplayCount(), 1);
    EXPECT_FALSE(window.viewsNeedDisplay());
}

}  // namespace

TEST(Clock, MovesItsMonotonicCountWithTheVirtualTime) {
    const int64 start = host::GetClock().MonotonicNanoseconds();
    host::testing::AdvanceVirtualTime(25);
    // 25 ticks of 100 nanoseconds are 2500 nanoseconds.
    EXPECT_EQ(host::GetClock().MonotonicNanoseconds() - start, 2500);
}

TEST(Clock, DelayMovesTheVirtualClockInSixtiethsOfASecond) {
    const int64 start = host::GetClock().CurrentTicks();
    uint32 finalTicks = 0;
    Delay(90, &finalTicks);
    EXPECT_EQ(host::GetClock().CurrentTicks() - start, 15000000);
    // 90 sixtieths are 1.5 seconds, or 15000000 ticks. The integer division drops the half second
    // and + 30 puts it back, which holds when start is a whole second. The cast keeps the low 32
    // bits.
    EXPECT_EQ(finalTicks, static_cast<uint32>((start + 15000000) / 10000000 * 60 + 30));
    Delay(0, nullptr);
    EXPECT_EQ(host::GetClock().CurrentTicks() - start, 15000000);
}

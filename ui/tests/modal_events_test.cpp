#include <gtest/gtest.h>

#include <vector>

#include "dialogs/modal_events.h"
#include "host/clock.h"
#include "host/event_pump.h"
#include "host/ns_window.h"
#include "host/session.h"
#include "host/testing/event_pump.h"

namespace {

constexpr int64 kMillisecond = 1000000;

uint32 SessionFlags() {
    InterfacePtr<ISessionFlags> flags(GetExecutionContextSession(), UseDefaultIID());
    return flags ? flags->GetFlags() : 0;
}

void SetSessionFlags(uint32 value) {
    InterfacePtr<ISessionFlags> flags(GetExecutionContextSession(), UseDefaultIID());
    flags->SetFlags(value);
}

// A wait runs to its end or to the first mouse-down when asked to stop there, delivering the
// events due before; with 0 it takes at most one event. The session's flag word carries bit 8
// during the wait and is what it was after it.
TEST(RunModalWindowEvents, WaitsToTheDeadlineOrTheFirstMouseDown) {
    struct Event {
        int64 at;  // ms from the start
        NSEventType type;
    };
    struct Case {
        const char* name;
        int32 milliseconds;
        bool stopOnClick;
        std::vector<Event> events;
        bool stopped;
        int64 elapsed;  // ms
        std::vector<NSEventType> delivered;
    };
    const Case cases[] = {
        {"no events", 1000, true, {}, false, 1000, {}},
        {"a click", 1000, true, {{300, NSEventTypeLeftMouseDown}}, true, 300, {}},
        {"a key, then a click",
         1000,
         true,
         {{100, NSEventTypeKeyDown}, {300, NSEventTypeLeftMouseDown}},
         true,
         300,
         {NSEventTypeKeyDown}},
        {"a click not stopping",
         1000,
         false,
         {{300, NSEventTypeLeftMouseDown}},
         false,
         1000,
         {NSEventTypeLeftMouseDown}},
        {"a click after the deadline", 200, true, {{300, NSEventTypeLeftMouseDown}}, false, 200, {}},
        {"zero takes one event",
         0,
         false,
         {{0, NSEventTypeKeyDown}, {0, NSEventTypeKeyDown}},
         false,
         0,
         {NSEventTypeKeyDown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::testing::ResetEventPump();
        SetSessionFlags(0x21);
        for (const Event& event : c.events)
            host::testing::ScheduleEvent(event.at * kMillisecond, event.type);
        const int64 start = host::GetClock().MonotonicNanoseconds();
        EXPECT_EQ(RunModalWindowEvents(c.milliseconds, c.stopOnClick, nullptr), c.stopped);
        EXPECT_EQ(host::GetClock().MonotonicNanoseconds() - start, c.elapsed * kMillisecond);
        EXPECT_EQ(SessionFlags(), 0x21u);
        const std::vector<host::testing::PumpRecord> records = host::testing::PumpRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].sessionFlags, 0x29u);
        EXPECT_EQ(records[0].delivered, c.delivered);
    }
}

// What waits to be drawn is drawn and flushed first: the window given, and the main window
// when it draws by itself.
TEST(RunModalWindowEvents, DrawsTheWindowsFirst) {
    NSWindow dialog;
    dialog.setViewsNeedDisplay(true);
    NSWindow* main = NSApplication::sharedApplication()->mainWindow();
    main->setViewsNeedDisplay(true);
    const int32 mainDrawn = main->DisplayCount();
    RunModalWindowEvents(0, false, &dialog);
    EXPECT_EQ(dialog.DisplayCount(), 1);
    EXPECT_EQ(dialog.graphicsContext()->FlushCount(), 1);
    EXPECT_EQ(main->DisplayCount(), mainDrawn + 1);

    main->setViewsNeedDisplay(true);
    main->setAutodisplay(false);
    RunModalWindowEvents(0, false, &dialog);
    EXPECT_EQ(dialog.DisplayCount(), 1);
    EXPECT_EQ(main->DisplayCount(), mainDrawn + 1);
    main->setAutodisplay(true);
    main->setViewsNeedDisplay(false);

    // The modal window is the one ProcessModalWindowEvents draws.
    NSApplication::sharedApplication()->SetModalWindow(&dialog);
    dialog.setViewsNeedDisplay(true);
    host::testing::ScheduleEvent(50 * kMillisecond, NSEventTypeLeftMouseDown);
    EXPECT_TRUE(ProcessModalWindowEvents(1000, true));
    EXPECT_EQ(dialog.DisplayCount(), 2);
}

TEST(SleepMilliseconds, WaitsOnTheHostsClock) {
    const int64 start = host::GetClock().MonotonicNanoseconds();
    SleepMilliseconds(250);
    SleepMilliseconds(-5);
    EXPECT_EQ(host::GetClock().MonotonicNanoseconds() - start, 250 * kMillisecond);
}

}  // namespace

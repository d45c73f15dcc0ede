/*
 * Checks that flushing a window displays it and flushes its graphics context once when its views
 * wait, does neither otherwise, and accepts a null window.
 */
#include <gtest/gtest.h>

#include "foundation/window_flush.h"
#include "host/ns_window.h"

namespace {

TEST(FlushWindowDrawing, DrawsAndFlushesOnlyAWindowThatWaits) {
    NSWindow window;
    FlushWindowDrawing(&window);
    EXPECT_EQ(window.DisplayCount(), 0);
    EXPECT_EQ(window.graphicsContext()->FlushCount(), 0);
    window.setViewsNeedDisplay(true);
    FlushWindowDrawing(&window);
    EXPECT_EQ(window.DisplayCount(), 1);
    EXPECT_EQ(window.graphicsContext()->FlushCount(), 1);
    FlushWindowDrawing(nullptr);
}

}  // namespace

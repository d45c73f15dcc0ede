/*
 * Draws a window's views that need display, then flushes its graphics context.
 */
#include "foundation/window_flush.h"

#include "host/ns_window.h"

void FlushWindowDrawing(NSWindow* window) {
    if (!window || !window->viewsNeedDisplay())
        return;
    window->displayIfNeeded();
    window->graphicsContext()->flushGraphics();
}

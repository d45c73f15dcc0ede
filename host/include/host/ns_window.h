#pragma once
// A Cocoa window as plug-ins see it: whether its views wait to be drawn, and the calls that
// draw and flush them. Nothing is drawn on Linux; each window counts the calls it received, so
// tests can read them back.

#include "host/ids.h"

class NSGraphicsContext {
public:
    void flushGraphics() { ++fFlushCount; }
    int32 FlushCount() const { return fFlushCount; }

private:
    int32 fFlushCount = 0;
};

// A view of a window; hidden views are not drawn.
class NSView {
public:
    void setHidden(bool hidden) { fHidden = hidden; }
    bool isHidden() const { return fHidden; }

private:
    bool fHidden = false;
};

class NSWindow {
public:
    // Whether the window draws its views by itself when they change.
    void setAutodisplay(bool autodisplay) { fAutodisplay = autodisplay; }
    bool isAutodisplay() const { return fAutodisplay; }
    NSView* contentView() { return &fContentView; }

    bool viewsNeedDisplay() const { return fViewsNeedDisplay; }
    void setViewsNeedDisplay(bool needDisplay) { fViewsNeedDisplay = needDisplay; }
    // Draws the views that wait, which then wait no longer.
    void displayIfNeeded() {
        if (fViewsNeedDisplay)
            ++fDisplayCount;
        fViewsNeedDisplay = false;
    }
    NSGraphicsContext* graphicsContext() { return &fContext; }

    int32 DisplayCount() const { return fDisplayCount; }

private:
    bool fViewsNeedDisplay = false;
    int32 fDisplayCount = 0;
    NSGraphicsContext fContext;
    bool fAutodisplay = true;
    NSView fContentView;
};

namespace host {
// The application's main window, as the application object gives it; one per process.
NSWindow* GetMainWindow();
}  // namespace host

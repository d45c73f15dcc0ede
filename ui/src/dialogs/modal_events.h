#pragma once
// Keeping the application alive while an import holds the main thread: waiting, and letting the
// application process its events for a while.

#include "host/ids.h"

class IDialog;
class NSWindow;

// Waits through the host's clock.
void SleepMilliseconds(int32 milliseconds);
// Draws what waits to be drawn in the window and the application's main window, then lets the
// application process events for `milliseconds` (with 0, at most one event), leaving early at a
// left mouse-down when `stopOnClick` says so. The session's flag word carries bit 8 meanwhile
// and is put back on every exit. True when a mouse-down ended the wait.
bool RunModalWindowEvents(int32 milliseconds, bool stopOnClick, NSWindow* window);
// RunModalWindowEvents with the application's modal window.
bool ProcessModalWindowEvents(int32 milliseconds, bool stopOnClick);
// Asks the dialog's window (the dialog's own, else the one it leads to) to update, then draws
// the application's modal window when its views wait to be drawn.
void RedrawDialogWindow(IDialog* dialog);

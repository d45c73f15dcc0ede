#pragma once
// Making a window draw its pending changes at once, while a long operation keeps the event
// loop from doing it.

class NSWindow;

// Draws the window's views when some wait to be drawn and flushes its graphics context;
// nothing for a null window.
void FlushWindowDrawing(NSWindow* window);

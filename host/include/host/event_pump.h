#pragma once
// The application's event loop as plug-ins drive it while they hold the main thread: the
// session's flag word (335) that marks such a loop, the application's windows, and the pump
// that waits for events. Nothing comes from a user here: the events are the ones a test
// schedules on the clock.

#include <optional>

#include "host/ids.h"
#include "host/pm_unknown.h"

class NSWindow;

// The session's flag word (335). Bit 8 marks that a plug-in is running the event loop itself
// while it works on the main thread.
class ISessionFlags : public IPMUnknown {
public:
    enum { kDefaultIID = 335 };
    virtual uint32 GetFlags() const = 0;
    virtual void SetFlags(uint32 flags) = 0;
};

// The kinds of event the pump delivers.
enum NSEventType : int32 { NSEventTypeLeftMouseDown = 1, NSEventTypeKeyDown = 10 };

struct NSEvent {
    NSEventType type;
};

class NSApplication {
public:
    static NSApplication* sharedApplication();
    // The window of the modal session running now; null when none runs.
    NSWindow* modalWindow() const { return fModalWindow; }
    // The application's main window.
    NSWindow* mainWindow() const;
    void SetModalWindow(NSWindow* window) { fModalWindow = window; }

private:
    NSWindow* fModalWindow = nullptr;
};

namespace host {

class EventPump {
public:
    // Waits up to `milliseconds` on the process's clock, delivering the events that fall due,
    // in order; with 0 it delivers at most one event that is due now. A left mouse-down ends
    // the wait early when `stopOnMouseDown` says so, and is then not delivered. The clock moves
    // to each event's time and, when no event ended the wait, to its end; on the system clock
    // (the host program's), where no events are scheduled, a wait with no event due ends at
    // once. True when a mouse-down ended the wait.
    static bool Run(int32 milliseconds, bool stopOnMouseDown);
};

}  // namespace host

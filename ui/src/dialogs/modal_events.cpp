/*
 * Keeps windows painted and events flowing while a caller occupies the main thread.
 * RunModalWindowEvents raises the session flag, draws what is pending, then hands control to the
 * host's event pump and returns its answer; ProcessModalWindowEvents takes the same path with the
 * modal window. RedrawDialogWindow only draws and never pumps events.
 */
#include "dialogs/modal_events.h"

#include "host/clock.h"
#include "host/dialogs.h"
#include "host/event_pump.h"
#include "host/ns_window.h"
#include "host/session.h"

namespace {

// Bit 8 of the session's flag word marks an event loop that a plug-in runs itself.
constexpr uint32 kRunningModalEventsFlag = 8;

// Sets the flag for its life and puts the word it found back at its end.
class SessionFlagScope {
public:
    SessionFlagScope() : fFlags(GetExecutionContextSession(), UseDefaultIID()) {
        if (!fFlags)
            return;
        fSaved = fFlags->GetFlags();
        // The OR keeps the other bits: a saved 3 becomes 11. A nested scope saves a word that
        // already has the flag, so its end leaves the outer scope's flag set.
        fFlags->SetFlags(fSaved | kRunningModalEventsFlag);
    }
    ~SessionFlagScope() {
        if (fFlags)
            fFlags->SetFlags(fSaved);
    }
    SessionFlagScope(const SessionFlagScope&) = delete;
    SessionFlagScope& operator=(const SessionFlagScope&) = delete;

private:
    InterfacePtr<ISessionFlags> fFlags;
    uint32 fSaved = 0;
};

void DrawIfNeeded(NSWindow* window) {
    if (!window || !window->viewsNeedDisplay())
        return;
    window->displayIfNeeded();
    window->graphicsContext()->flushGraphics();
}

}  // namespace

void SleepMilliseconds(int32 milliseconds) {
    // Zero and negative waits return at once. Each millisecond becomes 10000 clock units, so 2500
    // gives 25000000; widening before the multiplication keeps waits above 214748 from overflowing
    // 32 bits.
    if (milliseconds > 0)
        host::GetClock().Sleep(static_cast<int64>(milliseconds) * 10000);
}

bool RunModalWindowEvents(int32 milliseconds, bool stopOnClick, NSWindow* window) {
    // Must stay a named local: it then lives until the pump has returned, whereas an unnamed
    // temporary would drop the flag before the first event.
    const SessionFlagScope flag;
    DrawIfNeeded(window);
    NSWindow* main = NSApplication::sharedApplication()->mainWindow();
    if (main && main != window && main->isAutodisplay())
        DrawIfNeeded(main);
    return host::EventPump::Run(milliseconds, stopOnClick);
}

bool ProcessModalWindowEvents(int32 milliseconds, bool stopOnClick) {
    return RunModalWindowEvents(milliseconds, stopOnClick, NSApplication::sharedApplication()->modalWindow());
}

void RedrawDialogWindow(IDialog* dialog) {
    InterfacePtr<IWindow> window(dialog, UseDefaultIID());
    if (!window) {
        InterfacePtr<IWindowLink> link(dialog, UseDefaultIID());
        window = InterfacePtr<IWindow>(link ? link->QueryWindow() : nullptr);
    }
    if (window)
        window->Update();
    DrawIfNeeded(NSApplication::sharedApplication()->modalWindow());
}

#pragma once
// The per-thread alert handler and the posting of messages to it.
//
// Every user-visible problem is posted to the calling thread's current handler. By default
// that is one process-wide handler that shows a host error alert; an operation that wants the
// messages itself (an import, a scripted call) installs its own handler for its duration and
// puts the previous one back when it ends, so the innermost installer receives everything
// posted below it, whoever posts it.

#include <cstddef>

#include "host/ids.h"

// A text handed to a handler: valid only during the call, not terminated, not owned.
struct AlertText {
    const UTF16TextChar* text;
    int32 length;
};

class CZqAlertHandler {
public:
    constexpr CZqAlertHandler() = default;
    CZqAlertHandler(const CZqAlertHandler&) = delete;
    CZqAlertHandler& operator=(const CZqAlertHandler&) = delete;
    virtual ~CZqAlertHandler() = default;

    // Shows the text in a host error alert, marked not translatable; answers -1.
    virtual int32 ShowError(const AlertText& text);
    // Both default to this object's ShowError, so a handler that overrides only ShowError
    // still receives every message.
    virtual int32 ShowWarning(const AlertText& text);
    // The text is the name of the routine that failed.
    virtual int32 ShowInternalError(const AlertText& routine);

    // Handlers made on the heap live in the host's memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
};

// Makes the handler current for the calling thread (null: the default handler) and answers
// the handler it replaces, never null. Whoever installs a handler puts the answer back when
// done.
CZqAlertHandler* SetAlertHandler(CZqAlertHandler* handler);

// The current handler's ShowError of the text, whose answer it returns.
int32 PostError(const AlertText& text);
// Counts one warning on the calling thread and returns the current handler's ShowWarning.
int32 PostWarning(const AlertText& text);
// The same for string `index` of the plug-in's string list `listID` (GetResourceString; an
// empty text when the list has no such string).
int32 PostErrorString(int16 listID, int32 index);
int32 PostWarningString(int16 listID, int32 index);
// The current handler's ShowInternalError of the routine's name, read as Mac Roman (its first
// 255 bytes). Nothing is counted.
int32 PostInternalError(const char* routine);

// The warnings posted on the calling thread since its last reset.
int32 GetWarningCount();
// Counts one warning on the calling thread without posting anything: for a failure whose
// message went out by another road (an internal error) but that must fail what counts them.
void CountWarning();
// Sets the calling thread's count back to 0.
void ResetAlertCounts();

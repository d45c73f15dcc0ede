#pragma once
// What a program that runs the stand-in needs of it besides documents and plug-ins: to keep no
// records of what it does, to hear of the alerts the plug-ins show, and to end what a run built
// before it closes its plug-ins.

#include <optional>
#include <string>

#include "host/ids.h"

namespace host {

// Whether the stand-in keeps records for tests to read: each command's details in the command
// journal, and the logs of selections, broadcasts and the like. On in a new process; a program
// that runs many commands turns it off.
void KeepRecords(bool on);

// Called with each alert a plug-in shows, as it is shown: whether it is a warning rather than an
// error, and its text in UTF-8 (null: nobody). The reset between tests leaves it as it is.
using AlertEcho = void (*)(bool warning, const std::string& text);
void SetAlertEcho(AlertEcho echo);

// Called with each URL a plug-in has the system open (a web page, a mail to write), as it is
// opened; no browser or mail program is ever started (null: nobody).
using URLEcho = void (*)(const std::string& url);
void SetURLEcho(URLEcho echo);

// The session's clipboard text in UTF-8 (none: the clipboard holds no text), for a program that
// keeps the clipboard in a file between runs.
std::optional<std::string> ClipboardText();
void SetClipboardText(std::optional<std::string> text);

// Replaces the system clock by a virtual one that starts at `ticks` (100-ns ticks since
// 1601-01-01 00:00:00 UTC) and moves only when something waits on it, so that the dates a run
// writes repeat from run to run.
void StartVirtualClock(int64 ticks);

// Ends what a run built, in this order: queued commands, background composition, hyperlinks,
// ICML export and import, open command sequences, the documents, the selection and the views,
// the session, the utilities, the plug-ins (each unloaded, the last loaded first) and the
// service providers. No object made from a plug-in's implementations outlives it, so the
// plug-ins' libraries may close afterwards.
void ShutDown();

}  // namespace host

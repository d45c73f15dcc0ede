#pragma once
// Progress bars, the status area and the application's identity as tests see and set them.

#include <string>
#include <vector>

#include "host/ids.h"

namespace host::testing {

struct ProgressBarRecord {
    std::string title;  // UTF-8
    int32 minimum = 0;
    int32 maximum = 0;
    bool hasWindow = true;
    std::vector<std::string> taskTexts;  // every text set, in order
    std::vector<int32> positions;        // every position set, in order
    bool cancelled = false;              // once cancelled, WasCancelled answers true
    bool closed = false;
};

// Every bar made since the last reset, in order of creation.
const std::vector<ProgressBarRecord>& ProgressBars();
// Bars made from now on have no window (on false: a window again).
void OpenProgressBarsWithoutWindow(bool withoutWindow);
// The user cancels once a bar reaches the position, or at the n-th WasCancelled query (from 1)
// of any bar; -1 switches either off.
void CancelProgressAtPosition(int32 position);
void CancelProgressAtQuery(int32 query);

// The status area: its active-task count, and every text set ("" for a clear).
void SetActiveStatusTasks(int32 count);
const std::vector<std::string>& StatusTextLog();

// The application's version text (default "19.0"); whether the session has an application.
void SetApplicationVersion(const std::string& version);
void SetApplicationPresent(bool present);
// The application's build text (default "1").
void SetApplicationBuild(const std::string& build);
// The operating system's version as 269 answers it: the major version (default 10) and a
// number whose tens are the minor version and whose units the patch level (default 157).
void SetSystemVersion(int32 major, int32 minorAndPatch);

// Back to the start: no bars and no cancel; no status texts or tasks and the default application.
void ResetProgressBars();
void ResetApplication();

}  // namespace host::testing

#pragma once
// Runs the header update of a story as the facade's update does: progress phase 0, the pages
// collected (a failure answers 0xA6701), the progress range from the first to the last spread
// and phase 1, then inside the command sequence "A671cUpdate" one spread per step, each first
// reported to the progress, until the last spread is done (phase 2, status 0) or the progress
// reports a cancel (status 2). The updater is gone when the run answers, whatever it answers.

#include <climits>
#include <vector>

class ZqStory;

// What the facade tells the header-update progress, and when it cancels.
struct UpdateProgressLog {
    std::vector<int> phases;
    int firstSpread = 0;
    int lastSpread = -1;
    std::vector<int> reported;  // the spreads reported, in order
    int cancelAt = INT_MIN;     // the spread whose report the user answers with a cancel
};

constexpr int kUpdateFailed = 0xA6701;

// Null progress: no reports and no cancel.
int RunHeaderUpdate(ZqStory* story, UpdateProgressLog* progress);

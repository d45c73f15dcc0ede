// Runs a benchmark several times on a fresh stand-in and takes the median of each figure, so
// one disturbed run does not move the result.

#pragma once

#include <algorithm>
#include <vector>

#include "host/testing/command_journal.h"
#include "host/testing/recorders.h"
#include "host/testing/reset.h"

namespace bench {

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct MedianRates {
    double seconds = 0;
    double firstRate = 0;
    double lastRate = 0;
};

// Calls run(figures) `runs` times, each on a reset stand-in whose command journal keeps counts
// only and whose recorders are off; figures holds the last run's own fields. False when a run
// fails.
template <typename Figures, typename Run>
bool RepeatOnStandIn(int runs, Figures* figures, Run run, MedianRates* medians) {
    std::vector<double> seconds, firstRates, lastRates;
    for (int i = 0; i < runs; ++i) {
        host::testing::ResetStandIn();
        host::testing::CommandJournal().SetDetails(false);
        host::testing::SetRecording(false);
        if (!run(figures))
            return false;
        seconds.push_back(figures->seconds);
        firstRates.push_back(figures->firstRate);
        lastRates.push_back(figures->lastRate);
    }
    host::testing::ResetStandIn();
    medians->seconds = Median(seconds);
    medians->firstRate = Median(firstRates);
    medians->lastRate = Median(lastRates);
    return true;
}

}  // namespace bench

// What several benchmarks measure and read alike: the process's processor time and peak memory,
// the least time of repeated runs and the record counts given on the command line.

#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

// The processor time the process has taken so far, in seconds.
inline double ProcessorSeconds() {
    timespec spec{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spec);
    return static_cast<double>(spec.tv_sec) + static_cast<double>(spec.tv_nsec) / 1e9;
}

// The least of the seconds `run` answers over three runs or more, at least `atLeast` seconds in
// all: the run the machine's other work disturbed least. Negative as soon as a run answers so
// (it failed).
inline double LeastSeconds(const std::function<double()>& run, double atLeast = 1) {
    double least = -1, total = 0;
    for (int runs = 0; runs < 3 || total < atLeast; ++runs) {
        const double seconds = run();
        if (seconds < 0)
            return seconds;
        least = runs == 0 ? seconds : std::min(least, seconds);
        total += seconds;
    }
    return least;
}

// The peak resident memory of the process so far, in kilobytes.
inline long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The record counts given from argv[first] on; 10,000 and 100,000 when none are.
inline std::vector<int> RecordCounts(int argc, char** argv, int first) {
    std::vector<int> counts;
    for (int n = first; n < argc; ++n)
        counts.push_back(std::atoi(argv[n]));
    if (counts.empty())
        counts = {10000, 100000};
    return counts;
}

}  // namespace bench

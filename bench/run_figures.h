// What several benchmarks measure and read alike: the process's peak memory and the record
// counts given on the command line.

#pragma once

#include <sys/resource.h>

#include <cstdlib>
#include <vector>

namespace bench {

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

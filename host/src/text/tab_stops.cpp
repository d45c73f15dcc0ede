// Tab-stop tables in position order.

#include "host/tab_stops.h"

#include <algorithm>

// Inserting finds the place by binary search, so stops stay sorted by position and a stop at a
// position already taken replaces the old one.
thread_local UTF16TextChar TabStop::tl_DefaultAlignChar = u'.';

void TabStopTable::Insert(const TabStop& stop) {
    auto at = std::lower_bound(fStops.begin(), fStops.end(), stop.position,
                               [](const TabStop& s, double position) { return s.position < position; });
    if (at != fStops.end() && at->position == stop.position)
        *at = stop;
    else
        fStops.insert(at, stop);
}

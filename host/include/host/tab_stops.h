#pragma once
// Tab stops and tab-stop tables, the value of the tab-stop attribute.

#include <string>
#include <vector>

#include "host/ids.h"

struct TabStop {
    enum Alignment : int32 { kTabAlignLeft = 0, kTabAlignCenter = 1, kTabAlignRight = 2, kTabAlignChar = 3 };
    // The align character a new stop starts with; one per thread.
    static thread_local UTF16TextChar tl_DefaultAlignChar;

    double position = 0;
    int32 alignment = kTabAlignLeft;
    UTF16TextChar alignChar = tl_DefaultAlignChar;
    std::u16string leader;  // none, one or two characters
    int16 positionCompanion = 0;

    friend bool operator==(const TabStop&, const TabStop&) = default;
};

// Tab stops in position order.
class TabStopTable {
public:
    int32 size() const { return static_cast<int32>(fStops.size()); }
    const TabStop& operator[](int32 n) const { return fStops[static_cast<std::size_t>(n)]; }
    // Puts the stop in its place by position; a stop at the same position is replaced.
    void Insert(const TabStop& stop);
    void Clear() { fStops.clear(); }
    friend bool operator==(const TabStopTable&, const TabStopTable&) = default;

private:
    std::vector<TabStop> fStops;
};

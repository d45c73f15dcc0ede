#pragma once
// Text-wrap settings by value; every field has an unset value, and unset fields leave a
// frame's wrap as it is.

#include <cfloat>

#include "host/ids.h"

struct TextWrapSettings {
    TextWrapSettings() { Reset(); }

    void Reset();
    bool OffsetsUnset() const;
    bool IsUnset() const;

    int32 mode;           // unset 11
    int32 contourType;    // 0 to 5, unset 6
    double leftOffset;    // host standoff margin 1
    double topOffset;     // margin 0
    double rightOffset;   // margin 3
    double bottomOffset;  // margin 2
    // Read from XPress Tags; nothing here applies it.
    double extraDistance;
    double tolerance;          // contour detection tolerance times ten
    double threshold;          // contour detection threshold, 0 to 1
    int16 channelOrPathIndex;  // alpha channel or clipping path, unset -1
    int8 invert;               // 1 inverted, 0 not, unset -1
    uint8 insideEdges;         // 1 include inside edges, 0 not, unset 0xFF
    uint8 lastFlag;            // read from XPress Tags; nothing here applies it
};

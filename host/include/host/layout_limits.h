#pragma once
// The layout's limits (utility 2098): the largest horizontal and vertical measure the layout
// accepts, 15552 pt on each axis unless a test sets others.

#include "host/geometry.h"
#include "host/pm_unknown.h"

class ILayoutLimitsUtils : public IPMUnknown {
public:
    enum { kDefaultIID = 2098 };
    virtual PMReal GetMaxHorizontalCoordinate() const = 0;  // 18
    virtual PMReal GetMaxVerticalCoordinate() const = 0;    // 20
};

#pragma once
// Colours from swatches, and the fill and stroke of page items.

#include "host/database.h"
#include "host/geometry.h"

namespace host_drawing {

struct Paint {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// The colour of a swatch at a tint in percent (negative: full). CMYK is shown as the plain
// conversion to RGB; Registration as black. False for None, or a UID that is no swatch.
bool SwatchPaint(IDataBase* db, UID swatch, PMReal tint, Paint* paint);

// How an item is filled and stroked, from its graphic attributes: a stroke without a weight
// is 1 pt wide.
struct ItemPaint {
    bool filled = false;
    Paint fill;
    bool stroked = false;
    Paint stroke;
    PMReal weight = 0;
};

ItemPaint PaintOfItem(IDataBase* db, UID item);

}  // namespace host_drawing

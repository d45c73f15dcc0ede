#pragma once
// Where a frame anchored in text, positioned other than inline, stands: by its anchored
// settings, against the column, the text frame or the page that shows its anchor, or against
// the anchor's line.

#include "host/geometry.h"
#include "host/inline_items.h"

namespace host {

// What the anchor of a frame stands among, in the inner coordinates of the column that shows it.
struct AnchorSurroundings {
    PMRect column;
    PMRect textFrame;
    PMRect page;
    PMReal x = 0;  // the anchor character's left
    PMReal lineTop = 0;
    PMReal baseline = 0;
};

// The top-left of a frame of `size` (width and height) anchored with `settings` in position 1
// (custom) or 2 (above the line).
PMPoint AnchoredFrameTopLeft(const AnchoredSettings& settings, const PMPoint& size,
                             const AnchorSurroundings& at);

// The room a frame anchored above its line takes above the line's text: the space before it, its
// height and the space after it. 0 for any other position.
PMReal RoomAboveLine(const AnchoredSettings& settings, PMReal height);

}  // namespace host

// Anchored frames placed by their settings. The letters of the settings are indexes: reference
// points across "rcle" (right, centre, left, and the fourth as left) and down "tvb" (top, middle,
// bottom); across relative to "cfmpa" (column, text frame, page margins, page edge, anchor
// character); down relative to "cfmpbxhaltio" (column, text frame, page margins, page edge, then
// the line: the baseline for b, the line's top for the others). The stand-in's pages have no
// margins and its lines no x-height or cap height, so those stand for the page edge and the line's top.

#include "anchored_placement.h"

#include <cstddef>

namespace host {
namespace {

constexpr int32 kAboveLinePosition = 2;
constexpr int32 kRelativeToAnchor = 4;
constexpr int32 kRelativeToBaseline = 4;

// How far across (right, centre, left, left) and down (top, middle, bottom) a reference point
// lies, as a share of the width or height.
constexpr PMReal kAcross[] = {1, 0.5, 0, 0};
constexpr PMReal kDown[] = {0, 0.5, 1};

template <std::size_t N>
PMReal ShareOf(const PMReal (&shares)[N], int32 index) {
    return index >= 0 && index < static_cast<int32>(N) ? shares[index] : 0;
}

// The box a relative-to index names among the column, the text frame and the page (margins
// being the page's edge).
const PMRect& BoxOf(const AnchorSurroundings& at, int32 relativeTo) {
    const PMRect* boxes[] = {&at.column, &at.textFrame, &at.page, &at.page};
    return *boxes[relativeTo >= 0 && relativeTo < 4 ? relativeTo : 0];
}

PMReal AnchorX(const AnchoredSettings& s, const AnchorSurroundings& at) {
    if (s.xRelativeTo == kRelativeToAnchor)
        return at.x;
    const PMRect& box = BoxOf(at, s.xRelativeTo);
    return box.left + ShareOf(kAcross, s.anchorPointH) * box.Width();
}

PMReal AnchorY(const AnchoredSettings& s, const AnchorSurroundings& at) {
    if (s.yRelativeTo == kRelativeToBaseline)
        return at.baseline;
    if (s.yRelativeTo > kRelativeToBaseline)
        return at.lineTop;
    const PMRect& box = BoxOf(at, s.yRelativeTo);
    return box.top + ShareOf(kDown, s.anchorPointV) * box.Height();
}

}  // namespace

PMPoint AnchoredFrameTopLeft(const AnchoredSettings& s, const PMPoint& size, const AnchorSurroundings& at) {
    // Above the line: aligned in the column as its alignment says, the space after it between its
    // bottom and the line's top.
    if (s.position == kAboveLinePosition)
        return {at.column.left + ShareOf(kAcross, s.anchorPointH) * (at.column.Width() - size.x),
                at.lineTop - s.offset.y - size.y};
    // Custom: the frame's own reference point on the anchor's, moved by the offsets.
    return {AnchorX(s, at) + s.offset.x - ShareOf(kAcross, s.objectPointH) * size.x,
            AnchorY(s, at) + s.offset.y - ShareOf(kDown, s.objectPointV) * size.y};
}

PMReal RoomAboveLine(const AnchoredSettings& s, PMReal height) {
    return s.position == kAboveLinePosition ? s.aboveLineSpace + height + s.offset.y : 0;
}

}  // namespace host

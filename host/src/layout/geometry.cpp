/*
 * Does the arithmetic for rectangles and affine matrices: reference points, rotation, skew,
 * composition, inverse, and taking a matrix apart again. A matrix maps (x, y) to (fA x + fC y +
 * fTx, fB x + fD y + fTy), and angles are in degrees. GetMatrixInfo reads a matrix as scale first,
 * then skew, then rotation, and leaves the translation out.
 */
#include "host/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr PMReal kTolerance = 1e-8;

bool Near(PMReal a, PMReal b) { return std::fabs(a - b) <= kTolerance; }

PMReal Radians(PMReal degrees) { return degrees * std::numbers::pi / 180.0; }

PMReal Degrees(PMReal radians) { return radians * 180.0 / std::numbers::pi; }

// An angle in degrees brought into (-180, 180].
PMReal HalfTurnRange(PMReal degrees) { return degrees <= -180 ? degrees + 360 : degrees; }

}  // namespace

// Points run row by row from the top left, and an index out of range means the centre. Index 5
// gives column 2 and row 1, the middle of the right edge.
PMPoint PMRect::GetPoint(int32 index) const {
    if (index < 0 || index > 8)
        index = 4;
    const PMReal xs[] = {left, (left + right) / 2, right};
    const PMReal ys[] = {top, (top + bottom) / 2, bottom};
    return {xs[index % 3], ys[index / 3]};
}

PMMatrix PMMatrix::Rotation(PMReal degrees) {
    // y grows downwards, so a turn that looks counter-clockwise negates the usual sine.
    const PMReal c = std::cos(Radians(degrees));
    const PMReal s = std::sin(Radians(degrees));
    // At 90 degrees c is 0 and s is 1, so (1, 0) goes to (0, -1), which is up.
    return {c, -s, s, c, 0, 0};
}

PMMatrix PMMatrix::Skew(PMReal degrees) { return {1, 0, -std::tan(Radians(degrees)), 1, 0, 0}; }

// Applies the argument first and this matrix second; swapping them changes the result.
PMMatrix PMMatrix::After(const PMMatrix& first) const {
    return {fA * first.fA + fC * first.fB,         fB * first.fA + fD * first.fB,
            fA * first.fC + fC * first.fD,         fB * first.fC + fD * first.fD,
            fA * first.fTx + fC * first.fTy + fTx, fB * first.fTx + fD * first.fTy + fTy};
}

// A turn can make any corner the outermost, so all four are compared.
PMRect PMMatrix::TransformBounds(const PMRect& r) const {
    const PMPoint corners[] = {Transform({r.left, r.top}), Transform({r.right, r.top}),
                               Transform({r.left, r.bottom}), Transform({r.right, r.bottom})};
    PMRect bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const PMPoint& p : corners) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    return bounds;
}

PMMatrix PMMatrix::Inverse() const {
    const PMReal det = fA * fD - fB * fC;
    // The tolerance is absolute: a scale of 0.00005 both ways has determinant 2.5e-9 and gets the
    // default matrix too.
    if (Near(det, 0))
        return {};
    return {
        fD / det, -fB / det, -fC / det, fA / det, (fC * fTy - fD * fTx) / det, (fB * fTx - fA * fTy) / det};
}

// A mirror image in either axis shows up as a negative x scale; the y scale is never negative. A
// plain vertical flip thus reads as x scale -1 with a rotation of 180.
PMReal PMMatrix::GetXScale() const {
    const PMReal length = std::hypot(fA, fB);
    return fA * fD - fB * fC < 0 ? -length : length;
}

PMReal PMMatrix::GetYScale() const {
    // The y axis's length perpendicular to the x axis, so a skew does not count as scale.
    const PMReal xLength = std::hypot(fA, fB);
    if (Near(xLength, 0))
        return std::hypot(fC, fD);
    return std::fabs(fA * fD - fB * fC) / xLength;
}

int32 PMMatrix::GetMatrixContent() const {
    int32 content = 0;
    if (!Near(std::fabs(GetXScale()), 1) || !Near(GetYScale(), 1) || GetXScale() < 0)
        content |= 1;
    if (!Near(fB, 0))
        content |= 2;
    // Skew: the axes are not perpendicular.
    if (!Near(fA * fC + fB * fD, 0))
        content |= 4;
    return content;
}

void PMMatrix::GetMatrixInfo(PMReal* rotation, PMReal* skew, PMReal* xScale, PMReal* yScale) const {
    const PMReal sx = GetXScale();
    const PMReal sy = GetYScale();
    PMReal r = 0, k = 0;
    if (!Near(sx, 0)) {
        // The first column is R (sx, 0): cos r = a / sx, sin r = -b / sx.
        r = HalfTurnRange(Degrees(std::atan2(-fB / sx, fA / sx)));
        // The second column turned back by R is sy (-tan k, 1).
        const PMReal cosR = std::cos(Radians(r)), sinR = std::sin(Radians(r));
        const PMReal u = cosR * fC - sinR * fD;
        if (!Near(sy, 0))
            k = Degrees(std::atan(-u / sy));
    }
    if (rotation)
        *rotation = r;
    if (skew)
        *skew = k;
    if (xScale)
        *xScale = sx;
    if (yScale)
        *yScale = sy;
}

PMReal PMMatrix::GetRotationAngle() const {
    PMReal rotation = 0;
    GetMatrixInfo(&rotation, nullptr, nullptr, nullptr);
    return rotation;
}

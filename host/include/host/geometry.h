#pragma once
// Points (1/72 in, y down), rectangles and 2 x 3 affine matrices.

#include "host/ids.h"

using PMReal = double;

struct PMPoint {
    PMReal x = 0;
    PMReal y = 0;
    friend bool operator==(const PMPoint&, const PMPoint&) = default;
};

struct PMRect {
    PMReal left = 0;
    PMReal top = 0;
    PMReal right = 0;
    PMReal bottom = 0;

    PMReal Width() const { return right - left; }
    PMReal Height() const { return bottom - top; }
    PMPoint GetCenter() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // One of nine points, row by row: 0 top-left, 1 top-centre, 2 top-right, 3 left-centre,
    // 4 centre, 5 right-centre, 6 bottom-left, 7 bottom-centre, 8 bottom-right (any other index
    // the centre).
    PMPoint GetPoint(int32 index) const;
    bool Contains(const PMPoint& p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    friend bool operator==(const PMRect&, const PMRect&) = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
class PMMatrix {
public:
    PMMatrix() = default;
    PMMatrix(PMReal a, PMReal b, PMReal c, PMReal d, PMReal tx, PMReal ty)
        : fA(a), fB(b), fC(c), fD(d), fTx(tx), fTy(ty) {}
    static PMMatrix Translation(PMReal tx, PMReal ty) { return {1, 0, 0, 1, tx, ty}; }
    static PMMatrix Scale(PMReal sx, PMReal sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive angles turn counter-clockwise as seen on the page (y down).
    static PMMatrix Rotation(PMReal degrees);
    // Skew of the vertical axis by `degrees`, positive leaning right at the top.
    static PMMatrix Skew(PMReal degrees);

    PMPoint Transform(const PMPoint& p) const {
        return {fA * p.x + fC * p.y + fTx, fB * p.x + fD * p.y + fTy};
    }
    // This matrix applied after `first`.
    PMMatrix After(const PMMatrix& first) const;
    // The inverse; the identity for a singular matrix.
    PMMatrix Inverse() const;

    // Bits 1 scale, 2 rotation, 4 skew; 0 for a translation only.
    int32 GetMatrixContent() const;
    // Scale along the item's axes: the lengths of the transformed unit vectors, x negative for a
    // flip.
    PMReal GetXScale() const;
    PMReal GetYScale() const;
    // The matrix split as M = T(tx, ty) R(rotation) K(skew) S(xScale, yScale), applied right to
    // left (scale first): yScale > 0, a flip carried by a negative xScale, angles in degrees in
    // (-180, 180] in the senses of Rotation and Skew. The translation is Tx, Ty.
    void GetMatrixInfo(PMReal* rotation, PMReal* skew, PMReal* xScale, PMReal* yScale) const;
    // The rotation of GetMatrixInfo.
    PMReal GetRotationAngle() const;
    // The smallest upright rectangle holding the rectangle's four corners as mapped.
    PMRect TransformBounds(const PMRect& r) const;

    PMReal A() const { return fA; }
    PMReal B() const { return fB; }
    PMReal C() const { return fC; }
    PMReal D() const { return fD; }
    PMReal Tx() const { return fTx; }
    PMReal Ty() const { return fTy; }
    friend bool operator==(const PMMatrix&, const PMMatrix&) = default;

private:
    PMReal fA = 1, fB = 0, fC = 0, fD = 1, fTx = 0, fTy = 0;
};

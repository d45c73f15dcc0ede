// Commands that change the geometry of page items (resize, set bounds, move, compound), with the
// pasteboard conversions they rest on.

#include "host/layout_commands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"
#include "text/text_frame_layout.h"

namespace {

// An absolute tolerance, used alike for coordinates, scales and determinants.
constexpr PMReal kTolerance = 1e-8;

// False when either value is NaN, so tests against zero don't catch NaN; the commands check for
// finite values separately.
bool Near(PMReal a, PMReal b) { return std::fabs(a - b) < kTolerance; }

UID ParentOf(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

// An item that is not below a spread gets the origin (0, 0), so its pasteboard coordinates equal
// those from InnerToSpreadMatrix.
PMPoint SpreadOriginOf(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    InterfacePtr<ISpread> spread(item.GetDataBase(), hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID,
                                 UseDefaultIID());
    return spread ? spread->GetOrigin() : PMPoint{};
}

// The matrix without its translation.
PMMatrix Linear(const PMMatrix& m) { return {m.A(), m.B(), m.C(), m.D(), 0, 0}; }

}  // namespace

PMMatrix InnerToPasteboardMatrix(const UIDRef& item) {
    // The spread's origin is added last, after the item's point is in spread coordinates. With an
    // origin of (0, 900), a point at (10, 20) on the spread is at (10, 920) on the pasteboard.
    const PMPoint origin = SpreadOriginOf(item);
    return PMMatrix::Translation(origin.x, origin.y).After(host::InnerToSpreadMatrix(item));
}

void TransformInnerPointToPasteboard(const UIDRef& item, PMPoint* point) {
    *point = InnerToPasteboardMatrix(item).Transform(*point);
}

// The point is given in the coordinates of the item's parent, so the item's own matrix plays no
// part. Without a parent the point stays as it is.
void TransformParentPointToPasteboard(const UIDRef& item, PMPoint* point) {
    const UID parent = ParentOf(item);
    if (parent != kInvalidUID)
        TransformInnerPointToPasteboard(UIDRef(item.GetDataBase(), parent), point);
}

// A delta is a distance, not a place, so the translation is left out. In an item scaled by 2, a
// delta of (5, 0) becomes (10, 0) wherever the item stands.
void InnerToPasteboardDelta(const UIDRef& item, PMPoint* delta) {
    *delta = Linear(InnerToPasteboardMatrix(item)).Transform(*delta);
}

namespace host {
namespace {

bool IsFinite(const PMRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

// Whether every item of the list is a layout node with geometry and a matrix.
bool AllItemsAreNodes(const UIDList& items) {
    for (int32 i = 0; i < items.Length(); ++i) {
        if (!InterfacePtr<IGeometry>(items.GetRef(i), UseDefaultIID()) ||
            !InterfacePtr<ITransform>(items.GetRef(i), UseDefaultIID()))
            return false;
    }
    return true;
}

std::string Format(PMReal value) {
    // std::to_string gives six decimals, from which the trailing zeros are cut: 12.500000 becomes
    // 12.5. For 100.000000 the cut stops at the decimal point, which protects the zeros of 100,
    // and the point is then removed.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// A text frame (598) filling `inner` of its frame: its columns are laid out again.
void FitTextFrame(IDataBase* db, UID textFrame, const PMRect& inner) {
    InterfacePtr<IGeometry>(db, textFrame, UseDefaultIID())->SetInnerBounds(inner);
    // With the identity matrix the text frame shares the coordinates of its frame, so the frame's
    // inner box can be used for it unchanged. Both are set before the columns are laid out in the
    // new box.
    InterfacePtr<ITransform>(db, textFrame, UseDefaultIID())->SetInnerToParentMatrix({});
    LayOutColumns(db, textFrame);
}

// Gives an item new inner bounds. An item whose inner coordinates have their origin at its
// centre (a frame) keeps it there: its matrix moves by the new centre and its children move
// back by as much, so they stay where they are. A text frame inside follows the new bounds.
void SetInnerBox(IDataBase* db, UID uid, const PMRect& box) {
    InterfacePtr<IGeometry> geometry(db, uid, UseDefaultIID());
    InterfacePtr<ITransform> transform(db, uid, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
    // The old centre has to be read before the bounds are replaced: it tells whether this item
    // keeps its origin at its centre.
    const PMPoint oldCentre = geometry->GetInnerBounds().GetCenter();
    PMRect inner = box;
    if (Near(oldCentre.x, 0) && Near(oldCentre.y, 0)) {
        const PMPoint c = box.GetCenter();
        // Take old bounds from -50 to 50 and a new box from -50 to 150 across. The centre c.x is
        // 50, so the stored bounds run from -100 to 100 and the item's matrix takes up the shift
        // of 50.
        inner = {box.left - c.x, box.top - c.y, box.right - c.x, box.bottom - c.y};
        // The shift is applied before the item's matrix because c is in inner coordinates; scale
        // and rotation then act on it as on the box.
        transform->SetInnerToParentMatrix(
            transform->GetInnerToParentMatrix().After(PMMatrix::Translation(c.x, c.y)));
        for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
            InterfacePtr<ITransform> child(db, hierarchy->GetChildUID(i), UseDefaultIID());
            if (child)
                child->SetInnerToParentMatrix(
                    PMMatrix::Translation(-c.x, -c.y).After(child->GetInnerToParentMatrix()));
        }
    }
    geometry->SetInnerBounds(inner);
    // This runs after the children were moved, so that the text frame ends with the identity
    // matrix and the full inner box instead of the shift. In an item whose origin is elsewhere,
    // the text frame is fitted just the same.
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
        const UID child = hierarchy->GetChildUID(i);
        if (db->GetClass(child) == kMultiColumnItemBoss)
            FitTextFrame(db, child, inner);
    }
}

// A frame anchored inline gives its holder its new size: the holder takes the frame's bounds
// (keeping its centre at its origin), and the anchor's line is composed again, so that the line
// makes room for the frame as it is now and the holder's bounds say where the frame stands.
void FitInlineHolder(IDataBase* db, UID item) {
    const UID holder = ParentOf(UIDRef(db, item));
    // For an item that is not directly inside an inline holder there is nothing to do, so the
    // commands can call this for any item.
    if (holder == kInvalidUID || db->GetClass(holder) != kInlineBoss)
        return;
    // The bounds and the matrix are read before the holder changes, because SetInnerBox on a
    // centred holder also rewrites the matrix of this item, which is its child.
    const PMRect inner = InterfacePtr<IGeometry>(db, item, UseDefaultIID())->GetInnerBounds();
    const PMMatrix toHolder = InterfacePtr<ITransform>(db, item, UseDefaultIID())->GetInnerToParentMatrix();
    SetInnerBox(db, holder, toHolder.TransformBounds(inner));
    InterfacePtr<IInlineAnchor> anchor(db, holder, UseDefaultIID());
    InterfacePtr<ITextModel> model(anchor ? anchor->GetTextModelRef() : kInvalidUIDRef, UseDefaultIID());
    // One character is damaged, the one at the anchor's index.
    if (model)
        model->DamageRange(anchor->GetTextIndex(), 1);
}

class ResizeCmdData final : public CPMUnknown<IResizeCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // Also sets the item list of the command on the same boss, so one call prepares the whole
    // command. A list set earlier is replaced by this single item.
    void Set(const UIDRef& item, PMReal width, PMReal height, const PMPoint& reference) override {
        InterfacePtr<ICommand> cmd(this, UseDefaultIID());
        cmd->SetItemList(UIDList(item));
        fWidth = width;
        fHeight = height;
        fReference = reference;
    }
    PMReal GetWidth() const override { return fWidth; }
    PMReal GetHeight() const override { return fHeight; }
    PMPoint GetReferencePoint() const override { return fReference; }

private:
    PMReal fWidth = 0, fHeight = 0;
    PMPoint fReference;
};

class ResizeCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IResizeCmdData> data(this, UseDefaultIID());
        const PMReal width = data->GetWidth(), height = data->GetHeight();
        const UIDList& items = GetItemList();
        // Written as !(width >= 0) so that NaN is refused along with negative sizes. A size of
        // zero is allowed. Nothing has been changed yet when the command fails here.
        if (!AllItemsAreNodes(items) || !(width >= 0) || !(height >= 0) || !std::isfinite(width) ||
            !std::isfinite(height)) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            // The reference point is given on the pasteboard and taken into the item's inner
            // coordinates. This is done afresh for each item, as resizing an earlier one may have
            // moved it.
            const PMPoint p = InnerToPasteboardMatrix(item).Inverse().Transform(data->GetReferencePoint());
            const PMRect old = InterfacePtr<IGeometry>(item, UseDefaultIID())->GetInnerBounds();
            // The reference point keeps its place relative to the box.
            const PMReal fx = Near(old.Width(), 0) ? 0 : (p.x - old.left) / old.Width();
            const PMReal fy = Near(old.Height(), 0) ? 0 : (p.y - old.top) / old.Height();
            const PMReal left = p.x - fx * width, top = p.y - fy * height;
            SetInnerBox(item.GetDataBase(), item.GetUID(), {left, top, left + width, top + height});
            // Comes after SetInnerBox, since the holder takes its size from the item's new bounds.
            FitInlineHolder(item.GetDataBase(), item.GetUID());
        }
    }
    // Gives the arguments as text, with numbers in the short form of Format.
    std::string Describe() const override {
        InterfacePtr<IResizeCmdData> data(this, UseDefaultIID());
        const PMPoint r = data->GetReferencePoint();
        return "size=(" + Format(data->GetWidth()) + "," + Format(data->GetHeight()) + ") reference=(" +
               Format(r.x) + "," + Format(r.y) + ")";
    }
};

class SetBoundsCmdData final : public CPMUnknown<ISetBoundsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // One rectangle per item, matched to the item list by position; the command checks that the
    // numbers agree.
    void Set(const std::vector<PMRect>& bounds) override { fBounds = bounds; }
    const std::vector<PMRect>& GetBounds() const override { return fBounds; }

private:
    std::vector<PMRect> fBounds;
};

// Each item's bounds in its parent's coordinates become the given rectangle: its inner box
// takes the rectangle's size (divided by the item's scale) about its own centre, and the item
// moves so that centre lands on the rectangle's.
class SetBoundsCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ISetBoundsCmdData> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        const std::vector<PMRect>& bounds = data->GetBounds();
        // Unlike the matrix command, this one has no form in which a single entry serves all
        // items.
        bool valid = AllItemsAreNodes(items) && static_cast<int32>(bounds.size()) == items.Length();
        // The loop runs only while valid holds, so the transform is not touched for a list that
        // failed the check above.
        for (std::size_t i = 0; valid && i < bounds.size(); ++i) {
            const PMMatrix m = InterfacePtr<ITransform>(items.GetRef(static_cast<int32>(i)), UseDefaultIID())
                                   ->GetInnerToParentMatrix();
            valid = IsFinite(bounds[i]) && bounds[i].Width() >= 0 && bounds[i].Height() >= 0 &&
                    !Near(m.GetXScale(), 0) && !Near(m.GetYScale(), 0);
        }
        if (!valid) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            const PMRect& r = bounds[static_cast<std::size_t>(i)];
            InterfacePtr<ITransform> transform(item, UseDefaultIID());
            const PMMatrix m = transform->GetInnerToParentMatrix();
            // The new box is built about the old centre, which need not be the origin of the inner
            // coordinates.
            const PMPoint c = InterfacePtr<IGeometry>(item, UseDefaultIID())->GetInnerBounds().GetCenter();
            // The rectangle is in the parent's coordinates and the box in the item's, so the size
            // is divided by the scale: 100 wide at a scale of 2 gives a half width of 25, an inner
            // box 50 wide. The magnitude is used so that a flipped item doesn't get its left and
            // right edges swapped.
            const PMReal halfWidth = r.Width() / std::fabs(m.GetXScale()) / 2;
            const PMReal halfHeight = r.Height() / m.GetYScale() / 2;
            SetInnerBox(item.GetDataBase(), item.GetUID(),
                        {c.x - halfWidth, c.y - halfHeight, c.x + halfWidth, c.y + halfHeight});
            // SetInnerBox may have shifted the matrix and re-centred the bounds, so both are read
            // again here; the values of m and c are out of date by now.
            const PMMatrix moved = transform->GetInnerToParentMatrix();
            const PMPoint now =
                moved.Transform(InterfacePtr<IGeometry>(item, UseDefaultIID())->GetInnerBounds().GetCenter());
            const PMPoint wanted = r.GetCenter();
            // The correction is in the parent's coordinates and so comes after the item's matrix.
            // If the centre now lands on (0, 0) and the rectangle's centre is (50, 30), the item
            // moves by (50, 30).
            transform->SetInnerToParentMatrix(
                PMMatrix::Translation(wanted.x - now.x, wanted.y - now.y).After(moved));
            // This stays last: for a centred holder it moves the item's matrix back to the
            // holder's origin, which would upset the placing above if it came earlier.
            FitInlineHolder(item.GetDataBase(), item.GetUID());
        }
    }
    std::string Describe() const override {
        InterfacePtr<ISetBoundsCmdData> data(this, UseDefaultIID());
        std::string text = "bounds=";
        for (const PMRect& r : data->GetBounds())
            text += "(" + Format(r.left) + "," + Format(r.top) + "," + Format(r.right) + "," +
                    Format(r.bottom) + ")";
        return text;
    }
};

class TransformCmdData final : public CPMUnknown<ITransformCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // The data holds either a move or a scaling. The setter called last decides which, through
    // fScaling.
    void SetOffset(const PMPoint& offset) override {
        fOffset = offset;
        fScaling = false;
    }
    PMPoint GetOffset() const override { return fOffset; }
    void SetScale(PMReal xScale, PMReal yScale, const PMPoint& reference) override {
        fXScale = xScale;
        fYScale = yScale;
        fReference = reference;
        fScaling = true;
    }
    // The outputs are filled in both cases; the return value alone says whether the command is a
    // scaling.
    bool16 GetScale(PMReal* xScale, PMReal* yScale, PMPoint* reference) const override {
        *xScale = fXScale;
        *yScale = fYScale;
        *reference = fReference;
        return fScaling ? kTrue : kFalse;
    }

private:
    PMPoint fOffset;
    PMReal fXScale = 1, fYScale = 1;
    PMPoint fReference;
    bool fScaling = false;
};

// The item's matrix with the scales' magnitudes (its flip kept, its rotation and skew too), so
// that the pasteboard point keeps its place.
PMMatrix ScaledAbout(const UIDRef& item, PMReal xScale, PMReal yScale, const PMPoint& reference) {
    // The scales given here replace the item's present ones rather than multiply them: an item at
    // 0.5 that is given 2 ends at 2.
    const PMMatrix m = InterfacePtr<ITransform>(item, UseDefaultIID())->GetInnerToParentMatrix();
    const PMPoint p = InnerToPasteboardMatrix(item).Inverse().Transform(reference);
    // p is the reference point in the item's inner coordinates and q the same point in its
    // parent's. The new matrix has to take p to q as the old one does.
    const PMPoint q = m.Transform(p);
    PMReal rotation = 0, skew = 0, sx = 0, sy = 0;
    m.GetMatrixInfo(&rotation, &skew, &sx, &sy);
    // The sign comes from the present x scale and the size from the argument, so a negative
    // argument doesn't flip the item and a flipped item stays flipped.
    const PMReal newX = sx < 0 ? -std::fabs(xScale) : std::fabs(xScale);
    // Scale acts first, then skew, then rotation. The translation is worked out afterwards,
    // because it depends on where these take p.
    const PMMatrix linear = PMMatrix::Rotation(rotation).After(
        PMMatrix::Skew(skew).After(PMMatrix::Scale(newX, std::fabs(yScale))));
    const PMPoint moved = linear.Transform(p);
    // Starting from an identity matrix with the reference at (10, 0) and a scale of 2, the linear
    // part takes p to (20, 0), so the translation is (-10, 0) and the point stays at (10, 0).
    return PMMatrix::Translation(q.x - moved.x, q.y - moved.y).After(linear);
}

// Moves each item by an offset on the pasteboard (taken into its parent's coordinates), or
// scales it about a point.
class TransformCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ITransformCmdData> data(this, UseDefaultIID());
        const PMPoint offset = data->GetOffset();
        PMReal xScale = 1, yScale = 1;
        PMPoint reference;
        const bool scaling = data->GetScale(&xScale, &yScale, &reference);
        const UIDList& items = GetItemList();
        // Only the values of the chosen mode are tested; what the data holds for the other mode
        // doesn't matter. Scales near zero are refused because the matrix could then not be
        // inverted.
        const bool valid = scaling ? std::isfinite(xScale) && std::isfinite(yScale) && !Near(xScale, 0) &&
                                         !Near(yScale, 0) && std::isfinite(reference.x) &&
                                         std::isfinite(reference.y)
                                   : std::isfinite(offset.x) && std::isfinite(offset.y);
        if (!AllItemsAreNodes(items) || !valid) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            InterfacePtr<ITransform> transform(item, UseDefaultIID());
            if (scaling) {
                transform->SetInnerToParentMatrix(ScaledAbout(item, xScale, yScale, reference));
                continue;
            }
            const UID parent = ParentOf(item);
            PMMatrix toPasteboard;
            // Only the parent's linear part is needed to convert an offset. An item without a
            // parent keeps the identity, so the offset is used as it is.
            if (parent != kInvalidUID)
                toPasteboard = Linear(InnerToPasteboardMatrix(UIDRef(item.GetDataBase(), parent)));
            // In a parent scaled by 2, a move of (10, 0) on the pasteboard is (5, 0) in the
            // parent's coordinates.
            const PMPoint d = toPasteboard.Inverse().Transform(offset);
            transform->SetInnerToParentMatrix(
                PMMatrix::Translation(d.x, d.y).After(transform->GetInnerToParentMatrix()));
        }
    }
    // Describes the mode that Do would carry out, so the text starts with either "scale" or
    // "offset".
    std::string Describe() const override {
        InterfacePtr<ITransformCmdData> data(this, UseDefaultIID());
        PMReal xScale = 1, yScale = 1;
        PMPoint r;
        if (data->GetScale(&xScale, &yScale, &r))
            return "scale=(" + Format(xScale) + "," + Format(yScale) + ") reference=(" + Format(r.x) + "," +
                   Format(r.y) + ")";
        const PMPoint offset = data->GetOffset();
        return "offset=(" + Format(offset.x) + "," + Format(offset.y) + ")";
    }
};

class MatrixCmdData final : public CPMUnknown<IMatrixCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetMatrices(const std::vector<PMMatrix>& matrices) override { fMatrices = matrices; }
    const std::vector<PMMatrix>& GetMatrices() const override { return fMatrices; }

private:
    std::vector<PMMatrix> fMatrices;
};

bool IsInvertible(const PMMatrix& m) {
    // All six values must be finite, the translation too, although only the first four enter the
    // determinant.
    const PMReal values[] = {m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty()};
    for (PMReal v : values) {
        if (!std::isfinite(v))
            return false;
    }
    // The determinant is compared with the fixed tolerance, so very small scales fail as well:
    // 0.00001 in both directions gives 1e-10, below 1e-8.
    return !Near(m.A() * m.D() - m.B() * m.C(), 0);
}

// Gives each item its new inner-to-parent matrix: the data holds one for all or one per item.
class SetMatrixCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const std::vector<PMMatrix>& matrices =
            InterfacePtr<IMatrixCmdData>(this, UseDefaultIID())->GetMatrices();
        const UIDList& items = GetItemList();
        // One matrix serves a list of any length; otherwise the numbers must match.
        bool valid = AllItemsAreNodes(items) &&
                     (matrices.size() == 1 || matrices.size() == static_cast<std::size_t>(items.Length()));
        // Every matrix is checked before the first is assigned, so one bad entry leaves all items
        // unchanged.
        for (const PMMatrix& m : matrices)
            valid = valid && IsInvertible(m);
        if (!valid) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        // The new matrix replaces the old one entirely, and a single matrix is used for each item
        // by staying at index 0.
        for (int32 i = 0; i < items.Length(); ++i)
            InterfacePtr<ITransform>(items.GetRef(i), UseDefaultIID())
                ->SetInnerToParentMatrix(matrices[matrices.size() == 1 ? 0 : static_cast<std::size_t>(i)]);
    }
    std::string Describe() const override {
        std::string text = "matrix=";
        for (const PMMatrix& m : InterfacePtr<IMatrixCmdData>(this, UseDefaultIID())->GetMatrices())
            text += "(" + Format(m.A()) + "," + Format(m.B()) + "," + Format(m.C()) + "," + Format(m.D()) +
                    "," + Format(m.Tx()) + "," + Format(m.Ty()) + ")";
        return text;
    }
};

// Moves each item by the pasteboard offset that takes `from` (a point of the item, on the
// pasteboard) to `to`.
void MoveBy(const UIDRef& item, const PMPoint& from, const PMPoint& to) {
    const UID parent = ParentOf(item);
    PMMatrix toPasteboard;
    if (parent != kInvalidUID)
        toPasteboard = Linear(InnerToPasteboardMatrix(UIDRef(item.GetDataBase(), parent)));
    // Only the difference of the two points is converted, so the parent's position cancels out and
    // its linear part is enough.
    const PMPoint d = toPasteboard.Inverse().Transform({to.x - from.x, to.y - from.y});
    InterfacePtr<ITransform> transform(item, UseDefaultIID());
    // The shift comes after the item's matrix because d is in the parent's coordinates; the item's
    // own scale and rotation must not act on it.
    transform->SetInnerToParentMatrix(
        PMMatrix::Translation(d.x, d.y).After(transform->GetInnerToParentMatrix()));
}

// Uses the geometry without a check, so the item must already have passed AllItemsAreNodes.
PMPoint InnerCentreOnPasteboard(const UIDRef& item) {
    PMPoint centre = InterfacePtr<IGeometry>(item, UseDefaultIID())->GetInnerBounds().GetCenter();
    TransformInnerPointToPasteboard(item, &centre);
    return centre;
}

class MoveToPointCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const PMPoint point = InterfacePtr<IPointData>(this, UseDefaultIID())->Get();
        const UIDList& items = GetItemList();
        // The check precedes all moves. With several items, each one's centre ends on the same
        // point.
        if (!AllItemsAreNodes(items) || !std::isfinite(point.x) || !std::isfinite(point.y)) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i)
            MoveBy(items.GetRef(i), InnerCentreOnPasteboard(items.GetRef(i)), point);
    }
    std::string Describe() const override {
        const PMPoint point = InterfacePtr<IPointData>(this, UseDefaultIID())->Get();
        return "point=(" + Format(point.x) + "," + Format(point.y) + ")";
    }
};

// Centres each item on its parent: the centre of the item's bounds (its inner bounds through its
// matrix) goes to the centre of the parent's inner bounds.
class CenterContentCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        bool valid = AllItemsAreNodes(items);
        // The parent's geometry is needed for its centre, so an item without a parent, or whose
        // parent has no bounds, makes the whole command fail before anything moves.
        for (int32 i = 0; valid && i < items.Length(); ++i)
            valid = static_cast<bool>(
                InterfacePtr<IGeometry>(items.GetDataBase(), ParentOf(items.GetRef(i)), UseDefaultIID()));
        if (!valid) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            const UIDRef parent(item.GetDataBase(), ParentOf(item));
            const PMMatrix m = InterfacePtr<ITransform>(item, UseDefaultIID())->GetInnerToParentMatrix();
            const PMRect inner = InterfacePtr<IGeometry>(item, UseDefaultIID())->GetInnerBounds();
            // Starts as an inverted box, so the first point sets all four sides and the later ones
            // can only widen it.
            PMRect box{1e300, 1e300, -1e300, -1e300};
            for (int32 corner : {0, 2, 6, 8}) {
                // The points are taken through the matrix one by one, which gives the upright
                // bounds in the parent's coordinates for a rotated or skewed item as well.
                const PMPoint p = m.Transform(inner.GetPoint(corner));
                box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                       std::max(box.bottom, p.y)};
            }
            PMPoint from = box.GetCenter();
            PMPoint to = InterfacePtr<IGeometry>(parent, UseDefaultIID())->GetInnerBounds().GetCenter();
            // Both centres are in the parent's inner coordinates, so both go through the parent's
            // matrix. MoveBy expects pasteboard points and converts their difference back.
            TransformInnerPointToPasteboard(parent, &from);
            TransformInnerPointToPasteboard(parent, &to);
            MoveBy(item, from, to);
        }
    }
};

class CommandListData final : public CPMUnknown<ICommandListData> {
public:
    using CPMUnknown::CPMUnknown;
    // A null command is ignored and doesn't count. The list holds each command through an
    // InterfacePtr, so it shares in keeping it alive.
    void Append(ICommand* command) override {
        if (command)
            fCommands.emplace_back(InterfacePtr<ICommand>(command, UseDefaultIID()));
    }
    int32 GetCommandCount() const override { return static_cast<int32>(fCommands.size()); }
    ICommand* GetNthCommand(int32 index) const override {
        // The pointer returned still belongs to the list. An index outside the list gives null.
        return index >= 0 && index < GetCommandCount() ? fCommands[static_cast<std::size_t>(index)].get()
                                                       : nullptr;
    }

private:
    std::vector<InterfacePtr<ICommand>> fCommands;
};

// Processes its commands in order and stops at the first that fails, whose code it keeps;
// the commands before it stay done.
class CompoundCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ICommandListData> list(this, UseDefaultIID());
        for (int32 i = 0; i < list->GetCommandCount(); ++i) {
            // Each command is processed through CmdUtils like one issued by itself, so it does its
            // own checks when its turn comes and sees the changes made by the earlier ones.
            if (CmdUtils::ProcessCommand(list->GetNthCommand(i)) != kSuccess)
                return;
        }
    }
};

}  // namespace

void RegisterLayoutCommandClasses() {
    // Commands and their data hold values for one run and are registered without read/write or
    // copy functions.
    static const ImplementationInfo kImplementations[] = {
        {kResizeCmdImpl, &MakeImplementation<ResizeCmd>},
        {kResizeCmdDataImpl, &MakeImplementation<ResizeCmdData>},
        {kSetBoundsCmdImpl, &MakeImplementation<SetBoundsCmd>},
        {kSetBoundsCmdDataImpl, &MakeImplementation<SetBoundsCmdData>},
        {kTransformCmdImpl, &MakeImplementation<TransformCmd>},
        {kTransformCmdDataImpl, &MakeImplementation<TransformCmdData>},
        {kCompoundCmdImpl, &MakeImplementation<CompoundCmd>},
        {kCommandListDataImpl, &MakeImplementation<CommandListData>},
        {kSetMatrixCmdImpl, &MakeImplementation<SetMatrixCmd>},
        {kMatrixCmdDataImpl, &MakeImplementation<MatrixCmdData>},
        {kMoveToPointCmdImpl, &MakeImplementation<MoveToPointCmd>},
        {kCenterContentCmdImpl, &MakeImplementation<CenterContentCmd>},
    };
    const PMIID command{ICommand::kDefaultIID};
    // Each boss pairs a command with the data interface that its Do reads without a check, so the
    // two must be registered together. Centring takes everything from the items and has no data.
    static const ClassDescription kClasses[] = {
        {kResizeItemsCmdBoss,
         ClassID{},
         {{command, kResizeCmdImpl}, {PMIID{IResizeCmdData::kDefaultIID}, kResizeCmdDataImpl}}},
        {kSetBoundsCmdBoss,
         ClassID{},
         {{command, kSetBoundsCmdImpl}, {PMIID{ISetBoundsCmdData::kDefaultIID}, kSetBoundsCmdDataImpl}}},
        {kTransformItemsCmdBoss,
         ClassID{},
         {{command, kTransformCmdImpl}, {PMIID{ITransformCmdData::kDefaultIID}, kTransformCmdDataImpl}}},
        {kCompoundCmdBoss,
         ClassID{},
         {{command, kCompoundCmdImpl}, {PMIID{ICommandListData::kDefaultIID}, kCommandListDataImpl}}},
        {kSetMatrixCmdBoss,
         ClassID{},
         {{command, kSetMatrixCmdImpl}, {PMIID{IMatrixCmdData::kDefaultIID}, kMatrixCmdDataImpl}}},
        {kMoveToPointCmdBoss,
         ClassID{},
         {{command, kMoveToPointCmdImpl}, {PMIID{IPointData::kDefaultIID}, kPointDataImpl}}},
        {kCenterContentCmdBoss, ClassID{}, {{command, kCenterContentCmdImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host

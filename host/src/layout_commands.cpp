// Commands that change the geometry of page items (resize, set bounds, move, compound), with the
// pasteboard conversions they rest on.

#include "host/layout_commands.h"

#include <cmath>
#include <string>

#include "composer.h"
#include "host/cmd_utils.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace {

// Coordinates closer than this count as equal. The commands use it to spot empty boxes, zero
// scales and boxes centred on the origin, where an exact test would be upset by rounding.
constexpr PMReal kTolerance = 1e-8;

bool Near(PMReal a, PMReal b) { return std::fabs(a - b) < kTolerance; }

// An item without a hierarchy interface gives kInvalidUID, which the callers treat as having no
// parent.
UID ParentOf(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

// Where the spread's origin lies on the pasteboard. An item with no hierarchy or no spread gets
// the default point, so nothing is added to its spread coordinates.
PMPoint SpreadOriginOf(const UIDRef& item) {
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    InterfacePtr<ISpread> spread(item.GetDataBase(), hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID,
                                 UseDefaultIID());
    return spread ? spread->GetOrigin() : PMPoint{};
}

// The matrix without its translation.
PMMatrix Linear(const PMMatrix& m) { return {m.A(), m.B(), m.C(), m.D(), 0, 0}; }

}  // namespace

// Works in two steps, inner to spread and then spread to pasteboard. After applies its argument
// first, so the spread's origin is added to a point that is already in spread coordinates.
PMMatrix InnerToPasteboardMatrix(const UIDRef& item) {
    const PMPoint origin = SpreadOriginOf(item);
    return PMMatrix::Translation(origin.x, origin.y).After(host::InnerToSpreadMatrix(item));
}

void TransformInnerPointToPasteboard(const UIDRef& item, PMPoint* point) {
    *point = InnerToPasteboardMatrix(item).Transform(*point);
}

void TransformParentPointToPasteboard(const UIDRef& item, PMPoint* point) {
    // A point in the parent's coordinates is an inner point of the parent, so the parent's own
    // conversion does the work. Without a parent the point is left as it came in.
    const UID parent = ParentOf(item);
    if (parent != kInvalidUID)
        TransformInnerPointToPasteboard(UIDRef(item.GetDataBase(), parent), point);
}

// A delta is a distance and not a place, so only scale, rotation and skew may act on it. With the
// translation left in, a zero delta would come out as the item's position.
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
    // An empty list passes, so a command without items does nothing and reports no error. The
    // commands call this before they change anything, and afterwards use the geometry and
    // transform pointers without testing them.
    for (int32 i = 0; i < items.Length(); ++i) {
        if (!InterfacePtr<IGeometry>(items.GetRef(i), UseDefaultIID()) ||
            !InterfacePtr<ITransform>(items.GetRef(i), UseDefaultIID()))
            return false;
    }
    return true;
}

std::string Format(PMReal value) {
    // to_string writes six decimals, so 12.5 arrives as "12.500000" and leaves as "12.5". For 100
    // the zeros are stripped only as far as the point, giving "100." and then "100"; the zeros
    // before the point are never reached.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// A text frame (598) filling `inner` of its frame: its columns split the width again.
void FitTextFrame(IDataBase* db, UID textFrame, const PMRect& inner) {
    // The text frame shares its parent's coordinates: it takes the same rectangle and the default
    // matrix, so `inner` needs no conversion.
    InterfacePtr<IGeometry>(db, textFrame, UseDefaultIID())->SetInnerBounds(inner);
    InterfacePtr<ITransform>(db, textFrame, UseDefaultIID())->SetInnerToParentMatrix({});
    InterfacePtr<IMultiColumnTextFrame> columns(db, textFrame, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(db, textFrame, UseDefaultIID());
    const int32 count = hierarchy->GetChildCount();
    // Without columns there is nothing to split, and the division below would be by zero.
    if (count == 0)
        return;
    const PMReal gutter = columns->GetGutter();
    // The gutters between columns come off first and the rest is shared equally. An inner width of
    // 320 with 3 columns and a gutter of 10 gives (320 - 20) / 3 = 100, so the columns start at 0,
    // 110 and 220 from the left edge and the last ends at 320.
    const PMReal width = (inner.Width() - (count - 1) * gutter) / count;
    for (int32 i = 0; i < count; ++i) {
        const UID column = hierarchy->GetChildUID(i);
        const PMReal left = inner.left + i * (width + gutter);
        InterfacePtr<IGeometry>(db, column, UseDefaultIID())
            ->SetInnerBounds({left, inner.top, left + width, inner.bottom});
        // The column's box has changed, so the text composed for the old one no longer fits it.
        DamageColumn(UIDRef(db, column));
    }
}

// Gives an item new inner bounds. An item whose inner coordinates have their origin at its
// centre (a frame) keeps it there: its matrix moves by the new centre and its children move
// back by as much, so they stay where they are. A text frame inside follows the new bounds.
void SetInnerBox(IDataBase* db, UID uid, const PMRect& box) {
    InterfacePtr<IGeometry> geometry(db, uid, UseDefaultIID());
    InterfacePtr<ITransform> transform(db, uid, UseDefaultIID());
    InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
    // Taken before the bounds are replaced, because the old centre decides which kind of item this
    // is.
    const PMPoint oldCentre = geometry->GetInnerBounds().GetCenter();
    PMRect inner = box;
    // With any other old centre the box is stored as given, and neither the item's matrix nor its
    // children's matrices are shifted.
    if (Near(oldCentre.x, 0) && Near(oldCentre.y, 0)) {
        // Example: a box from -50 to 150 across has its centre at 50. It is stored as -100 to 100,
        // the item's matrix first adds 50, and each child is moved by -50. The old point 150 is
        // now 100 and still lands in the same place in the parent.
        const PMPoint c = box.GetCenter();
        inner = {box.left - c.x, box.top - c.y, box.right - c.x, box.bottom - c.y};
        // The shift is in inner coordinates, so it has to be applied before the old matrix.
        // Applied after it, a scaled or rotated item would jump.
        transform->SetInnerToParentMatrix(
            transform->GetInnerToParentMatrix().After(PMMatrix::Translation(c.x, c.y)));
        // Here the shift comes after the child's own matrix, because c is measured in this item's
        // coordinates, which are the child's parent coordinates.
        for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
            InterfacePtr<ITransform> child(db, hierarchy->GetChildUID(i), UseDefaultIID());
            if (child)
                child->SetInnerToParentMatrix(
                    PMMatrix::Translation(-c.x, -c.y).After(child->GetInnerToParentMatrix()));
        }
    }
    geometry->SetInnerBounds(inner);
    // Runs after the shift above, since FitTextFrame replaces the matrix of such a child
    // altogether. It gets `inner`, the rectangle as stored, and not `box`, which may still be off
    // centre.
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
        const UID child = hierarchy->GetChildUID(i);
        if (db->GetClass(child) == kMultiColumnItemBoss)
            FitTextFrame(db, child, inner);
    }
}

class ResizeCmdData final : public CPMUnknown<IResizeCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& item, PMReal width, PMReal height, const PMPoint& reference) override {
        // The command and its data are interfaces of one boss, so the data can fill in the
        // command's item list itself. Set puts in a single item, though ResizeCmd handles a list
        // of several.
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
        // All checks come before the first change, so a refused command leaves every item as it
        // was. Writing !(width >= 0) instead of width < 0 also refuses NaN. Zero is allowed.
        if (!AllItemsAreNodes(items) || !(width >= 0) || !(height >= 0) || !std::isfinite(width) ||
            !std::isfinite(height)) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            // The reference point is given on the pasteboard and is taken into each item's inner
            // coordinates by the inverse matrix. Width and height are used as inner sizes and are
            // not converted.
            const PMPoint p = InnerToPasteboardMatrix(item).Inverse().Transform(data->GetReferencePoint());
            const PMRect old = InterfacePtr<IGeometry>(item, UseDefaultIID())->GetInnerBounds();
            // The reference point keeps its place relative to the box.
            const PMReal fx = Near(old.Width(), 0) ? 0 : (p.x - old.left) / old.Width();
            // An old side of nearly zero length has no proportions to keep, and dividing by it
            // would blow up. The fraction 0 makes the new side start at the reference point.
            const PMReal fy = Near(old.Height(), 0) ? 0 : (p.y - old.top) / old.Height();
            // Example: an old box from 0 to 100 with the reference at 25 gives fx = 0.25. For a
            // new width of 200, left is 25 - 50 = -25 and right is 175, so the point is still a
            // quarter of the way across.
            const PMReal left = p.x - fx * width, top = p.y - fy * height;
            SetInnerBox(item.GetDataBase(), item.GetUID(), {left, top, left + width, top + height});
        }
    }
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
        // There must be exactly one rectangle for each item, matched by position. The loop below
        // runs only while valid holds, so it never asks for an item beyond the list or for a
        // transform that is absent.
        bool valid = AllItemsAreNodes(items) && static_cast<int32>(bounds.size()) == items.Length();
        for (std::size_t i = 0; valid && i < bounds.size(); ++i) {
            const PMMatrix m = InterfacePtr<ITransform>(items.GetRef(static_cast<int32>(i)), UseDefaultIID())
                                   ->GetInnerToParentMatrix();
            // A scale near zero is refused because the sizes are divided by it below. Infinite and
            // NaN edges are refused as well, since they would end up in the item's matrix.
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
            // The new box is built about the present inner centre, so this step changes only the
            // size. The position is settled afterwards.
            const PMPoint c = InterfacePtr<IGeometry>(item, UseDefaultIID())->GetInnerBounds().GetCenter();
            // The rectangle is in the parent's coordinates and the box in inner ones. A width of
            // 100 at an x scale of 2 gives a half width of 25, an inner box 50 wide. The absolute
            // value keeps left before right when the x scale is negative.
            const PMReal halfWidth = r.Width() / std::fabs(m.GetXScale()) / 2;
            const PMReal halfHeight = r.Height() / m.GetYScale() / 2;
            SetInnerBox(item.GetDataBase(), item.GetUID(),
                        {c.x - halfWidth, c.y - halfHeight, c.x + halfWidth, c.y + halfHeight});
            // SetInnerBox may have replaced both the matrix and the bounds, so they are read again
            // and the values from before the call are not used.
            const PMMatrix moved = transform->GetInnerToParentMatrix();
            const PMPoint now =
                moved.Transform(InterfacePtr<IGeometry>(item, UseDefaultIID())->GetInnerBounds().GetCenter());
            const PMPoint wanted = r.GetCenter();
            // Applied after the item's matrix because the distance is in the parent's coordinates.
            // If the centre now lands on (30,40) and (50,40) is wanted, the item moves by (20,0).
            transform->SetInnerToParentMatrix(
                PMMatrix::Translation(wanted.x - now.x, wanted.y - now.y).After(moved));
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
    void SetOffset(const PMPoint& offset) override { fOffset = offset; }
    PMPoint GetOffset() const override { return fOffset; }

private:
    PMPoint fOffset;
};

// Moves each item by an offset on the pasteboard (taken into its parent's coordinates).
class TransformCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const PMPoint offset = InterfacePtr<ITransformCmdData>(this, UseDefaultIID())->GetOffset();
        const UIDList& items = GetItemList();
        // NaN or infinity in the offset would spoil the matrix for good, so the command refuses it
        // before any item has moved.
        if (!AllItemsAreNodes(items) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) {
            ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            const UID parent = ParentOf(item);
            // Stays at its default when the item has no parent, and the offset is then used as
            // given.
            PMMatrix toPasteboard;
            if (parent != kInvalidUID)
                toPasteboard = Linear(InnerToPasteboardMatrix(UIDRef(item.GetDataBase(), parent)));
            // The item's matrix leads into its parent's coordinates, so the offset must be
            // expressed there. Under a parent scaled by 2, an offset of 10 on the pasteboard
            // becomes 5. Only the linear part is inverted, as an offset has no position.
            const PMPoint d = toPasteboard.Inverse().Transform(offset);
            InterfacePtr<ITransform> transform(item, UseDefaultIID());
            transform->SetInnerToParentMatrix(
                PMMatrix::Translation(d.x, d.y).After(transform->GetInnerToParentMatrix()));
        }
    }
    std::string Describe() const override {
        const PMPoint offset = InterfacePtr<ITransformCmdData>(this, UseDefaultIID())->GetOffset();
        return "offset=(" + Format(offset.x) + "," + Format(offset.y) + ")";
    }
};

class CommandListData final : public CPMUnknown<ICommandListData> {
public:
    using CPMUnknown::CPMUnknown;
    void Append(ICommand* command) override {
        // A null command is dropped and leaves no gap, so the count covers only real entries.
        if (command)
            fCommands.emplace_back(InterfacePtr<ICommand>(command, UseDefaultIID()));
    }
    int32 GetCommandCount() const override { return static_cast<int32>(fCommands.size()); }
    // The pointer still belongs to the list; a caller that keeps it longer must take its own
    // reference. An index out of range gives null.
    ICommand* GetNthCommand(int32 index) const override {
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
            if (CmdUtils::ProcessCommand(list->GetNthCommand(i)) != kSuccess)
                return;
        }
    }
};

}  // namespace

void RegisterLayoutCommandClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kResizeCmdImpl, &MakeImplementation<ResizeCmd>},
        {kResizeCmdDataImpl, &MakeImplementation<ResizeCmdData>},
        {kSetBoundsCmdImpl, &MakeImplementation<SetBoundsCmd>},
        {kSetBoundsCmdDataImpl, &MakeImplementation<SetBoundsCmdData>},
        {kTransformCmdImpl, &MakeImplementation<TransformCmd>},
        {kTransformCmdDataImpl, &MakeImplementation<TransformCmdData>},
        {kCompoundCmdImpl, &MakeImplementation<CompoundCmd>},
        {kCommandListDataImpl, &MakeImplementation<CommandListData>},
    };
    const PMIID command{ICommand::kDefaultIID};
    // Each boss joins a command to its data interface, both under their default IIDs. The lookups
    // from `this` in Do, Describe and ResizeCmdData::Set depend on that pairing, so a command
    // registered without its data would have nothing to read.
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
    };
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
}

}  // namespace host

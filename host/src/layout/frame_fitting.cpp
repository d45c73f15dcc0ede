// Fitting content to frames: the frame-fitting utility, whose options are the frames' graphic
// attributes, and the command that fits content proportionally (11307).

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/graphic_attributes.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/picture_import.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

// The frame that holds an item's fitting options: the item when it has graphic attributes,
// else its parent.
UIDRef FittingFrameOf(const UIDRef& item) {
    // Only one step up is taken, and the parent is not tested for attributes. An item with neither
    // attributes nor a parent gives an invalid UID, which the callers have to handle.
    if (InterfacePtr<IGraphicAttributes>(item, UseDefaultIID()))
        return item;
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    return UIDRef(item.GetDataBase(), hierarchy ? hierarchy->GetParentUID() : kInvalidUID);
}

// The frame's value of a fitting class; 0 when it holds none.
int64 IntegerOf(const IGraphicAttributes* attributes, ClassID cls) {
    // QueryAttribute hands over a reference, and the InterfacePtr releases it on return.
    InterfacePtr<IGraphicAttribute> attribute(attributes->QueryAttribute(cls));
    return attribute ? attribute->GetInteger() : 0;
}

// A crop that was never set reads as 0, just as IntegerOf does for the whole-number options.
PMReal RealOf(const IGraphicAttributes* attributes, ClassID cls) {
    InterfacePtr<IGraphicAttribute> attribute(attributes->QueryAttribute(cls));
    return attribute ? attribute->GetReal() : 0;
}

// Keeps no options itself: they are seven graphic attributes on the frame, namely the reference
// point, four crops, the fitting kind and auto-fit. Reads go straight to the frame, while writes
// go through the apply-attributes command.
class FrameFittingUtils final : public CPMUnknown<IFrameFittingUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Answers for the first item only, whatever the rest of the list holds. Any output pointer may
    // be null, but crops needs room for four values when given. On kFalse the outputs are left as
    // they were.
    bool16 GetFittingOptions(const UIDList& items, int32* referencePoint, PMReal* crops, int32* fittingKind,
                             bool16* autoFit, int32) const override {
        // An empty list is turned into an invalid reference, so it ends in the same kFalse as a
        // frame without attributes.
        InterfacePtr<IGraphicAttributes> attributes(
            items.IsEmpty() ? kInvalidUIDRef : FittingFrameOf(items.GetRef(0)), UseDefaultIID());
        if (!attributes)
            return kFalse;
        if (referencePoint)
            *referencePoint = static_cast<int32>(IntegerOf(attributes.get(), kFittingReferencePointAttr));
        for (int32 i = 0; crops && i < 4; ++i)
            crops[i] = RealOf(attributes.get(), kFittingCropAttrs[i]);
        if (fittingKind)
            *fittingKind = static_cast<int32>(IntegerOf(attributes.get(), kFittingKindAttr));
        if (autoFit)
            *autoFit = IntegerOf(attributes.get(), kAutoFitAttr) != 0 ? kTrue : kFalse;
        return kTrue;
    }
    // Here crops must point to four values; unlike in the getter, it is read without a null test.
    // Nothing is written to the frames until the command is processed at the end.
    ErrorCode SetFittingOptions(const UIDList& items, int32 referencePoint, const PMReal* crops,
                                int32 fittingKind, bool16 autoFit, int32) const override {
        InterfacePtr<IGraphicAttributeUtils> utils(this, UseDefaultIID());
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyGraphicAttributesCmdBoss));
        if (!utils || !cmd)
            return kFailure;
        InterfacePtr<IGraphicAttributeListData> list(cmd.get(), UseDefaultIID());
        using Attribute = InterfacePtr<IGraphicAttribute>;
        // The array owns the attributes, so an early return below releases those already made.
        const Attribute made[] = {
            Attribute(utils->CreateIntegerAttribute(kFittingReferencePointAttr, referencePoint)),
            Attribute(utils->CreateRealAttribute(kFittingCropAttrs[0], crops[0])),
            Attribute(utils->CreateRealAttribute(kFittingCropAttrs[1], crops[1])),
            Attribute(utils->CreateRealAttribute(kFittingCropAttrs[2], crops[2])),
            Attribute(utils->CreateRealAttribute(kFittingCropAttrs[3], crops[3])),
            Attribute(utils->CreateIntegerAttribute(kFittingKindAttr, fittingKind)),
            Attribute(utils->CreateIntegerAttribute(kAutoFitAttr, autoFit ? 1 : 0)),
        };
        // A value outside its class's range comes back as null, for example reference point 9
        // where 0 to 8 is accepted. One such value fails the whole call before any frame changes.
        for (const Attribute& attribute : made) {
            if (!attribute)
                return kFailure;
            list->Append(attribute.get());
        }
        // Content items are replaced by their frames. An item without a frame puts an invalid UID
        // in the list, and the command then fails before it sets anything.
        UIDList frames(items.GetDataBase());
        for (int32 i = 0; i < items.Length(); ++i)
            frames.Append(FittingFrameOf(items.GetRef(i)).GetUID());
        cmd->SetItemList(frames);
        return CmdUtils::ProcessCommand(cmd.get());
    }
    int32 ApplyFittingOptions(const UIDList&, int32) const override { return 0; }
};

// The matrix that scales the content's bounds by one factor to fit the frame's and centres it.
bool FitProportionally(const PMRect& content, const PMRect& frame, PMMatrix& matrix) {
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(content.Width() > 0) || !(content.Height() > 0) || !(frame.Width() > 0) || !(frame.Height() > 0))
        return false;
    // The smaller ratio keeps the whole content inside. Content of 200 by 100 in a frame of 100 by
    // 100 has ratios 0.5 and 1, so it is scaled by 0.5 to 100 by 50.
    const PMReal scale = std::min(frame.Width() / content.Width(), frame.Height() / content.Height());
    const PMPoint from = content.GetCenter();
    const PMPoint to = frame.GetCenter();
    // The translation makes up for scaling about the origin. With scale 0.5, a content centre of
    // (100, 50) and a frame centre of (0, 0) it is (-50, -25), which takes the one centre onto the
    // other.
    matrix = PMMatrix(scale, 0, 0, scale, to.x - scale * from.x, to.y - scale * from.y);
    // A tiny content size can push the ratio to infinity. The matrix has been written by then, so
    // it may be used only when the result is true.
    return std::isfinite(scale);
}

// Fits each item into its parent. The matrices are all worked out before the first is set, so a
// single item that cannot be fitted leaves the whole list unchanged.
class FitContentPropCmd final : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& items = GetItemList();
        std::vector<PMMatrix> fits;
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IGeometry> content(items.GetRef(i), UseDefaultIID());
            InterfacePtr<IHierarchy> hierarchy(items.GetRef(i), UseDefaultIID());
            InterfacePtr<IGeometry> frame(
                items.GetDataBase(), hierarchy ? hierarchy->GetParentUID() : kInvalidUID, UseDefaultIID());
            PMMatrix fit;
            // Both bounds are inner ones. The frame's inner space is the content's parent space,
            // so the result serves directly as the inner-to-parent matrix.
            if (!content || !frame ||
                !FitProportionally(content->GetInnerBounds(), frame->GetInnerBounds(), fit)) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
            fits.push_back(fit);
        }
        // The new matrix replaces the old one outright, so an earlier rotation, skew or offset of
        // the content is lost.
        for (int32 i = 0; i < items.Length(); ++i)
            InterfacePtr<ITransform>(items.GetRef(i), UseDefaultIID())
                ->SetInnerToParentMatrix(fits[static_cast<std::size_t>(i)]);
    }
};

}  // namespace

void RegisterFrameFittingClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kFrameFittingUtilsImpl, &MakeImplementation<FrameFittingUtils>},
        {kFitContentPropCmdImpl, &MakeImplementation<FitContentPropCmd>},
    };
    static const ClassDescription kClasses[] = {
        {kFitContentPropCmdBoss, ClassID{}, {{PMIID{ICommand::kDefaultIID}, kFitContentPropCmdImpl}}},
    };
    // The utility joins the same boss as the graphic-attribute utility, which lets
    // SetFittingOptions query that one from itself.
    static const AddIn kAddIns[] = {
        {kUtilsBoss, {{PMIID{IFrameFittingUtils::kDefaultIID}, kFrameFittingUtilsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

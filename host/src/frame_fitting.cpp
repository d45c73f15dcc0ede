// Fitting content to frames: the frame-fitting utility (frames have no fitting options yet)
// and the command that fits content proportionally (11307).

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/picture_import.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"

namespace host {
namespace {

// Offers a fitting utility that reports no options and applies none, and a command that scales
// each item's content to fit inside its parent frame, centred and with its proportions kept. The
// command works out every matrix before it sets the first, so an item that cannot be fitted fails
// the whole command with no item moved. The registration function at the end ties both to their
// class and implementation ids.
class FrameFittingUtils final : public CPMUnknown<IFrameFittingUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 GetFittingOptions(const UIDList&, int32*, PMReal*, int32*, bool16*, int32) const override {
        return kFalse;
    }
    int32 ApplyFittingOptions(const UIDList&, int32) const override { return 0; }
};

// The matrix that scales the content's bounds by one factor to fit the frame's and centres it.
bool FitProportionally(const PMRect& content, const PMRect& frame, PMMatrix& matrix) {
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones.
    if (!(content.Width() > 0) || !(content.Height() > 0) || !(frame.Width() > 0) || !(frame.Height() > 0))
        return false;
    // The smaller ratio makes both sides fit: content 200 by 100 in a frame 100 by 100 gives
    // min(0.5, 1) = 0.5, so it becomes 100 by 50.
    const PMReal scale = std::min(frame.Width() / content.Width(), frame.Height() / content.Height());
    const PMPoint from = content.GetCenter();
    const PMPoint to = frame.GetCenter();
    // The offset brings the scaled centre onto the frame's: with centres (100, 50) and (50, 50)
    // and scale 0.5 it is (0, 25).
    matrix = PMMatrix(scale, 0, 0, scale, to.x - scale * from.x, to.y - scale * from.y);
    // Dividing by a minute content size can overflow to infinity; the caller then drops the
    // matrix.
    return std::isfinite(scale);
}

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
            // The frame is the item's parent in the hierarchy.
            InterfacePtr<IGeometry> frame(
                items.GetDataBase(), hierarchy ? hierarchy->GetParentUID() : kInvalidUID, UseDefaultIID());
            PMMatrix fit;
            if (!content || !frame ||
                !FitProportionally(content->GetInnerBounds(), frame->GetInnerBounds(), fit)) {
                ErrorUtils::PMSetGlobalErrorCode(kFailure);
                return;
            }
            fits.push_back(fit);
        }
        // The matrix replaces the old one instead of adding to it, and it comes from inner bounds,
        // so earlier scaling of the content does not build up.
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
    static const AddIn kAddIns[] = {
        {kUtilsBoss, {{PMIID{IFrameFittingUtils::kDefaultIID}, kFrameFittingUtilsImpl}}}};
    RegisterImplementations(kImplementations);
    RegisterClasses(kClasses);
    RegisterAddIns(kAddIns);
}

}  // namespace host

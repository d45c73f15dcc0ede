// Fitting pictures to their frames and sizing frames to their content in one dimension.

#include <algorithm>
#include <cmath>
#include <memory>

#include "docmodel/command_runner.h"
#include "docmodel/layout_settings.h"
#include "docmodel/page_item.h"
#include "host/cmd_utils.h"
#include "host/composed_text.h"
#include "host/error_utils.h"
#include "host/graphic_attributes.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/picture_import.h"
#include "host/text_commands.h"
#include "host/text_container.h"
#include "host/text_frame_options.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// Sizes closer than this count as equal, which spares the frame a change of bounds over rounding
// noise.
constexpr PMReal kTolerance = 1e-8;
constexpr PMReal kSmallestScale = 0.001;
constexpr PMReal kLargestScale = 10;
constexpr PMReal kSmallestContentSize = 0.25;
constexpr PMReal kSmallestTextHeight = 2;
// Marks an axis for which no scale could be computed; SetContentScale then keeps the axis at its
// current scale.
constexpr PMReal kUnsetScale = kUnsetDimension;

// The result is never 0, even for a zero or negative scale: -0.2 becomes 0.001 and 25 becomes 10.
// FitByDimension relies on this when it uses 0 for "no scale computed".
PMReal ClampScale(PMReal scale) { return std::clamp(scale, kSmallestScale, kLargestScale); }

PMRect ContentBounds(const UIDRef& content) {
    InterfacePtr<IImageContent> image(content, UseDefaultIID());
    return image ? image->GetContentBounds() : PMRect{};
}

// The frame's stroke as far as it reaches outside the frame's path: the weight, halved for a
// stroke on the path (alignment 0 or none), none for one inside it (2).
PMReal StrokeAllowance(const UIDRef& frame) {
    InterfacePtr<IGraphicAttributes> attributes(frame, UseDefaultIID());
    InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
    PMReal weight = 0;
    // A weight that can't be read counts as no stroke, whatever the failed call left in the
    // variable.
    if (!attributes || !utils || !utils->GetReal(attributes.get(), host::kStrokeWeightAttr, &weight))
        weight = 0;
    InterfacePtr<IGraphicAttribute> alignment(
        attributes ? attributes->QueryAttribute(host::kStrokeAlignmentAttr) : nullptr);
    // With a weight of 4, alignment 0 or a missing one gives 2, alignment 2 gives 0 and other
    // values give the full 4.
    const int64 value = alignment ? alignment->GetInteger() : 0;
    if (value == 0)
        return weight / 2;
    return value == 2 ? 0 : weight;
}

// The height of a text frame's laid-out text: from its first line's top to its last line's
// baseline, and the deepest descent of the last line's characters but one.
PMReal TextHeight(const UIDRef& story, int32 start, int32 span) {
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    InterfacePtr<ITextContainer> thread(model ? model->QueryTextContainer(start, 0, 0) : nullptr);
    InterfacePtr<IThreadLayout> layout(thread.get(), UseDefaultIID());
    PMReal height = 0;
    // Without a layout the height stays 0, and FitByDimension raises it to its smallest text
    // height.
    if (layout) {
        const PMRect element = layout->GetElementBounds(layout->GetElementOfIndex(start));
        height = element.bottom - element.top;
    }
    InterfacePtr<ILineStrand> lines(story, UseDefaultIID());
    InterfacePtr<ITextScanner> scanner(story, UseDefaultIID());
    ComposedLine line;
    // A last line of fewer than two characters has nothing left once its final character is left
    // out, so no descent is added.
    if (!lines || !scanner || !lines->GetLineAt(start + span - 1, &line) || line.count < 2)
        return height;
    PMReal deepest = 0;
    // The final character of the line is not measured: a line starting at 10 with 5 characters is
    // scanned from 10 to 13.
    const int32 end = line.start + line.count - 1;
    // Goes run by run rather than by character. When a run gives no metrics, the deepest descent
    // found so far is used.
    for (int32 index = line.start; index < end;) {
        int32 length = 0;
        PMReal ascent = 0, descent = 0;
        if (!scanner->GetRunMetrics(index, &length, &ascent, &descent))
            break;
        if (descent > deepest + kTolerance)
            deepest = descent;
        // A run reported with length 0 still moves the index on, otherwise the loop would not end.
        index += std::max(length, 1);
    }
    return height + deepest;
}

}  // namespace

// Without a picture the result is kInvalidUIDRef, which callers notice by its null database or by
// the interfaces they fail to get from it.
UIDRef ZqPageItem::GetContentRef() const {
    const ZqImageItem picture(*this);
    return picture.GetUID() != kInvalidUID ? picture.GetRef() : kInvalidUIDRef;
}

void ZqPageItem::SetContentScale(PMReal xScale, PMReal yScale) const {
    const UIDRef content = GetContentRef();
    InterfacePtr<IGeometry> geometry(content, UseDefaultIID());
    InterfacePtr<ITransform> transform(content, UseDefaultIID());
    if (!geometry || !transform)
        return;
    // The transform command takes its reference point in pasteboard coordinates, so the point of
    // the inner bounds is converted first.
    PMPoint reference = geometry->GetInnerBounds().GetPoint(0);
    TransformInnerPointToPasteboard(content, &reference);
    // The command sets both axes at once, so an axis to be left alone is given the scale it
    // already has.
    if (xScale == kUnsetScale)
        xScale = transform->GetItemScaleX();
    if (yScale == kUnsetScale)
        yScale = transform->GetItemScaleY();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kTransformItemsCmdBoss));
    if (!cmd)
        return;
    InterfacePtr<ITransformCmdData>(cmd.get(), UseDefaultIID())->SetScale(xScale, yScale, reference);
    cmd->SetItemList(UIDList(content));
    ZqRunCommand(cmd.get(), ZqOnFailure::kClearError);
}

namespace {

// The scales that make the picture fill the frame's size in each dimension, clamped; an axis
// whose picture size is 0 gets kUnsetScale. False without a picture.
bool ScalesToFrame(const ZqPageItem& frame, PMReal* x, PMReal* y) {
    const UIDRef content = frame.GetContentRef();
    InterfacePtr<ITransform> contentTransform(content, UseDefaultIID());
    InterfacePtr<IGeometry> frameGeometry(frame.GetRef(), UseDefaultIID());
    InterfacePtr<ITransform> frameTransform(frame.GetRef(), UseDefaultIID());
    if (!contentTransform || !frameGeometry || !frameTransform)
        return false;
    const PMRect box = frameGeometry->GetInnerBounds();
    // A flipped frame is as large as an unflipped one.
    const PMReal width = box.Width() * std::fabs(frameTransform->GetItemScaleX());
    const PMReal height = box.Height() * std::fabs(frameTransform->GetItemScaleY());
    PMReal targetWidth = width, targetHeight = height;
    const PMReal angle = contentTransform->GetInnerToParentMatrix().GetRotationAngle();
    // For a rotated picture the target is the frame's extent measured along the picture's own
    // axes. A 200 by 100 frame and a picture turned by 30 degrees give about 223.2 by 186.6. The
    // absolute values make the result the same for either direction of rotation.
    if (angle != 0) {
        const PMReal radians = angle * 3.141592653589793 / 180;
        const PMReal c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
        targetWidth = c * width + s * height;
        targetHeight = c * height + s * width;
    }
    // These bounds are the picture's size before scaling, so the quotients are complete scales and
    // not factors on top of the present one.
    const PMRect bounds = ContentBounds(content);
    // An empty dimension of the picture keeps its scale: no division by zero.
    *x = bounds.Width() != 0 ? ClampScale(targetWidth / bounds.Width()) : kUnsetScale;
    *y = bounds.Height() != 0 ? ClampScale(targetHeight / bounds.Height()) : kUnsetScale;
    return true;
}

// One scale for both axes, chosen by `pick` among those that could be computed.
template <class Pick>
void ScaleBothBy(const ZqPageItem& frame, Pick pick) {
    PMReal x = 0, y = 0;
    if (!ScalesToFrame(frame, &x, &y) || (x == kUnsetScale && y == kUnsetScale))
        return;
    // With x 0.5 and y 0.8, the smaller keeps the whole picture inside the frame and the larger
    // covers the frame. If only one axis has a scale, that one is taken without asking `pick`.
    const PMReal scale = x == kUnsetScale ? y : y == kUnsetScale ? x : pick(x, y);
    // An unset axis is passed on as unset, so the other axis's scale does not spill over to it.
    frame.SetContentScale(x == kUnsetScale ? kUnsetScale : scale, y == kUnsetScale ? kUnsetScale : scale);
}

}  // namespace

// Without `proportional` each axis gets its own scale, which may distort the picture. Neither way
// moves it to the middle; ApplyFitting does that afterwards.
void ZqPageItem::FitContentToFrame(bool proportional) const {
    if (proportional) {
        ScaleBothBy(*this, [](PMReal x, PMReal y) { return std::min(x, y); });
        return;
    }
    PMReal x = 0, y = 0;
    if (ScalesToFrame(*this, &x, &y))
        SetContentScale(x, y);
}

void ZqPageItem::FillFrameProportionally() const {
    ScaleBothBy(*this, [](PMReal x, PMReal y) { return std::max(x, y); });
}

void ZqPageItem::CenterContent() const {
    const UIDRef content = GetContentRef();
    // A null database is how GetContentRef reports that there is no picture.
    if (content.GetDataBase() == nullptr)
        return;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kCenterContentCmdBoss));
    if (!cmd)
        return;
    cmd->SetItemList(UIDList(content));
    ZqRunCommand(cmd.get(), ZqOnFailure::kClearError);
}

void ZqPageItem::ApplyFitting(FittingMode mode) const {
    switch (mode) {
    case kFitContentMode:
        FitContentToFrame(false);
        break;
    case kFitContentProportionallyMode:
        FitContentToFrame(true);
        break;
    case kFillFrameProportionallyMode:
        FillFrameProportionally();
        break;
    // Only centring is wanted here, so this mode goes straight on to the shared call below; an
    // unknown mode returns before it and changes nothing.
    case kCenterContentMode:
        break;
    default:
        return;
    }
    // Centring comes after scaling because a new scale changes the picture's extent and would put
    // it off centre again.
    CenterContent();
}

// Works in two stages: the new sizes are computed first, with 0 meaning "leave this dimension",
// then applied to the box in one SetBounds call. Returns 0 on success, -1 when there is no content
// to measure, -2 when text runs on past the frame or a size exceeds its limit, -3 for a
// combination that is not supported, and -5 when the frame or its bounds can't be read or set.
int32 ZqPageItem::FitByDimension(bool frameWidthFollows, bool contentFitsWidth, bool frameHeightFollows,
                                 bool contentFitsHeight, bool limitToCurrentSize, PMReal horizontalMargin,
                                 PMReal minimumWidth, PMReal verticalMargin, PMReal minimumHeight) const {
    InterfacePtr<IGraphicFrameData> frame(GetRef(), UseDefaultIID());
    PMReal bounds[4] = {0, 0, 0, 0};
    if (!frame || !GetFrameBounds(*this, bounds))
        return -5;
    PMRect box{bounds[0], bounds[1], bounds[2], bounds[3]};
    const PMReal width = box.Width(), height = box.Height();
    const PMReal widthLimit = limitToCurrentSize ? width : GetMaxHorizontalCoordinate();
    const PMReal heightLimit = limitToCurrentSize ? height : GetMaxVerticalCoordinate();
    const PMReal stroke = StrokeAllowance(GetRef());

    int32 status = 0;
    PMReal newWidth = 0, newHeight = 0;
    std::unique_ptr<CmdUtils::SequenceContext> sequence;
    // A frame with a text frame is sized by its text, others by their picture.
    const UID textFrameUID = frame->GetTextFrameUID();
    if (textFrameUID == kInvalidUID) {
        const UIDRef content = GetContentRef();
        InterfacePtr<ITransform> contentTransform(content, UseDefaultIID());
        // A frame that holds neither text nor graphics is no error: it keeps its size, but may
        // still be moved back onto the spread below.
        if (!frame->IsGraphicFrame()) {
            status = 0;
        } else if (contentFitsWidth && contentFitsHeight) {
            // One scale serves both axes, so the picture can't be made to fit width and height
            // independently.
            status = -3;
        } else if (!frame->HasContent() || !contentTransform) {
            status = -1;
        } else {
            const PMRect contentBounds = ContentBounds(content);
            // Margin and stroke count on both sides: margin 5 and stroke 1 take 12 from the width.
            const PMReal extraWidth = 2 * (horizontalMargin + stroke);
            const PMReal extraHeight = 2 * (verticalMargin + stroke);
            PMReal scale = 0;
            // A picture without width or height keeps its scale.
            if (contentFitsWidth && contentBounds.Width() != 0)
                scale = ClampScale((width - extraWidth) / contentBounds.Width());
            if (contentFitsHeight && contentBounds.Height() != 0)
                scale = ClampScale((height - extraHeight) / contentBounds.Height());
            // The scale is not applied to the picture yet, so the frame is sized from the coming
            // scale, or from the present one without its sign if none was computed. A 112 wide
            // frame with 12 extra and a 50 by 30 picture gives scale 2 and, if the height follows,
            // 60 + 12 = 72.
            if (frameWidthFollows) {
                const PMReal xScale = scale != 0 ? scale : std::fabs(contentTransform->GetItemScaleX());
                newWidth = std::max(contentBounds.Width() * xScale, kSmallestContentSize) + extraWidth;
            }
            if (frameHeightFollows) {
                const PMReal yScale = scale != 0 ? scale : std::fabs(contentTransform->GetItemScaleY());
                newHeight = std::max(contentBounds.Height() * yScale, kSmallestContentSize) + extraHeight;
            }
            // When the frame is to follow, the sequence is opened before scaling and lives until
            // the function returns, so it also spans the change of bounds at the end.
            if (scale != 0) {
                if (newWidth != 0 || newHeight != 0)
                    sequence = std::make_unique<CmdUtils::SequenceContext>();
                SetContentScale(scale, scale);
            }
        }
    } else {
        InterfacePtr<ITextFrameColumn> text(GetDataBase(), textFrameUID, UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> columns(GetDataBase(), textFrameUID, UseDefaultIID());
        // Tested before the check for empty text, so asking for both dimensions gives -3 even for
        // an empty frame.
        if (frameWidthFollows && frameHeightFollows) {
            status = -3;
        } else if (!text || text->TextSpan() < 1) {
            status = -1;
        } else if (frameWidthFollows || contentFitsWidth || contentFitsHeight) {
            status = -3;
        } else if (columns && columns->GetColumnCount() >= 2) {
            status = -3;
        } else if (frameHeightFollows) {
            const UIDRef story = text->GetTextModelRef();
            InterfacePtr<IFrameList> frames(story, UseDefaultIID());
            // Damaged frames are recomposed before the text range and line heights are read, since
            // those depend on the current composition.
            if (frames && frames->GetFirstDamagedFrameIndex() >= 0) {
                if (InterfacePtr<IFrameListComposer> composer(story, UseDefaultIID()); composer)
                    composer->RecomposeThruLastFrame();
            }
            InterfacePtr<ITextModel> model(story, UseDefaultIID());
            const int32 start = text->TextStart(), span = text->TextSpan();
            // The height is only meaningful if the text ends in this frame. With a thread span of
            // 100, start plus span must reach 99; at 98 the result is -2 and the height stays as
            // it is.
            if (!model || start + span < model->GetPrimaryStoryThreadSpan() - 1) {
                status = -2;
            } else {
                InterfacePtr<ITextInset> inset(GetDataBase(), textFrameUID, UseDefaultIID());
                const PMRect insets = inset ? inset->GetInset() : PMRect{};
                // Stroke 1, margin 3, text 40 and insets of 2 at top and bottom give 2 + 6 + 40 +
                // 4 = 52.
                newHeight = 2 * stroke + 2 * verticalMargin +
                            std::max(TextHeight(story, start, span), kSmallestTextHeight) + insets.top +
                            insets.bottom;
            }
        }
    }

    // A frame reaching before its spread's origin comes back onto it, keeping its size.
    bool changed = false;
    // A box from -10 to 90 becomes 0 to 100. This runs whatever the status, so a frame can move
    // even when its size could not be fitted.
    if (box.left < 0) {
        box = {0, box.top, box.right - box.left, box.bottom};
        changed = true;
    }
    if (box.top < 0) {
        box = {box.left, 0, box.right, box.bottom - box.top};
        changed = true;
    }
    if (newHeight != 0) {
        // The minimum is capped by the limit, so it can't cause -2 by itself: computed 50, limit
        // 80 and minimum 100 give 80. Only a computed size above the limit is refused, and then
        // this dimension stays unchanged.
        const PMReal wanted = std::max(newHeight, std::min(heightLimit, minimumHeight));
        if (wanted > heightLimit) {
            status = -2;
        } else if (std::fabs(wanted - height) >= kTolerance) {
            box.bottom = box.top + wanted;
            changed = true;
        }
    }
    // The width is judged separately from the height, so one can be applied while the other
    // reports -2.
    if (newWidth != 0) {
        const PMReal wanted = std::max(newWidth, std::min(widthLimit, minimumWidth));
        if (wanted > widthLimit) {
            status = -2;
        } else if (std::fabs(wanted - width) >= kTolerance) {
            box.right = box.left + wanted;
            changed = true;
        }
    }
    // Bounds are written only if something changed, and a failure here replaces the earlier
    // status.
    if (changed && !SetBounds(box, -1))
        status = -5;
    return status;
}

// The prototype badge as drawn: a picture on the top edge of each frame of the prototype story,
// near its left corner, the same size on screen at any zoom; a second picture while the
// prototype is locked. The frames carry the adornment (SetStoryBadge); whether it shows is the
// document's badge flag.

#include <cmath>
#include <memory>
#include <optional>

#include "corvel_classes.h"
#include "engine/corvel_utils.h"
#include "engine/prototype_lock.h"
#include "engine_impl_ids.h"
#include "foundation/corvel_ids.h"
#include "host/adornment_shapes.h"
#include "host/document.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/png_art.h"
#include "host/session.h"

namespace {

constexpr int16 kBadgePicture = 2500;
constexpr int16 kLockedBadgePicture = 2501;
constexpr int32 kBadgeDrawOrder = 0x1000;
constexpr PMReal kBadgePriority = -1100.0;
// Of the drawing flags (printing, screen, export), only a drawing for the screen shows the badge.
constexpr int32 kDrawPurposeMask = host::kDrawForPrint | host::kDrawForScreen | host::kDrawForExport;
// How far right of the frame's left edge the badge stands, on the device.
constexpr PMReal kBadgeOffset = 22;
// The least share of the frame's width the badge is drawn at on a port that scales art.
constexpr PMReal kLeastArtShare = 0.2;
constexpr PMReal kSlack = 1e-8;

// The two pictures, loaded on first need and kept until the plug-in unloads.
std::unique_ptr<PNGArt> gBadge;
std::unique_ptr<PNGArt> gLockedBadge;

// The picture, loaded if it is not yet; null when it cannot be.
const PNGArt* LoadedArt(std::unique_ptr<PNGArt>& holder, int16 resource) {
    if (!holder)
        holder = std::make_unique<PNGArt>();
    if (!holder->IsValid())
        holder->LoadPNGResource(kCorvelPluginID, resource, kFalse, kFalse, 1.0, 1.0);
    return holder->IsValid() ? holder.get() : nullptr;
}

// How much larger than their own size adornments are drawn on screen.
PMReal AdornmentScale() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IAdornmentScalePrefs> prefs(session ? session->GetWorkspace() : UIDRef(), UseDefaultIID());
    return prefs ? 0.5 * prefs->GetScale() + 1 : 1;
}

// Where the badge stands on a frame: the picture, and the matrix from the picture's points to
// the frame's inner coordinates.
struct BadgePlacement {
    const PNGArt* art = nullptr;
    PMRect frame;
    PMMatrix pictureToInner;
};

// The badge's place when the frame's inner coordinates are drawn through `innerToDevice`: its
// left edge kBadgeOffset device units right of the frame's left edge, reaching five eighths of
// the normal picture's height above the frame's top edge, at the picture's own size on the
// device (times the adornment scale).
std::optional<BadgePlacement> PlaceBadge(const UIDRef& frame, const PMMatrix& innerToDevice) {
    const PNGArt* normal = LoadedArt(gBadge, kBadgePicture);
    IDataBase* db = frame.GetDataBase();
    if (!normal || !db)
        return std::nullopt;
    BadgePlacement place{normal, {}, {}};
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    if (document && IsLockedPrototype(document.get())) {
        if (const PNGArt* locked = LoadedArt(gLockedBadge, kLockedBadgePicture))
            place.art = locked;
    }
    InterfacePtr<IGeometry> geometry(frame, UseDefaultIID());
    if (!geometry)
        return std::nullopt;
    place.frame = geometry->GetInnerBounds();
    const PMReal scale = AdornmentScale();
    const PMReal xs = std::abs(innerToDevice.GetXScale()) / scale;
    const PMReal ys = std::abs(innerToDevice.GetYScale()) / scale;
    // A matrix that flattens the frame, or a scale that is no size, leaves no place to draw.
    if (!(xs > kSlack && ys > kSlack && std::isfinite(xs) && std::isfinite(ys)))
        return std::nullopt;
    const int32 ty = normal->GetHeight() * -5 / 8;
    place.pictureToInner = PMMatrix::Translation(place.frame.left, place.frame.top)
                               .After(PMMatrix::Scale(1 / xs, 1 / ys))
                               .After(PMMatrix::Translation(kBadgeOffset, ty));
    return place;
}

class CorvelPrototypeFrameAdornmentShape final : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;

    int32 GetDrawOrderBits() const override { return kBadgeDrawOrder; }
    void DrawAdornment(const UIDRef& frame, const host::GraphicsData& graphics, int32 drawFlags) override;
    PMRect GetPaintedBounds(const UIDRef& frame, const PMMatrix& innerToView) const override;
    PMRect GetPrintedBounds(const UIDRef&, const PMRect& itemBounds) const override { return itemBounds; }
    void AddToContentInkBounds(const UIDRef&, PMRect*) const override {}
    PMReal GetPriority() const override { return kBadgePriority; }
    void Invalidate(const UIDRef& frame, const host::InvalidationData& data) override;
    int32 WillPrint(const UIDRef&) const override { return 0; }
    int32 WillDraw(const UIDRef&, int32) const override { return 0; }
    int32 HitTest(const UIDRef&, const PMPoint&) const override { return 0; }
};

void CorvelPrototypeFrameAdornmentShape::DrawAdornment(const UIDRef& frame,
                                                       const host::GraphicsData& graphics, int32 drawFlags) {
    IGraphicsPort* port = graphics.port;
    if ((drawFlags & kDrawPurposeMask) != host::kDrawForScreen || !port)
        return;
    InterfacePtr<IGeometry> frameObject(frame, UseDefaultIID());
    if (!frameObject || !IsDocumentBadgeShown(frameObject.get()))
        return;
    const PMMatrix innerToPasteboard = InnerToPasteboardMatrix(frame);
    const PMMatrix innerToDevice = graphics.transform.After(innerToPasteboard);
    const std::optional<BadgePlacement> place = PlaceBadge(frame, innerToDevice);
    if (!place)
        return;
    const PMReal xs = std::abs(innerToDevice.GetXScale());
    const PMReal width = place->art->GetWidth();
    const PMReal frameWidth = xs * (place->frame.right - place->frame.left);
    auto drawArt = [&] {
        port->GSave();
        port->ConcatMatrix(innerToPasteboard);
        port->ConcatMatrix(place->pictureToInner);
        place->art->Draw(port);
        port->GRestore();
    };
    InterfacePtr<IScaledArtPort> scaled(port, UseDefaultIID());
    if (!scaled) {
        // Drawn only where the frame is wider on the device than the badge and its offset.
        if (frameWidth - kSlack > width + kBadgeOffset)
            drawArt();
        return;
    }
    // The port is told how large the badge is beside the frame: its share of the frame's width,
    // never less than kLeastArtShare. A frame of no width leaves nothing to measure against.
    if (!(frameWidth > kSlack))
        return;
    const PMReal share = (width + kBadgeOffset) / frameWidth;
    scaled->BeginScaledArt({place->frame.left, place->frame.top},
                           share >= kLeastArtShare - kSlack ? share : kLeastArtShare);
    drawArt();
    scaled->EndScaledArt();
}

PMRect CorvelPrototypeFrameAdornmentShape::GetPaintedBounds(const UIDRef& frame,
                                                            const PMMatrix& innerToView) const {
    const std::optional<BadgePlacement> place = PlaceBadge(frame, innerToView);
    if (!place)
        return {};
    const PMRect picture{0, 0, static_cast<PMReal>(place->art->GetWidth()),
                         static_cast<PMReal>(place->art->GetHeight())};
    return innerToView.After(place->pictureToInner).TransformBounds(picture);
}

void CorvelPrototypeFrameAdornmentShape::Invalidate(const UIDRef& frame, const host::InvalidationData& data) {
    InterfacePtr<ITransform> transform(frame, UseDefaultIID());
    if (!data.target || !transform)
        return;
    const PMRect bounds =
        GetPaintedBounds(frame, data.parentToTarget.After(transform->GetInnerToParentMatrix()));
    if (bounds.right - bounds.left < kSlack || bounds.bottom - bounds.top < kSlack)
        return;
    data.target->InvalidateRect(bounds);
}

}  // namespace

void FreeBadgePictures() {
    gBadge.reset();
    gLockedBadge.reset();
}

std::span<const ImplementationInfo> PrototypeFrameAdornmentImplementations() {
    static const ImplementationInfo kImplementations[] = {
        {kCorvelPrototypeFrameAdornmentShapeImpl,
         &host::MakeImplementation<CorvelPrototypeFrameAdornmentShape>},
    };
    return kImplementations;
}

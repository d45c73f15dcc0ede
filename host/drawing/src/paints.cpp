/*
 * Turns swatches into RGB paint and works out from an item's graphic attributes how it is filled
 * and stroked. PaintOfItem looks up colour, tint and stroke weight and hands each colour to
 * SwatchPaint, whose result decides whether that part is painted at all. SwatchPaint writes its
 * output only on success, so after a failure the caller's Paint keeps what it held.
 */
#include "paints.h"

#include "host/graphic_attributes.h"
#include "host/swatches.h"
#include "host/utils_boss.h"

namespace host_drawing {
namespace {

// A tint mixes the colour with paper white.
double Tinted(double component, PMReal tint) { return 1 - (1 - component) * tint / 100; }

}  // namespace

bool SwatchPaint(IDataBase* db, UID swatch, PMReal tint, Paint* paint) {
    InterfacePtr<ISwatch> data(db, swatch, UseDefaultIID());
    if (!data || data->GetSpecial() == ISwatch::kNone)
        return false;
    const std::vector<double> c = data->GetColorComponents();
    Paint p;
    if (data->GetSpecial() == ISwatch::kRegistration) {
        p = {0, 0, 0};
    } else if (data->GetColorSpace() == ISwatch::kRGB && c.size() == 3) {
        p = {c[0], c[1], c[2]};
    } else if (data->GetColorSpace() == ISwatch::kCMYK && c.size() == 4) {
        // Black darkens each channel alike: cyan 0.5 with black 0.2 gives red 0.5 * 0.8 = 0.4.
        p = {(1 - c[0]) * (1 - c[3]), (1 - c[1]) * (1 - c[3]), (1 - c[2]) * (1 - c[3])};
    } else {
        return false;
    }
    // A tint below 0, or of 100 and more, leaves the full colour. At 40 percent a component of 0
    // becomes 1 - 1 * 40 / 100 = 0.6.
    if (tint >= 0 && tint < 100)
        p = {Tinted(p.red, tint), Tinted(p.green, tint), Tinted(p.blue, tint)};
    *paint = p;
    return true;
}

ItemPaint PaintOfItem(IDataBase* db, UID item) {
    ItemPaint paint;
    InterfacePtr<IGraphicAttributes> attributes(db, item, UseDefaultIID());
    InterfacePtr<IGraphicAttributeUtils> utils = UtilsBoss::QueryUtils<IGraphicAttributeUtils>();
    if (!attributes || !utils)
        return paint;
    int64 colour = 0;
    PMReal tint = -1;
    if (utils->GetInteger(attributes.get(), host::kFillColorAttr, &colour)) {
        if (!utils->GetReal(attributes.get(), host::kFillTintAttr, &tint))
            tint = -1;
        paint.filled = SwatchPaint(db, static_cast<UID>(colour), tint, &paint.fill);
    }
    if (utils->GetInteger(attributes.get(), host::kStrokeColorAttr, &colour)) {
        // The variable still holds the fill's tint here, so without the reset a stroke that has
        // none could take that over.
        if (!utils->GetReal(attributes.get(), host::kStrokeTintAttr, &tint))
            tint = -1;
        paint.stroked = SwatchPaint(db, static_cast<UID>(colour), tint, &paint.stroke);
        if (!utils->GetReal(attributes.get(), host::kStrokeWeightAttr, &paint.weight))
            paint.weight = 1;
        paint.stroked = paint.stroked && paint.weight > 0;
    }
    return paint;
}

}  // namespace host_drawing

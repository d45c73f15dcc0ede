/*
 * Turns a workbook colour and its tint into the value of a host colour tag. WorkbookBaseColour
 * first settles the red, green and blue, going to the palette for indexed colours.
 * ComposeWorkbookColour then applies the tint and expresses the result as components plus an
 * offset of 0 or below. AppendWorkbookColourValue writes that as a swatch name or as plain
 * numbers, and its answer has to be used together with the text it appended.
 */
#include "workbook_colours.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "docmodel/document.h"
#include "foundation/host_strings.h"
#include "host/swatches.h"
#include "host/utils_boss.h"
#include "host/workspace.h"

namespace {

// The standard's default indexed colours 8 to 63.
constexpr uint32 kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

constexpr uint32 kSystemBackground = 65;

ZqRGBColor FromHex(uint32 value) {
    return {static_cast<uint8>(value >> 16), static_cast<uint8>(value >> 8), static_cast<uint8>(value), 255};
}

// Rounded half away from zero and kept to 255 at most.
int32 Channel(float value) { return std::min<int32>(255, static_cast<int32>(std::lround(value * 255.0f))); }

// Half of one 255th: below this lightness Channel would round to 0 anyway, and below this
// saturation the colour is handled as a grey.
constexpr float kLightnessFloor = 0.0019607844f;

// The colour lightened by t (above 0) towards white, through its HSL lightness.
std::array<int32, 3> Lighten(int32 r, int32 g, int32 b, float t) {
    // Pure red with t 0.5: lightness 0.5, saturation 1 and hue 0 give lightness 0.75, so q is 1, p
    // is 0.5 and the answer is 255, 128, 128.
    const int32 high = std::max({r, g, b});
    const int32 low = std::min({r, g, b});
    const float sum = static_cast<float>(high + low) / 255.0f;
    const float lightness = sum * 0.5f;
    const float delta = static_cast<float>(high - low) / 255.0f;
    float saturation = 0;
    float hue = 0;
    // Equal channels would divide by zero here, so they keep saturation and hue at 0. Hue counts
    // sixths of the circle, from -1 to 5: around 0 for red, 2 for green and 4 for blue.
    if (delta != 0) {
        saturation = delta / (lightness < 0.5f ? sum : 2.0f - sum);
        if (high == r)
            hue = static_cast<float>(g - b) / 255.0f / delta;
        else if (high == g)
            hue = static_cast<float>(b - r) / 255.0f / delta + 2.0f;
        else
            hue = static_cast<float>(r - g) / 255.0f / delta + 4.0f;
    }
    const float lighter = t * (1.0f - lightness) + lightness;
    if (lighter < kLightnessFloor)
        return {0, 0, 0};
    if (saturation < kLightnessFloor) {
        const int32 grey = Channel(lighter);
        return {grey, grey, grey};
    }
    const float q =
        lighter < 0.5f ? lighter * (1.0f + saturation) : lighter + saturation - lighter * saturation;
    const float p = 2.0f * lighter - q;
    // The hue arrives shifted by 2 either way, so it lies between -3 and 7 and a single wrap by 6
    // is enough.
    auto channel = [&](float h) {
        if (h < 0)
            h += 6.0f;
        else if (h > 6.0f)
            h -= 6.0f;
        float value = p;
        if (h < 1.0f)
            value = p + (q - p) * h;
        else if (h < 3.0f)
            value = q;
        else if (h < 4.0f)
            value = p + (q - p) * (4.0f - h);
        return Channel(value);
    };
    return {channel(hue + 2.0f), channel(hue), channel(hue - 2.0f)};
}

void AppendNumber(std::string& out, double value, int32 precision) {
    PMString text;
    text.AsNumber(value, precision, kTrue, kTrue);
    out += text.GetUTF8String();
}

}  // namespace

ZqRGBColor WorkbookIndexedColour(uint32 index) {
    // Afterwards the index is at least 8, so the subtraction below cannot wrap: index 2 becomes 10
    // and reads entry 2, red.
    if (index < 8)
        index += 8;
    if (index < 64)
        return FromHex(kPalette[index - 8]);
    return index == kSystemBackground ? FromHex(0xFFFFFF) : FromHex(0x000000);
}

ZqRGBColor WorkbookBaseColour(const ZqWorkbookColor& colour, const ZqWorkbookTheme* theme) {
    // Any kind other than RGB or theme is looked up in the palette. The tint plays no part yet.
    switch (colour.kind) {
    case ZqWorkbookColor::kRGB:
        return {colour.rgb.red, colour.rgb.green, colour.rgb.blue, 255};
    case ZqWorkbookColor::kTheme:
        if (theme && colour.index < kZqThemeColorCount)
            return theme->scheme.colors[colour.index];
        return FromHex(0x000000);
    default:
        return WorkbookIndexedColour(colour.index);
    }
}

WorkbookTaggedColour ComposeWorkbookColour(const ZqRGBColor& base, float tint) {
    const int32 r = base.red;
    const int32 g = base.green;
    const int32 b = base.blue;
    const float t = tint;
    WorkbookTaggedColour colour;
    // Holds as it stands only for a tint of 0 or below; each branch for a positive tint resets it,
    // since lightening is worked into the colour itself.
    colour.offset = t;
    // One full ink with the shade left in the offset; cmyk stays at its default of true and the
    // other components at 0.
    auto cmyk = [&](std::size_t component, double offset) {
        colour.components[component] = 1;
        colour.offset = offset;
    };
    auto rgb = [&](std::size_t component, double offset) {
        colour.cmyk = false;
        colour.spot = true;
        colour.components[component] = 1;
        colour.offset = offset;
    };
    // Greys become a tint of black, where the tint is the missing light. Grey 128 with t -0.5 gets
    // offset -0.251, so 74.9% black. White without a tint, or a grey lightened to 255, has no ink
    // at all.
    if (r == g && g == b) {
        const int32 v = r;
        if (t > 0) {
            const int32 lighter = static_cast<int32>(std::lround(static_cast<float>(v) + (255.0f - v) * t));
            colour.offset = 0;
            if (lighter <= 254)
                cmyk(3, -static_cast<float>(lighter) / 255.0f);
        } else if (v <= 254) {
            cmyk(3, -(t + 1.0f) * static_cast<float>(v) / 255.0f);
        } else if (t < 0) {
            cmyk(3, -(t + 1.0f));
        } else {
            colour.offset = 0;
        }
    } else if (t == -1.0f) {
        cmyk(3, 0);
    } else if (t == 1.0f) {
        colour.offset = 0;
    } else if (t == 0 && r == 0 && g == b) {
        cmyk(0, b / 255.0f - 1.0f);
    } else if (t == 0 && g == 0 && b == r) {
        cmyk(1, b / 255.0f - 1.0f);
    } else if (t == 0 && b == 0 && r == g) {
        cmyk(2, g / 255.0f - 1.0f);
    } else if (t == 0 && g == 0 && b == 0) {
        rgb(0, r / 255.0f - 1.0f);
    } else if (t == 0 && r == 0 && b == 0) {
        rgb(1, g / 255.0f - 1.0f);
    } else if (t == 0 && r == 0 && g == 0) {
        rgb(2, b / 255.0f - 1.0f);
    } else {
        colour.cmyk = false;
        std::array<int32, 3> channels = {r, g, b};
        // A darkening tint leaves the channels alone and stays in the offset, to be multiplied in
        // when the colour is written.
        if (t > 0) {
            channels = Lighten(r, g, b, t);
            colour.offset = 0;
        }
        for (std::size_t i = 0; i < 3; ++i)
            colour.components[i] = static_cast<float>(channels[i]) / 255.0f;
    }
    return colour;
}

double AppendWorkbookColourValue(std::string& out, const WorkbookTaggedColour& colour, ZqDocument* document) {
    const int32 count = colour.ComponentCount();
    if (document) {
        InterfacePtr<IWorkspace> workspace(document->QueryWorkspace());
        InterfacePtr<ISwatchList> swatches(workspace.get(), UseDefaultIID());
        if (swatches) {
            // The search uses the components without the offset, so every grey with ink looks for
            // the same full black swatch.
            const std::vector<double> components(colour.components.begin(),
                                                 colour.components.begin() + count);
            const UID swatch =
                swatches->FindSwatchByColor(colour.cmyk ? ISwatch::kCMYK : ISwatch::kRGB, components);
            InterfacePtr<ISwatchUtils> utils = UtilsBoss::QueryUtils<ISwatchUtils>();
            if (swatch != kInvalidUID && utils) {
                out += utils->GetSwatchName(document->GetDataBase(), swatch).GetUTF8String();
                // A swatch name says nothing of the shade, so the caller gets it as a tint: offset
                // -0.251 answers 0.749.
                return colour.offset < 0 ? colour.offset + 1 : 1;
            }
        }
    }
    std::array<double, 4> components = colour.components;
    // No swatch was found, so the shade moves into the components and the answer is 1.
    if (colour.offset < 0) {
        if (!colour.cmyk) {
            for (std::size_t i = 0; i < 3; ++i)
                components[i] *= 1 + colour.offset;
        } else if (components[3] >= 1) {
            // A shade of black keeps its shade.
            components[3] = 1 + colour.offset;
        } else {
            // Darkens the other inks by adding black: with none yet, offset -0.498 gives 0.498.
            // Full black needs the branch above, as this sum would leave it at 1.
            components[3] -= (1 - components[3]) * colour.offset;
        }
    }
    out += colour.cmyk ? "COLOR:CMYK:" : "COLOR:RGB:";
    out += colour.spot ? "Spot:" : "Process:";
    for (int32 i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        AppendNumber(out, components[static_cast<std::size_t>(i)], 5);
    }
    return 1;
}

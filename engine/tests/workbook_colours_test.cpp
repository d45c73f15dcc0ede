// Workbook font colours as host tagged text writes them: the palette, theme slots, the colour
// cases with their tints, and swatches of the document.

#include <gtest/gtest.h>

#include "../workbook_cell_text/src/workbook_colours.h"
#include "docmodel/document.h"
#include "host/swatches.h"
#include "host/testing/document_builder.h"

namespace {

ZqRGBColor Rgb(uint8 r, uint8 g, uint8 b) { return {r, g, b, 255}; }

std::string Written(const ZqRGBColor& base, float tint, ZqDocument* document = nullptr,
                    double* shown = nullptr) {
    std::string out;
    const double tintShown = AppendWorkbookColourValue(out, ComposeWorkbookColour(base, tint), document);
    if (shown)
        *shown = tintShown;
    return out;
}

TEST(WorkbookColours, PaletteAndThemeSlots) {
    EXPECT_EQ(WorkbookIndexedColour(10), Rgb(255, 0, 0));
    EXPECT_EQ(WorkbookIndexedColour(8), Rgb(0, 0, 0));
    EXPECT_EQ(WorkbookIndexedColour(16), Rgb(0x80, 0, 0));
    EXPECT_EQ(WorkbookIndexedColour(2), Rgb(255, 0, 0));  // 0 to 7 as 8 to 15
    EXPECT_EQ(WorkbookIndexedColour(63), Rgb(0x33, 0x33, 0x33));
    EXPECT_EQ(WorkbookIndexedColour(64), Rgb(0, 0, 0));
    EXPECT_EQ(WorkbookIndexedColour(65), Rgb(255, 255, 255));
    EXPECT_EQ(WorkbookIndexedColour(1000), Rgb(0, 0, 0));

    ZqWorkbookColor theme;
    theme.kind = ZqWorkbookColor::kTheme;
    theme.index = 4;
    const ZqWorkbookTheme office;
    EXPECT_EQ(WorkbookBaseColour(theme, &office), Rgb(91, 155, 213));
    EXPECT_EQ(WorkbookBaseColour(theme, nullptr), Rgb(0, 0, 0));
    theme.index = 12;
    EXPECT_EQ(WorkbookBaseColour(theme, &office), Rgb(0, 0, 0));
    ZqWorkbookColor rgb;
    rgb.kind = ZqWorkbookColor::kRGB;
    rgb.rgb = {1, 2, 3, 0};
    EXPECT_EQ(WorkbookBaseColour(rgb, nullptr), Rgb(1, 2, 3));
}

TEST(WorkbookColours, ColoursWithoutASwatch) {
    struct Case {
        ZqRGBColor base;
        float tint;
        const char* expected;
    };
    const Case cases[] = {
        {Rgb(0, 0, 0), 0, "COLOR:CMYK:Process:0,0,0,1"},
        // A grey keeps its shade of black.
        {Rgb(128, 128, 128), 0, "COLOR:CMYK:Process:0,0,0,0.49804"},
        {Rgb(255, 255, 255), 0, "COLOR:CMYK:Process:0,0,0,0"},
        {Rgb(255, 255, 255), -0.5f, "COLOR:CMYK:Process:0,0,0,0.5"},
        {Rgb(100, 100, 100), 0.5f, "COLOR:CMYK:Process:0,0,0,0.30196"},
        {Rgb(250, 250, 250), 0.9f, "COLOR:CMYK:Process:0,0,0,0"},
        {Rgb(10, 20, 30), -1, "COLOR:CMYK:Process:0,0,0,1"},
        {Rgb(10, 20, 30), 1, "COLOR:CMYK:Process:0,0,0,0"},
        // Cyan, magenta and yellow darkened by black.
        {Rgb(0, 128, 128), 0, "COLOR:CMYK:Process:1,0,0,0.49804"},
        {Rgb(255, 0, 255), 0, "COLOR:CMYK:Process:0,1,0,0"},
        {Rgb(255, 255, 0), 0, "COLOR:CMYK:Process:0,0,1,0"},
        // Red, green and blue as spot colours, darkened in their components.
        {Rgb(255, 0, 0), 0, "COLOR:RGB:Spot:1,0,0"},
        {Rgb(0, 255, 0), 0, "COLOR:RGB:Spot:0,1,0"},
        {Rgb(0, 0, 128), 0, "COLOR:RGB:Spot:0,0,0.50196"},
        {Rgb(0x80, 0, 0), 0, "COLOR:RGB:Spot:0.50196,0,0"},
        // Other colours: lightened in HSL, or darkened in their components.
        {Rgb(255, 0, 0), 0.5f, "COLOR:RGB:Process:1,0.50196,0.50196"},
        {Rgb(0x33, 0x66, 0x99), 0, "COLOR:RGB:Process:0.2,0.4,0.6"},
        {Rgb(0x33, 0x66, 0x99), -0.25f, "COLOR:RGB:Process:0.15,0.3,0.45"},
        {Rgb(91, 155, 213), 0.8f, "COLOR:RGB:Process:0.87059,0.92157,0.96863"},
    };
    for (const Case& c : cases) {
        double shown = 0;
        EXPECT_EQ(Written(c.base, c.tint, nullptr, &shown), c.expected)
            << int(c.base.red) << "," << int(c.base.green) << "," << int(c.base.blue) << " " << c.tint;
        EXPECT_EQ(shown, 1);
    }
}

TEST(WorkbookColours, TheDocumentsSwatchOfTheColourIsNamed) {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    double shown = 0;
    // Grey 128 is Black at 49.8 per cent; black itself is Black at full strength.
    EXPECT_EQ(Written(Rgb(128, 128, 128), 0, document.get(), &shown), "Black");
    EXPECT_NEAR(shown, 1 - 128 / 255.0, 1e-6);
    EXPECT_EQ(Written(Rgb(0, 0, 0), 0, document.get(), &shown), "Black");
    EXPECT_EQ(shown, 1);
    // Cyan at half strength: the default cyan swatch, tinted.
    EXPECT_EQ(Written(Rgb(0, 128, 128), 0, document.get(), &shown), "C=100 M=0 Y=0 K=0");
    EXPECT_NEAR(shown, 128 / 255.0, 1e-6);
    // A colour without a swatch is written as itself.
    EXPECT_EQ(Written(Rgb(255, 0, 0), 0, document.get(), &shown), "COLOR:RGB:Spot:1,0,0");
    host::NewColorSwatch(builder.GetDataBase(), u"Signal", ISwatch::kRGB, {1, 0, 0});
    EXPECT_EQ(Written(Rgb(255, 0, 0), 0, document.get(), &shown), "Signal");
    EXPECT_EQ(shown, 1);
}

}  // namespace

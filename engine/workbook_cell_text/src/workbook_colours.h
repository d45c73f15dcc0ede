#pragma once
// Colours of workbook fonts as host tagged text writes them: the indexed palette, theme colours,
// and the process or spot colour (with a tint) that a colour and its tint make, found among the
// document's swatches when one matches.

#include <array>
#include <string>

#include "workbook/workbook_font.h"
#include "workbook/workbook_theme.h"

class ZqDocument;

// The palette colour of an index: 0 to 7 as 8 to 15; from 64 on, 65 white and the others black.
ZqRGBColor WorkbookIndexedColour(uint32 index);

// The red, green and blue a colour names: the palette's, its own, or the theme's slot (black
// without a theme or past the last slot).
ZqRGBColor WorkbookBaseColour(const ZqWorkbookColor& colour, const ZqWorkbookTheme* theme);

// A colour as the host takes it: process CMYK or RGB components from 0 to 1, and a tint offset
// (0 or below: the tint is 1 plus it).
struct WorkbookTaggedColour {
    bool cmyk = true;
    bool spot = false;
    std::array<double, 4> components{};
    double offset = 0;

    int32 ComponentCount() const { return cmyk ? 4 : 3; }
};

WorkbookTaggedColour ComposeWorkbookColour(const ZqRGBColor& base, float tint);

// Appends the colour for a "<cc:" tag: the name of the document's swatch of that colour, else
// the colour itself. Answers the tint the colour is to be shown in (1 for a colour written as
// itself, which carries its shade in its components).
double AppendWorkbookColourValue(std::string& out, const WorkbookTaggedColour& colour, ZqDocument* document);

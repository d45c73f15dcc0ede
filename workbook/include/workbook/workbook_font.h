#pragma once
// Fonts and colours as a workbook states them: the fonts of its styles and the run properties
// of its rich texts.

#include <optional>
#include <string>

#include "host/ids.h"

struct ZqRGBColor {
    uint8 red = 0;
    uint8 green = 0;
    uint8 blue = 0;
    uint8 alpha = 255;

    bool operator==(const ZqRGBColor&) const = default;
};

// A colour of one of three kinds. A colour element naming none of the kinds, and an automatic
// colour, read as indexed colour 0 (the automatic one with its flag set).
struct ZqWorkbookColor {
    enum Kind : uint8 { kIndexed, kTheme, kRGB };

    Kind kind = kIndexed;
    bool automatic = false;
    uint32 index = 0;  // the palette index (kIndexed) or the theme slot (kTheme)
    ZqRGBColor rgb;    // kRGB
    std::optional<double> tint;

    bool operator==(const ZqWorkbookColor&) const = default;
};

enum class ZqUnderline : uint8 { kNone, kSingle, kDouble, kSingleAccounting, kDoubleAccounting };

struct ZqWorkbookFont {
    std::optional<std::string> name;
    std::optional<double> size;  // in points
    bool bold = false;
    bool italic = false;
    bool superscript = false;
    bool subscript = false;
    bool strikeThrough = false;
    ZqUnderline underline = ZqUnderline::kNone;
    std::optional<ZqWorkbookColor> color;

    bool operator==(const ZqWorkbookFont&) const = default;
};

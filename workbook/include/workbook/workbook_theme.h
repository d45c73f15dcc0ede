#pragma once
// The colour scheme of a workbook's theme: twelve colours whose slots are the theme-colour
// indices of cell fonts.

#include <array>
#include <string>

#include "workbook/workbook_font.h"

// Slots: 0 lt1, 1 dk1, 2 lt2, 3 dk2, 4 to 9 accent1 to accent6, 10 hlink, 11 folHlink.
inline constexpr std::size_t kZqThemeColorCount = 12;

struct ZqWorkbookColorScheme {
    std::string name = "Office";
    // A slot the theme part leaves out keeps its colour here.
    std::array<ZqRGBColor, kZqThemeColorCount> colors = {{
        {255, 255, 255, 255},
        {0, 0, 0, 255},
        {231, 230, 230, 255},
        {68, 84, 106, 255},
        {91, 155, 213, 255},
        {237, 125, 49, 255},
        {165, 165, 165, 255},
        {255, 192, 0, 255},
        {68, 114, 196, 255},
        {112, 173, 71, 255},
        {5, 99, 193, 255},
        {149, 79, 114, 255},
    }};
};

struct ZqWorkbookTheme {
    std::string name = "Office Theme";
    ZqWorkbookColorScheme scheme;
};

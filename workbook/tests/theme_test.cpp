// The theme's colour scheme: slots filled in any order, defaults kept for what it leaves out,
// and a theme of another structure failing the whole workbook.

#include <gtest/gtest.h>

#include "crafted_package.h"

namespace {

using workbook_testing::MinimalWorkbookParts;
using workbook_testing::PackageParts;

const std::string kDrawing = "http://schemas.openxmlformats.org/drawingml/2006/main";

// A theme whose colour scheme holds `slots`; `before` comes before the scheme inside the theme
// elements.
std::string Theme(const std::string& slots, const std::string& themeName = R"( name="Custom")",
                  const std::string& schemeName = R"( name="Mine")", const std::string& before = "") {
    return R"(<?xml version="1.0"?>
<a:theme xmlns:a=")" +
           kDrawing + "\"" + themeName + "><a:themeElements>" + before + "<a:clrScheme" + schemeName + ">" +
           slots +
           R"(</a:clrScheme><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri"/></a:majorFont></a:fontScheme></a:themeElements><a:objectDefaults/></a:theme>)";
}

const std::string kStandardSlots =
    R"(<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>
<a:dk2><a:srgbClr val="112233"/></a:dk2><a:lt2><a:srgbClr val="445566"/></a:lt2><a:accent1><a:srgbClr val="0000aa"/></a:accent1>
<a:accent2><a:srgbClr val="0000AB"/></a:accent2><a:accent3><a:srgbClr val="0000AC"/></a:accent3><a:accent4><a:srgbClr val="0000AD"/></a:accent4>
<a:accent5><a:srgbClr val="0000AE"/></a:accent5><a:accent6><a:srgbClr val="0000AF"/></a:accent6><a:hlink><a:srgbClr val="0101FF"/></a:hlink>
<a:folHlink><a:srgbClr val="800080"/></a:folHlink>)";

PackageParts PartsWithTheme(const std::string& theme) {
    PackageParts parts = MinimalWorkbookParts();
    workbook_testing::AddTheme(parts, theme);
    return parts;
}

TEST(WorkbookTheme, SlotsTakeTheirColoursInAnyOrder) {
    const auto workbook = OpenParts(PartsWithTheme(Theme(kStandardSlots)));
    const ZqWorkbookTheme* theme = workbook->Theme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->name, "Custom");
    EXPECT_EQ(theme->scheme.name, "Mine");
    const ZqRGBColor expected[] = {
        {255, 255, 255, 255}, {0, 0, 0, 255},    {0x44, 0x55, 0x66, 255}, {0x11, 0x22, 0x33, 255},
        {0, 0, 0xAA, 255},    {0, 0, 0xAB, 255}, {0, 0, 0xAC, 255},       {0, 0, 0xAD, 255},
        {0, 0, 0xAE, 255},    {0, 0, 0xAF, 255}, {1, 1, 0xFF, 255},       {0x80, 0, 0x80, 255},
    };
    for (std::size_t slot = 0; slot < kZqThemeColorCount; ++slot)
        EXPECT_EQ(theme->scheme.colors[slot], expected[slot]) << slot;
}

TEST(WorkbookTheme, WhatTheThemeLeavesOutKeepsItsDefault) {
    const std::string slots =
        R"(<a:accent1><a:srgbClr val="010203"/></a:accent1><a:extLst><a:ext uri="x"><a:srgbClr val="FFFFFF"/></a:ext></a:extLst><a:accent1><a:srgbClr val="040506"/></a:accent1>)";
    const auto workbook = OpenParts(PartsWithTheme(Theme(slots, "", "")));
    const ZqWorkbookTheme* theme = workbook->Theme();
    ASSERT_NE(theme, nullptr);
    const ZqWorkbookTheme defaults;
    EXPECT_EQ(theme->name, "Office Theme");
    EXPECT_EQ(theme->scheme.name, "Office");
    EXPECT_EQ(theme->scheme.colors[4], (ZqRGBColor{4, 5, 6, 255}));
    EXPECT_EQ(theme->scheme.colors[10], (ZqRGBColor{5, 99, 193, 255}));
    EXPECT_EQ(theme->scheme.colors[0], defaults.scheme.colors[0]);
}

TEST(WorkbookTheme, AThemeOfAnotherStructureFailsTheWorkbook) {
    const std::string cases[] = {
        Theme(R"(<a:dk1><a:srgbClr val="000000"/></a:dk1>)"),
        Theme(R"(<a:lt2><a:sysClr val="window" lastClr="FFFFFF"/></a:lt2>)"),
        Theme(R"(<a:dk1><a:sysClr val="windowText"/></a:dk1>)"),
        Theme(R"(<a:dk2><a:srgbClr val="12345"/></a:dk2>)"),
        Theme(R"(<a:dk2><a:srgbClr val="GG0000"/></a:dk2>)"),
        Theme(R"(<a:dk2/>)"),
        Theme(R"(<a:dk2><a:srgbClr val="000000"><a:lumMod val="75000"/></a:srgbClr></a:dk2>)"),
        Theme(R"(<a:dk2><a:srgbClr val="000000"/><a:srgbClr val="000000"/></a:dk2>)"),
        Theme(R"(<a:dk2>text<a:srgbClr val="000000"/></a:dk2>)"),
        Theme(kStandardSlots, R"( name="x")", "", R"(<a:fontScheme name="first"/>)"),
        R"(<theme xmlns="urn:other"><themeElements/></theme>)",
        "<a:theme xmlns:a=\"" + kDrawing + "\"/>",
    };
    for (const std::string& theme : cases)
        EXPECT_THAT(ErrorOf([&] { OpenParts(PartsWithTheme(theme)); }), ::testing::HasSubstr("theme"))
            << theme;
}

TEST(WorkbookTheme, AWorkbookWithoutAThemeHasNone) {
    EXPECT_EQ(OpenParts(MinimalWorkbookParts())->Theme(), nullptr);
    PackageParts named = PartsWithTheme(Theme(kStandardSlots));
    named.erase("xl/theme/theme1.xml");
    EXPECT_EQ(OpenParts(named)->Theme(), nullptr);
}

}  // namespace

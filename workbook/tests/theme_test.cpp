// The theme's colour scheme: slots filled in any order, defaults kept for what it leaves out,
// and whatever cannot be read of a theme keeping the defaults.

#include <gtest/gtest.h>

#include "crafted_package.h"

namespace {

using workbook_testing::MinimalWorkbookParts;
using workbook_testing::PackageParts;

// The scheme is recognised by this namespace and not by the prefix: a root named theme in
// urn:other leaves the defaults in place.
const std::string kDrawing = "http://schemas.openxmlformats.org/drawingml/2006/main";

// A theme whose colour scheme holds `slots`; `before` comes before the scheme inside the theme
// elements.
std::string Theme(const std::string& slots, const std::string& themeName = R"( name="Custom")",
                  const std::string& schemeName = R"( name="Mine")", const std::string& before = "") {
    // themeName and schemeName are inserted as raw attribute text with a leading space, so passing
    // "" leaves the attribute out altogether. The font scheme and objectDefaults that follow make
    // the reader pass over elements that hold no slots.
    return R"(<?xml version="1.0"?>
<a:theme xmlns:a=")" +
           kDrawing + "\"" + themeName + "><a:themeElements>" + before + "<a:clrScheme" + schemeName + ">" +
           slots +
           R"(</a:clrScheme><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri"/></a:majorFont></a:fontScheme></a:themeElements><a:objectDefaults/></a:theme>)";
}

// In the order theme files use, dark before light. accent1 is in lower case to show that hex
// digits of either case are read.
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

// The theme's slots are numbered differently from the file: light comes before dark in both pairs,
// so lt1 is 0, dk1 is 1, lt2 is 2 and dk2 is 3. The accents follow as 4 to 9, then hlink as 10 and
// folHlink as 11. For the system colours, lastClr gives the value.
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
    // The loop runs to the constant and not to the length of the table, so `expected` needs an
    // entry for each slot.
    for (std::size_t slot = 0; slot < kZqThemeColorCount; ++slot)
        EXPECT_EQ(theme->scheme.colors[slot], expected[slot]) << slot;
}

TEST(WorkbookTheme, WhatTheThemeLeavesOutKeepsItsDefault) {
    const std::string slots =
        R"(<a:accent1><a:srgbClr val="010203"/></a:accent1><a:extLst><a:ext uri="x"><a:srgbClr val="FFFFFF"/></a:ext></a:extLst><a:accent1><a:srgbClr val="040506"/></a:accent1>)";
    // Both names are left out, so the theme's and the scheme's default names are expected.
    const auto workbook = OpenParts(PartsWithTheme(Theme(slots, "", "")));
    const ZqWorkbookTheme* theme = workbook->Theme();
    ASSERT_NE(theme, nullptr);
    const ZqWorkbookTheme defaults;
    EXPECT_EQ(theme->name, "Office Theme");
    EXPECT_EQ(theme->scheme.name, "Office");
    // accent1 is given twice and the later one counts, 040506. The colour inside extLst between
    // them belongs to no slot.
    EXPECT_EQ(theme->scheme.colors[4], (ZqRGBColor{4, 5, 6, 255}));
    // Written out as numbers, this pins the default of hlink itself; slot 0 is compared with a
    // default-constructed theme instead.
    EXPECT_EQ(theme->scheme.colors[10], (ZqRGBColor{5, 99, 193, 255}));
    EXPECT_EQ(theme->scheme.colors[0], defaults.scheme.colors[0]);
}

TEST(WorkbookTheme, AnySlotTakesAnRGBOrASystemColour) {
    // dk1, usually a system colour, is given as RGB here, and lt2 the other way round. The lumMod
    // child does not keep the colour around it from being read.
    const std::string slots =
        R"(<a:dk1><a:srgbClr val="102030"/></a:dk1><a:lt2><a:sysClr val="window" lastClr="A0B0C0"/></a:lt2>)"
        R"(<a:dk2><a:srgbClr val="000000"><a:lumMod val="75000"/></a:srgbClr></a:dk2>)";
    const auto workbook = OpenParts(PartsWithTheme(Theme(slots)));
    const ZqWorkbookTheme* theme = workbook->Theme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->scheme.colors[1], (ZqRGBColor{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(theme->scheme.colors[2], (ZqRGBColor{0xA0, 0xB0, 0xC0, 255}));
    EXPECT_EQ(theme->scheme.colors[3], (ZqRGBColor{0, 0, 0, 255}));
}

// Whatever cannot be read of a theme keeps the default colours; the workbook still opens.
TEST(WorkbookTheme, WhatCannotBeReadKeepsTheDefaults) {
    const ZqWorkbookTheme defaults;
    struct Case {
        std::string theme;
        std::size_t slot;  // the slot that keeps its default
    };
    // In the second prstClr case a readable colour comes after an unsupported one and is still not
    // used. Where accent1 is given twice, the unreadable second one brings the default back
    // instead of leaving FF0000. The last five cases fail as a whole, so any slot will do for
    // them.
    const Case cases[] = {
        {Theme(R"(<a:dk1><a:sysClr val="windowText"/></a:dk1>)"), 1},
        {Theme(R"(<a:dk2><a:srgbClr val="12345"/></a:dk2>)"), 3},
        {Theme(R"(<a:dk2><a:srgbClr val="GG0000"/></a:dk2>)"), 3},
        {Theme(R"(<a:dk2/>)"), 3},
        {Theme(R"(<a:accent1><a:schemeClr val="accent2"/></a:accent1>)"), 4},
        {Theme(R"(<a:accent1><a:prstClr val="red"/><a:srgbClr val="FF0000"/></a:accent1>)"), 4},
        {Theme(R"(<a:accent1><a:srgbClr val="FF0000"/></a:accent1><a:accent1><a:hslClr/></a:accent1>)"), 4},
        {Theme(R"(<a:hlink>text<a:srgbClr val="zz"/></a:hlink>)"), 10},
        {R"(<theme xmlns="urn:other"><themeElements/></theme>)", 0},
        {"<a:theme xmlns:a=\"" + kDrawing + "\"/>", 5},
        {"<a:theme xmlns:a=\"" + kDrawing + "\"><a:themeElements><a:clrScheme>", 6},
        {"<!DOCTYPE x [<!ENTITY e \"e\">]><x/>", 7},
        {"not XML at all", 8},
    };
    for (const Case& c : cases) {
        const auto workbook = OpenParts(PartsWithTheme(c.theme));
        const ZqWorkbookTheme* theme = workbook->Theme();
        // A theme part that is not even XML still yields a theme object; null is kept for a
        // workbook that has no theme part.
        ASSERT_NE(theme, nullptr) << c.theme;
        EXPECT_EQ(theme->scheme.colors[c.slot], defaults.scheme.colors[c.slot]) << c.theme;
    }
}

// Here a font scheme comes before the colour scheme, so the reader cannot count on the first child
// of themeElements. accent6 is slot 9.
TEST(WorkbookTheme, TheSchemeIsFoundAmongOtherThemeElements) {
    const auto workbook = OpenParts(PartsWithTheme(Theme(
        R"(<a:accent6><a:srgbClr val="ABCDEF"/></a:accent6>)", "", "", R"(<a:fontScheme name="first"/>)")));
    ASSERT_NE(workbook->Theme(), nullptr);
    EXPECT_EQ(workbook->Theme()->scheme.colors[9], (ZqRGBColor{0xAB, 0xCD, 0xEF, 255}));
}

TEST(WorkbookTheme, AWorkbookWithoutAThemeHasNone) {
    EXPECT_EQ(OpenParts(MinimalWorkbookParts())->Theme(), nullptr);
    // Only the part itself is taken away again; whatever else AddTheme put into the package stays,
    // and the workbook still has to open.
    PackageParts named = PartsWithTheme(Theme(kStandardSlots));
    named.erase("xl/theme/theme1.xml");
    EXPECT_EQ(OpenParts(named)->Theme(), nullptr);
}

}  // namespace

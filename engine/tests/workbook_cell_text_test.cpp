// Workbook cells as field text: each cell type in the three modes, the XPress Tags and host
// tagged-text writers over runs and fonts, cells that hold markup or zero characters, and font
// names with the characters that the tags themselves use.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

#include "docmodel/document.h"
#include "docmodel/story.h"
#include "foundation/host_strings.h"
#include "foundation/u16_string.h"
#include "foundation/zq_object.h"
#include "host/attributes.h"
#include "host/fonts.h"
#include "host/plug_in.h"
#include "host/swatches.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"
#include "host/workspace.h"
#include "workbook_cell_text/workbook_cell_text.h"
#include "workbook_testing/package_builder.h"

namespace {

using workbook_testing::PackageParts;

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Fonts 0 Calibri 11 (Normal), 1 bold red Helvetica 12, 2 Courier without a size, 3 bold without
// a name (as some writers make a bold font); styles 0 to 2 use the first three, style 3 adds a
// format ending in an alignment space, style 4 a date format, style 5 uses font 3.
const std::string kStyles = R"(<?xml version="1.0"?><styleSheet xmlns=")" + kMain +
                            R"x("><numFmts count="1"><numFmt numFmtId="164" formatCode="0.00_)"/></numFmts>
<fonts count="4"><font><sz val="11"/><name val="Calibri"/></font>
<font><b/><sz val="12"/><color rgb="FFFF0000"/><name val="Helvetica"/></font>
<font><name val="Courier"/></font><font><b/></font></fonts>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0"/></cellStyleXfs>
<cellXfs count="6"><xf fontId="0" numFmtId="0"/><xf fontId="1" numFmtId="0"/><xf fontId="2" numFmtId="0"/>
<xf fontId="0" numFmtId="164"/><xf fontId="0" numFmtId="14"/><xf fontId="3" numFmtId="0"/></cellXfs>
<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)x";

const std::string kSharedStrings = R"(<?xml version="1.0"?><sst xmlns=")" + kMain + R"(">
<si><t>first</t></si>
<si><r><rPr><b/><sz val="12"/><rFont val="Arial"/></rPr><t>bold</t></r><r><t xml:space="preserve"> plain</t></r></si>
<si><t></t></si>
<si><t>a &lt;b&gt; c_x0000_d</t></si>
<si><t xml:space="preserve">  spaced  </t></si></sst>)";

class CellTextTest : public ::testing::Test {
protected:
    // The cells of the sheet's first row in the mode.
    std::vector<std::string> Row(const std::string& cells, CellTextMode mode, ZqDocument* document = nullptr,
                                 const std::string& theme = "") {
        PackageParts parts = workbook_testing::MinimalWorkbookParts();
        parts["xl/styles.xml"] = kStyles;
        parts["xl/sharedStrings.xml"] = kSharedStrings;
        parts["xl/worksheets/sheet1.xml"] =
            workbook_testing::WorksheetXml("<row r=\"1\">" + cells + "</row>");
        if (!theme.empty())
            workbook_testing::AddTheme(parts, theme);
        const std::unique_ptr<ZqWorkbook> workbook = ZqWorkbook::OpenBytes(workbook_testing::ZipParts(parts));
        ZqWorksheetReader reader(*workbook, 0);
        std::vector<std::string> texts;
        if (reader.NextRow()) {
            for (const ZqWorkbookCell& cell : reader.Cells())
                texts.push_back(WorkbookCellToText(*workbook, reader, cell, mode, document));
        }
        return texts;
    }
    std::string One(const std::string& cell, CellTextMode mode, ZqDocument* document = nullptr) {
        const std::vector<std::string> texts = Row(cell, mode, document);
        return texts.empty() ? "<no cell>" : texts[0];
    }
};

TEST_F(CellTextTest, PlainTextOfEachCellType) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<c r="A1" t="b"><v>0</v></c>)", "FALSE"},
        {R"(<c r="A1" t="b"><v>1</v></c>)", "TRUE"},
        {R"(<c r="A1"><v>1234.5</v></c>)", "1234.5"},
        // The alignment space at the end of the format is trimmed.
        {R"(<c r="A1" s="3"><v>1.5</v></c>)", "1.50"},
        {R"(<c r="A1" s="4"><v>45000</v></c>)", "3/15/2023"},
        {R"(<c r="A1" t="d"><v>2023-03-15</v></c>)", "45000"},
        {R"(<c r="A1" t="d" s="4"><v>2023-03-15</v></c>)", "3/15/2023"},
        {R"(<c r="A1" t="s"><v>1</v></c>)", "bold plain"},
        {R"(<c r="A1" t="s"><v>4</v></c>)", "spaced"},
        {R"(<c r="A1" t="inlineStr"><is><t>inline</t></is></c>)", "inline"},
        {R"(<c r="A1" t="e"><v>#DIV/0!</v></c>)", "#DIV/0!"},
        {R"(<c r="A1" t="str"><f>A2</f><v>formula</v></c>)", "formula"},
        // Markup is copied; a zero character is dropped.
        {R"(<c r="A1" t="s"><v>3</v></c>)", "a <b> cd"},
    };
    for (const auto& [cell, expected] : cases)
        EXPECT_EQ(One(cell, kCellTextPlain), expected) << cell;
}

TEST_F(CellTextTest, XPressTagsOfCells) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(<c r="A1" t="s"><v>0</v></c>)", R"(<f"Calibri"><z11>first)"},
        {R"(<c r="A1" t="s"><v>1</v></c>)", R"(<f"Arial"><PB><z12>bold<f"Calibri"><P><z11> plain)"},
        {R"(<c r="A1" t="b" s="1"><v>1</v></c>)", R"(<f"Helvetica"><PB><z12>TRUE)"},
        // A cell font without a size takes the Normal style's.
        {R"(<c r="A1" s="2"><v>7</v></c>)", R"(<f"Courier"><z11>7)"},
        {R"(<c r="A1" s="3"><v>2</v></c>)", R"(<f"Calibri"><z11>2.00)"},
        {R"(<c r="A1" t="s"><v>3</v></c>)", R"(<f"Calibri"><z11>a <b> cd)"},
        // An empty string writes nothing at all.
        {R"(<c r="A1" t="s"><v>2</v></c>)", ""},
    };
    for (const auto& [cell, expected] : cases)
        EXPECT_EQ(One(cell, kCellTextXPressTags), expected) << cell;
}

TEST_F(CellTextTest, TaggedTextOfCells) {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    // A font the host lacks keeps its name with a style made from the flags; black is the
    // document's Black.
    EXPECT_EQ(One(R"(<c r="A1" t="b"><v>0</v></c>)", kCellTextTagged, document.get()),
              "<cf:Calibri><ct:Regular><cs:11><cc:Black>FALSE");
    // A font the host has: its family and the document's name of the bold face.
    EXPECT_EQ(One(R"(<c r="A1" s="1"><v>3</v></c>)", kCellTextTagged, document.get()),
              "<cf:Helvetica><ct:Bold><cs:12><cc:COLOR:RGB:Spot:1,0,0>3");
    // Without a document no face is composed for bold, and colours are written as they are.
    EXPECT_EQ(One(R"(<c r="A1" s="1"><v>3</v></c>)", kCellTextTagged),
              "<cf:Helvetica><cs:12><cc:COLOR:RGB:Spot:1,0,0>3");
    EXPECT_EQ(One(R"(<c r="A1" s="2"><v>3</v></c>)", kCellTextTagged),
              "<cf:Courier><ct:Regular><cs:11><cc:COLOR:CMYK:Process:0,0,0,1>3");
    // A bold font without a name or a size is bold in the Normal style's face and size, as the
    // cell shows it, in both tagged forms.
    EXPECT_EQ(One(R"(<c r="A1" s="5"><v>3</v></c>)", kCellTextTagged, document.get()),
              "<cf:Calibri><ct:Bold><cs:11><cc:Black>3");
    EXPECT_EQ(One(R"(<c r="A1" s="5"><v>3</v></c>)", kCellTextXPressTags), R"(<f"Calibri"><PB><z11>3)");
    EXPECT_EQ(One(R"(<c r="A1" t="s"><v>2</v></c>)", kCellTextTagged, document.get()), "");
    EXPECT_EQ(One(R"(<c r="A1" t="s"><v>3</v></c>)", kCellTextTagged, document.get()),
              "<cf:Calibri><ct:Regular><cs:11><cc:Black>a <b> cd");
}

TEST_F(CellTextTest, ThemeColouredFonts) {
    const std::string theme =
        R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:themeElements>
<a:clrScheme name="x"><a:accent1><a:srgbClr val="336699"/></a:accent1></a:clrScheme></a:themeElements></a:theme>)";
    const std::string cell =
        R"(<c r="A1" t="inlineStr"><is><r><rPr><color theme="4"/><rFont val="Courier"/></rPr><t>a</t></r>)"
        R"(<r><rPr><color theme="4" tint="-0.25"/><rFont val="Courier"/></rPr><t>b</t></r>)"
        R"(<r><rPr><color theme="12"/><rFont val="Courier"/></rPr><t>c</t></r></is></c>)";
    EXPECT_EQ(Row(cell, kCellTextTagged, nullptr, theme)[0],
              "<cf:Courier><ct:Regular><cc:COLOR:RGB:Process:0.2,0.4,0.6>a"
              "<cc:COLOR:RGB:Process:0.15,0.3,0.45>b<cc:COLOR:CMYK:Process:0,0,0,1>c");
    // Without a theme part, theme colours are black. The runs state no size: none is written.
    EXPECT_EQ(Row(cell, kCellTextTagged)[0],
              "<cf:Courier><ct:Regular><cc:COLOR:CMYK:Process:0,0,0,1>a<cc:COLOR:CMYK:Process:0,0,0,1>b"
              "<cc:COLOR:CMYK:Process:0,0,0,1>c");
}

// Runs built by hand, for font combinations no cell style states.
class RunWriters : public ::testing::Test {
protected:
    std::string fText;
    std::vector<ZqTextRun> fRuns;
    std::deque<ZqWorkbookFont> fFonts;

    void Add(const std::string& text, std::optional<ZqWorkbookFont> font) {
        const ZqWorkbookFont* own = nullptr;
        if (font) {
            fFonts.push_back(*font);
            own = &fFonts.back();
        }
        fRuns.push_back({static_cast<uint32>(fText.size()), static_cast<uint32>(text.size()), own});
        fText += text;
    }
    ZqRichTextView View() const { return {fText, fRuns}; }
};

ZqWorkbookFont Named(const char* name, bool bold = false) {
    ZqWorkbookFont font;
    font.name = name;
    font.bold = bold;
    return font;
}

TEST_F(RunWriters, XPressTagsChangeOnlyWhatChanges) {
    const ZqWorkbookFont cellFont = Named("Courier");
    Add("plain ", Named("Courier"));
    Add("bold ", Named("Courier", true));
    ZqWorkbookFont both = Named("Courier");
    both.superscript = both.subscript = true;
    both.underline = ZqUnderline::kDouble;
    both.strikeThrough = true;
    both.italic = true;
    Add("x", both);
    Add("y", std::nullopt);
    EXPECT_EQ(RichTextToXPressTags(cellFont, View()), R"(<f"Courier"><z0>plain <PB>bold <PIU/->x<P>y)");
}

TEST_F(RunWriters, TaggedTextFontsStylesAndPositions) {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    ZqWorkbookFont cellFont;
    cellFont.size = 10.5;
    Add("a", Named("Helvetica"));
    Add("b", Named("Helvetica", true));
    ZqWorkbookFont marked = Named("Helvetica", true);
    marked.superscript = marked.subscript = true;
    marked.underline = ZqUnderline::kSingle;
    Add("c", marked);
    ZqWorkbookFont plainAgain = Named("Helvetica", true);
    plainAgain.size = 8;
    Add("d", plainAgain);
    // No name anywhere: no font tags, and its styles count as unchanged.
    ZqWorkbookFont nameless;
    nameless.italic = true;
    nameless.strikeThrough = true;
    Add("e", nameless);
    EXPECT_EQ(
        RichTextToTaggedText(cellFont, View(), nullptr, document.get()),
        "<cf:Helvetica><ct:Regular><cc:Black>a<ct:Bold>b<cu:1><cp:Subscript>c<cu:0><cp:Normal><cs:8>d<cs:>e");
}

TEST_F(RunWriters, TintTagsFollowTheColour) {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    auto grey = [](uint8 value) {
        ZqWorkbookFont font;
        ZqWorkbookColor colour;
        colour.kind = ZqWorkbookColor::kRGB;
        colour.rgb = {value, value, value, 255};
        font.color = colour;
        return font;
    };
    Add("a", grey(128));
    Add("b", grey(128));
    Add("c", grey(0));
    EXPECT_EQ(RichTextToTaggedText(ZqWorkbookFont{}, View(), nullptr, document.get()),
              "<cc:Black><cct:49.8>ab<cc:Black><cct:>c");
}

// Font names from the workbook holding what the tags use themselves: each name reaches the reader
// whole, and the cell's text stays text.
struct AwkwardName {
    const char* name;
    const char* xpressTags;  // the XPress Tags of a cell "x y" in that font
    const char* taggedFont;  // the value of the host tagged text's font tag
};
const AwkwardName kAwkwardNames[] = {
    {R"(Quote"Sans)", R"(<f"Quote\"Sans"><z0>x y)", R"(Quote"Sans)"},
    {"Less<Sans", R"(<f"Less<Sans"><z0>x y)", R"(Less\<Sans)"},
    {"More>Sans", R"(<f"More>Sans"><z0>x y)", R"(More\>Sans)"},
    {R"(Back\Sans)", R"(<f"Back\\Sans"><z0>x y)", R"(Back\\Sans)"},
    {R"(Tail\)", R"(<f"Tail\\"><z0>x y)", R"(Tail\\)"},
    {"Colon:Sans", R"(<f"Colon:Sans"><z0>x y)", "Colon:Sans"},
    {"\u201CCurly\u201D", "<f\"\\\u201CCurly\\\u201D\"><z0>x y", "\u201CCurly\u201D"},
    {R"(<a:"b">\)", R"(<f"<a:\"b\">\\"><z0>x y)", R"(\<a:"b"\>\\)"},
};

TEST_F(RunWriters, XPressTagsEscapeTheFontName) {
    for (const AwkwardName& c : kAwkwardNames) {
        fText.clear();
        fRuns.clear();
        Add("x y", Named(c.name));
        EXPECT_EQ(RichTextToXPressTags(ZqWorkbookFont{}, View()), c.xpressTags) << c.name;
    }
    // A control character cannot stand in the font tag's parameter: it is left out.
    fText.clear();
    fRuns.clear();
    Add("x", Named("Line\rEnd\t"));
    EXPECT_EQ(RichTextToXPressTags(ZqWorkbookFont{}, View()), R"(<f"LineEnd"><z0>x)");
}

// The host tagged text read back as the import reads a field: the document model's tagged-text
// reader and the host's tagged-text import, inserting it into a story.
class TaggedTextReadBack : public RunWriters {
protected:
    TaggedTextReadBack() { EXPECT_TRUE(GetPlugIn()->Load(nullptr)); }
    ~TaggedTextReadBack() override { GetPlugIn()->Unload(); }

    // Inserts the tagged text into a new story; the story's text without its closing paragraph end.
    std::u16string Insert(const std::string& tagged) {
        const U16String units = U16FromUTF8(tagged.data(), static_cast<int32>(tagged.size()));
        const UID uid = builder.AddStory(u"");
        story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), uid));
        EXPECT_EQ(story->InsertTaggedText(units.data(), static_cast<int32>(units.size()), 0), 0) << tagged;
        InterfacePtr<ITextModel> model(builder.GetDataBase(), uid, UseDefaultIID());
        const std::u16string text = model->GetText(0, model->TotalLength());
        return text.substr(0, text.size() - 1);
    }
    // The font family and style in force after the inserted text, as UTF-8.
    std::string Family() const { return Pending(host::kTextAttrFontUIDBoss); }
    std::string Style() const { return Pending(host::kTextAttrFontStyleBoss); }

    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    ZqCounted<ZqStory> story;

private:
    std::string Pending(ClassID cls) const {
        U16String value;
        const bool set = cls == host::kTextAttrFontUIDBoss
                             ? story->Character().GetFontFamilyName(cls, &value)
                             : story->Character().GetStringAttribute(cls, &value);
        std::string out;
        if (set)
            AppendUTF16AsUTF8(out, value.data(), static_cast<int32>(value.size()));
        return set ? out : "(none)";
    }
};

TEST_F(TaggedTextReadBack, FontNamesArriveWholeAndTheTextStaysText) {
    for (const AwkwardName& c : kAwkwardNames) {
        SCOPED_TRACE(c.name);
        fText.clear();
        fRuns.clear();
        Add("x y", Named(c.name));
        const std::string tagged = RichTextToTaggedText(ZqWorkbookFont{}, View(), nullptr, document.get());
        EXPECT_EQ(tagged, std::string("<cf:") + c.taggedFont + "><ct:Regular><cc:Black>x y");
        EXPECT_EQ(Insert(tagged), u"x y");
        EXPECT_EQ(Family(), c.name);
        EXPECT_EQ(Style(), "Regular");
    }
}

TEST_F(TaggedTextReadBack, ASwatchNameIsEscapedToo) {
    IDataBase* db = builder.GetDataBase();
    const UID swatch = host::NewSwatch(db, u"Red <1> \\ x");
    InterfacePtr<ISwatch>(db, swatch, UseDefaultIID())->SetColor(ISwatch::kRGB, {1, 0, 0});
    InterfacePtr<IWorkspace> workspace(document->QueryWorkspace());
    InterfacePtr<ISwatchList>(workspace.get(), UseDefaultIID())->AddSwatch(swatch);
    ZqWorkbookFont red = Named("Courier");
    ZqWorkbookColor colour;
    colour.kind = ZqWorkbookColor::kRGB;
    colour.rgb = {255, 0, 0, 255};
    red.color = colour;
    Add("x", red);
    const std::string tagged = RichTextToTaggedText(ZqWorkbookFont{}, View(), nullptr, document.get());
    EXPECT_EQ(tagged, R"(<cf:Courier><ct:Regular><cc:Red \<1\> \\ x>x)");
    EXPECT_EQ(Insert(tagged), u"x");
    UID applied = kInvalidUID;
    EXPECT_TRUE(story->Character().GetUIDAttribute(host::kTextAttrColorBoss, &applied));
    EXPECT_EQ(applied, swatch);
}

}  // namespace

// Paragraph formats in composition: alignment, indents, space before and after, and tab stops
// decide where lines break and where their characters stand. 12 pt text throughout: 6 pt a
// character, 14.4 pt a line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/attributes.h"
#include "host/composed_lines.h"
#include "host/composed_text.h"
#include "host/document_file.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/tab_stops.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"

namespace {

using host::testing::DocumentBuilder;

// A paragraph format to apply: only the fields a case sets.
struct Format {
    int32 alignment = -1;
    PMReal leftIndent = 0, firstLineIndent = 0, rightIndent = 0, spaceBefore = 0, spaceAfter = 0;
    std::vector<TabStop> tabs = {};
};

TabStop Stop(double position, int32 alignment, std::u16string leader = u"", UTF16TextChar alignChar = u'.') {
    TabStop stop;
    stop.position = position;
    stop.alignment = alignment;
    stop.alignChar = alignChar;
    stop.leader = std::move(leader);
    return stop;
}

template <class Value>
void Add(AttributeBossList* list, ClassID cls, const typename Value::ValueType& value) {
    InterfacePtr<Value> attribute(static_cast<Value*>(CreateObject(cls, PMIID{Value::kDefaultIID})));
    attribute->Set(value);
    list->ApplyAttribute(attribute.get());
}

void ApplyFormat(IDataBase* db, UID story, int32 start, int32 length, const Format& format) {
    AttributeBossList list;
    if (format.alignment >= 0)
        Add<ITextAttrAlign>(&list, host::kTextAttrAlignmentBoss, format.alignment);
    Add<ITextAttrRealNumber>(&list, host::kTextAttrIndentLeftBoss, format.leftIndent);
    Add<ITextAttrRealNumber>(&list, host::kTextAttrIndentFirstLineBoss, format.firstLineIndent);
    Add<ITextAttrRealNumber>(&list, host::kTextAttrIndentRightBoss, format.rightIndent);
    Add<ITextAttrRealNumber>(&list, host::kTextAttrSpaceBeforeBoss, format.spaceBefore);
    Add<ITextAttrRealNumber>(&list, host::kTextAttrSpaceAfterBoss, format.spaceAfter);
    if (!format.tabs.empty()) {
        TabStopTable table;
        for (const TabStop& stop : format.tabs)
            table.Insert(stop);
        Add<ITextAttrTabs>(&list, host::kTextAttrTabsBoss, table);
    }
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(
                                       host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})))
        ->ApplyOverrides(start, length, list);
}

// A story in one frame `width` wide at the spread's top left, its paragraphs formatted.
struct FormattedStory {
    FormattedStory(std::u16string_view text, PMReal width, PMReal height = 200) {
        story = doc.AddStory(text);
        frame = doc.AddTextFrame(story, {0, 0, width, height});
    }

    // The characters of each line, x from the column's left.
    std::vector<host::PlacedLine> Lines() const {
        const UID column = doc.GetFirstColumn(frame);
        const PMRect area = InterfacePtr<IGeometry>(db, column, UseDefaultIID())->GetInnerBounds();
        std::vector<host::PlacedLine> lines = host::GetPlacedLines(UIDRef(db, story), column);
        for (host::PlacedLine& line : lines) {
            line.top -= area.top;
            for (host::PlacedCharacter& c : line.characters)
                c.x -= area.left;
        }
        return lines;
    }
    // The placed character at the story's index.
    host::PlacedCharacter At(int32 index) const {
        for (const host::PlacedLine& line : Lines()) {
            for (const host::PlacedCharacter& c : line.characters) {
                if (c.index == index)
                    return c;
            }
        }
        ADD_FAILURE() << "no line shows index " << index;
        return {};
    }
    std::vector<int32> LineStarts() const {
        std::vector<int32> starts;
        for (const host::PlacedLine& line : Lines())
            starts.push_back(line.start);
        return starts;
    }

    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    UID story = kInvalidUID;
    UID frame = kInvalidUID;
};

TEST(ParagraphComposition, AlignsAndJustifiesEachLine) {
    // 10 characters a line: "aa bb cc " and "dddd"; the first line has 12 pt to spare over two
    // word spaces, the last 36 pt.
    struct Case {
        int32 alignment;
        PMReal b, c, d;  // the x of "bb", "cc" and "dddd"
    };
    const Case cases[] = {
        {0, 18, 36, 0},   // left
        {1, 24, 42, 18},  // centred
        {2, 30, 48, 36},  // right
        {3, 24, 48, 0},   // justified, the last line left
        {4, 24, 48, 18},  // justified, the last line centred
        {5, 24, 48, 36},  // justified, the last line right
        {6, 24, 48, 0},   // justified, all lines: the last has no word space to widen
        {7, 18, 36, 0},   // towards the spine: left on a single page
        {8, 30, 48, 36},  // away from the spine: right on a single page
        {9, 18, 36, 0},   // a value without a meaning of its own: left
    };
    for (const Case& c : cases) {
        FormattedStory story(u"aa bb cc dddd", 60);
        ApplyFormat(story.db, story.story, 0, 14, {.alignment = c.alignment});
        EXPECT_EQ(story.LineStarts(), (std::vector<int32>{0, 9})) << c.alignment;
        EXPECT_DOUBLE_EQ(story.At(3).x, c.b) << c.alignment;
        EXPECT_DOUBLE_EQ(story.At(6).x, c.c) << c.alignment;
        EXPECT_DOUBLE_EQ(story.At(9).x, c.d) << c.alignment;
    }
}

TEST(ParagraphComposition, JustifiesOnlyTheWordSpacesAfterTheLastTab) {
    FormattedStory story(u"a b\tc d eeee ff", 90);  // "a b\tc d eeee " then "ff"
    ApplyFormat(story.db, story.story, 0, 16, {.alignment = 6});
    ASSERT_EQ(story.LineStarts(), (std::vector<int32>{0, 13}));
    EXPECT_DOUBLE_EQ(story.At(2).x, 12);  // before the tab, as set
    EXPECT_DOUBLE_EQ(story.At(4).x, 36);  // the tab's stop
    // "c d eeee" ends at 84: 6 pt over two spaces.
    EXPECT_DOUBLE_EQ(story.At(6).x, 51);
    EXPECT_DOUBLE_EQ(story.At(8).x, 66);
}

TEST(ParagraphComposition, IndentsNarrowTheMeasure) {
    // 12 characters in 72 pt; "aaaa bbbb cccc dddd".
    struct Case {
        PMReal left, first, right;
        std::vector<int32> starts;
        std::vector<PMReal> lefts;  // the x of each line's first character
    };
    const Case cases[] = {
        {0, 0, 0, {0, 10}, {0, 0}},
        {12, 0, 12, {0, 5, 10, 15}, {12, 12, 12, 12}},       // 48 pt: a word a line
        {12, 12, 0, {0, 5, 15}, {24, 12, 12}},               // the first line indented further
        {24, -24, 0, {0, 10, 15}, {0, 24, 24}},              // hanging: the first line at 0
        {0, 0, 66, {0, 1, 2, 3, 5, 6}, {0, 0, 0, 0, 0, 0}},  // 6 pt: a character a line, spaces hang
    };
    for (const Case& c : cases) {
        FormattedStory story(u"aaaa bbbb cccc dddd", 72);
        ApplyFormat(story.db, story.story, 0, 20,
                    {.leftIndent = c.left, .firstLineIndent = c.first, .rightIndent = c.right});
        const std::vector<host::PlacedLine> lines = story.Lines();
        std::vector<int32> starts;
        std::vector<PMReal> lefts;
        for (std::size_t k = 0; k < lines.size() && k < c.starts.size(); ++k) {
            starts.push_back(lines[k].start);
            lefts.push_back(lines[k].characters.front().x);
        }
        EXPECT_EQ(starts, c.starts) << c.left << " " << c.first << " " << c.right;
        EXPECT_EQ(lefts, c.lefts) << c.left << " " << c.first << " " << c.right;
    }
}

TEST(ParagraphComposition, SpaceBeforeAndAfterSeparateParagraphsButNotAtAColumnTop) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"one\rtwo\rthree");
    doc.AddTextFrame(story, {0, 0, 60, 40});
    doc.AddTextFrame(story, {0, 100, 60, 140});
    ApplyFormat(db, story, 0, 4, {.spaceBefore = 10, .spaceAfter = 4});  // at the top: no space
    ApplyFormat(db, story, 4, 4, {.spaceBefore = 6});
    ApplyFormat(db, story, 8, 6, {.spaceBefore = 20});  // too low for the first frame
    InterfacePtr<ILineStrand> lines(db, story, UseDefaultIID());
    struct Expected {
        int32 index;
        int32 column;
        PMReal top;
    };
    for (const Expected& e : {Expected{0, 0, 0}, Expected{4, 0, 14.4 + 4 + 6}, Expected{8, 1, 0}}) {
        ComposedLine line;
        ASSERT_TRUE(lines->GetLineAt(e.index, &line)) << e.index;
        InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
        const PMRect area = InterfacePtr<IGeometry>(db, frames->GetNthFrameUID(line.column), UseDefaultIID())
                                ->GetInnerBounds();
        EXPECT_EQ(line.column, e.column) << e.index;
        EXPECT_NEAR(line.top - area.top, e.top, 1e-9) << e.index;
        EXPECT_NEAR(line.baseline - line.top, 9.6, 1e-9) << e.index;
    }
}

TEST(ParagraphComposition, TabsGoToTheirStops) {
    // A frame 120 pt wide; the x of the character at `index` and the tab's leader.
    struct Case {
        const char* name;
        std::u16string text;
        Format format;
        int32 index;
        PMReal x;
        std::u16string leader = u"";
    };
    const Case cases[] = {
        {"default stop", u"a\tb", {}, 2, 36},
        {"default stops count from the left indent", u"a\tb", {.leftIndent = 10}, 2, 46},
        {"left stop", u"a\tb", {.tabs = {Stop(30, 0)}}, 2, 30},
        {"defaults after the last stop", u"a\tb\tc", {.tabs = {Stop(30, 0)}}, 4, 72},
        {"right stop", u"a\t12.5", {.tabs = {Stop(100, 2)}}, 2, 76},
        {"centre stop", u"a\tabcd", {.tabs = {Stop(60, 1)}}, 2, 48},
        {"decimal stop", u"a\t12.50", {.tabs = {Stop(60, 3)}}, 4, 60},
        {"decimal stop on a comma", u"a\t1.2,5", {.tabs = {Stop(60, 3, u"", u',')}}, 5, 60},
        {"decimal stop without the character", u"a\t125", {.tabs = {Stop(60, 3)}}, 2, 42},
        {"leader", u"a\t9", {.tabs = {Stop(100, 2, u".")}}, 1, 6, u"."},
        {"hanging indent", u"1.\tnote", {.leftIndent = 24, .firstLineIndent = -24}, 3, 24},
        {"a stop before the hanging indent",
         u"1\tnote",
         {.leftIndent = 24, .firstLineIndent = -24, .tabs = {Stop(12, 0)}},
         2,
         12},
        {"right stop past the edge", u"a\tbb", {.tabs = {Stop(200, 2)}}, 2, 108},
        {"text wider than the room", u"aaaaaaaaaaaaaaaa\tbbb", {.tabs = {Stop(100, 2)}}, 17, 96},
    };
    for (const Case& c : cases) {
        FormattedStory story(c.text, 120);
        ApplyFormat(story.db, story.story, 0, static_cast<int32>(c.text.size()) + 1, c.format);
        const host::PlacedCharacter placed = story.At(c.index);
        EXPECT_DOUBLE_EQ(placed.x, c.x) << c.name;
        if (!c.leader.empty()) {
            EXPECT_EQ(placed.leader, c.leader) << c.name;
        }
        EXPECT_EQ(story.LineStarts().size(), 1u) << c.name;
    }
}

TEST(ParagraphComposition, ATabPastTheRightEdgeEndsItsLine) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<TabStop> tabs;
        std::vector<int32> starts;
    };
    const Case cases[] = {
        {"left stop past the edge", u"a\tb", {Stop(200, 0)}, {0, 2}},
        {"default stop past the edge", u"aaaaaaaaaaaaaaaaaaa\tb", {}, {0, 20}},
        {"a tab at the edge stays on its line", u"aaaaaaaaaaaaaaaaaaaa\tb", {}, {0, 21}},
    };
    for (const Case& c : cases) {
        FormattedStory story(c.text, 120);
        ApplyFormat(story.db, story.story, 0, static_cast<int32>(c.text.size()) + 1, {.tabs = c.tabs});
        EXPECT_EQ(story.LineStarts(), c.starts) << c.name;
    }
}

// Formats applied and changed between queries compose as the story composed whole from the
// document's bytes does.
TEST(ParagraphComposition, FormatEditsComposeAsFromScratch) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(
        u"Price list\rCoffee\t2.50\rTea\t12.25\rA note that runs over lines "
        u"in a narrow frame\rLast line of the list\rEnd");
    for (const PMRect& bounds : {PMRect{0, 0, 90, 60}, PMRect{0, 100, 120, 160}, PMRect{0, 200, 72, 300}})
        doc.AddTextFrame(story, bounds);
    auto layout = [](IDataBase* base, UID s) {
        InterfacePtr<IFrameList> frames(base, s, UseDefaultIID());
        std::vector<std::pair<int32, int32>> columns;
        for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
            InterfacePtr<ITextFrameColumn> column(base, frames->GetNthFrameUID(i), UseDefaultIID());
            columns.emplace_back(column->TextStart(), column->TextSpan());
        }
        return columns;
    };
    const std::vector<std::pair<int32, Format>> edits = {
        {11, {.tabs = {Stop(80, 3, u".")}}},
        {33, {.leftIndent = 18, .firstLineIndent = -18, .spaceBefore = 8}},
        {0, {.alignment = 1, .spaceAfter = 12}},
        {11, {.rightIndent = 30, .tabs = {Stop(40, 2)}}},
        {33, {.spaceBefore = 0}},
        {79, {.alignment = 3, .leftIndent = 40}},
        {23, {.tabs = {Stop(200, 0)}}},
    };
    for (const auto& [at, format] : edits) {
        ApplyFormat(db, story, at, 1, format);
        const auto edited = layout(db, story);
        const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
        ErrorCode error = kFailure;
        std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(edited, layout(copy.get(), story)) << "after the edit at " << at;
    }
}

}  // namespace

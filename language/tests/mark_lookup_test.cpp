#include <gtest/gtest.h>

#include <string>

#include "docmodel/strand_agent.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/plug_in.h"
#include "host/strands.h"
#include "host/tables.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"
#include "language/mark_lookup.h"
#include "language/xdocument.h"
#include "language/xstory.h"

namespace {

// A search's answer: found, found-earlier and the text.
struct Found {
    bool found = false;
    bool earlier = false;
    std::u16string text;
    friend bool operator==(const Found&, const Found&) = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << (f.found ? "found" : "none") << (f.earlier ? " earlier " : " ")
               << std::string(f.text.begin(), f.text.end());
}

struct MarkLookupTest : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(GetPlugIn()->Load(nullptr)); }

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
    UID lastFrame = kInvalidUID;

    // A story in a wide frame on the first spread, so that each paragraph is one line.
    UID AddStory(std::u16string_view text, PMRect bounds = {0, 0, 500, 500}) {
        const UID story = builder.AddStory(text);
        lastFrame = builder.AddTextFrame(story, bounds);
        return story;
    }
    ZqCounted<XStory> Story(UID story) { return ZqCounted<XStory>::Adopt(new XStory(document.get(), story)); }
    // Marks the absolute stretch of the story with a mark of the kind; a hidden mark keeps
    // `stored` as its text.
    void Mark(UID story, int32 start, int32 length, int32 kind, std::u16string_view stored = {}) {
        InterfacePtr<ITextAttrMark> mark(
            static_cast<ITextAttrMark*>(CreateObject(kTAMarkBoss, IID_ITEXTATTRMARK)));
        mark->SetUnits(kind, stored.empty() ? nullptr : stored.data(), static_cast<int32>(stored.size()));
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        ASSERT_TRUE(ApplyTextAttribute(model.get(), host::kCharAttrStrandBoss, start, length, mark.get()));
    }
    // The absolute start of a cell's text.
    int32 CellStart(UID story, UID table, int32 row, int32 col) const {
        InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
        InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
        int32 start = 0, length = 0;
        text->GetThreadRangeByID(model->GetCellThread(model->GetGridID({row, col})), &start, &length);
        return start;
    }
    Found Find(UID story, int32 kind, bool first, TextRange range, int32 limit = 0, bool earlier = false) {
        Found result;
        U16String text;
        auto xstory = Story(story);
        // The header update composes the story first, so that tables show their rows.
        xstory->ComposeFully();
        result.found = XStory::FindMarkText(xstory.get(), kind, first, range, limit > 0, limit, earlier,
                                            &result.earlier, &text);
        result.text.assign(text.begin(), text.end());
        return result;
    }
};

TEST_F(MarkLookupTest, FindsTheFirstOrLastMarkOfAKindWhateverItsCase) {
    // 0 "one", 4 "two" (a), 8 "three" (A), 14 "four" (b).
    const UID story = AddStory(u"one two three four");
    Mark(story, 4, 3, 'a');
    Mark(story, 8, 5, 'A');
    Mark(story, 14, 4, 'b');
    struct Case {
        int32 kind;
        bool first;
        TextRange range;
        Found expected;
    };
    const Case cases[] = {
        {'a', true, {0, 18}, {true, false, u"two"}}, {'a', false, {0, 18}, {true, false, u"three"}},
        {'A', true, {0, 18}, {true, false, u"two"}}, {'B', false, {0, 18}, {true, false, u"four"}},
        {'a', false, {0, 7}, {true, false, u"two"}}, {'a', true, {9, 18}, {true, false, u"hree"}},
        {'c', true, {0, 18}, {false, false, u""}},   {'a', true, {5, 5}, {false, false, u""}},
        {0, true, {0, 18}, {false, false, u""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(story, c.kind, c.first, c.range), c.expected) << c.kind << " " << c.range.start;
}

TEST_F(MarkLookupTest, AHiddenMarkGivesItsStoredText) {
    const UID story = AddStory(u"x\uFEFFy");
    Mark(story, 1, 1, 'H', u"Secret");
    EXPECT_EQ(Find(story, 'h', true, {0, 3}), (Found{true, false, u"Secret"}));
}

TEST_F(MarkLookupTest, FallsBackToTheLastMarkBeforeTheRange) {
    // Paragraphs at 0, 7 and 14; marks of kind A on "first" (0) and "second" (7).
    const UID story = AddStory(u"first\r\rsecond\rthird");
    Mark(story, 0, 5, 'A');
    Mark(story, 7, 6, 'A');
    EXPECT_EQ(Find(story, 'A', false, {14, 19}, 0, true), (Found{true, true, u"second"}));
    EXPECT_EQ(Find(story, 'A', true, {14, 19}, 0, true), (Found{true, true, u"second"}));
    EXPECT_EQ(Find(story, 'A', false, {14, 19}), (Found{}));
    EXPECT_EQ(Find(story, 'B', false, {14, 19}, 0, true), (Found{}));
}

TEST_F(MarkLookupTest, ALimitCountsLinesFromTheRangeStart) {
    // Lines at 0 "aaaa", 5 "bbbb" (marked B), 10 "cccc" and 15 "dddd".
    const UID story = AddStory(u"aaaa\rbbbb\rcccc\rdddd");
    Mark(story, 5, 4, 'B');
    struct Case {
        int32 limit;
        bool earlier;
        Found expected;
    };
    const Case cases[] = {
        {1, false, {}},
        // Nothing before the range: the whole range is searched again, and the mark is no
        // fall-back.
        {1, true, {true, false, u"bbbb"}},
        {2, false, {true, false, u"bbbb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(story, 'B', true, {0, 19}, c.limit, c.earlier), c.expected) << c.limit << c.earlier;

    // A mark before the range wins over one the limit hid; a last mark is never limited.
    Mark(story, 0, 4, 'B');
    EXPECT_EQ(Find(story, 'B', true, {5, 19}, 1, false), (Found{true, false, u"bbbb"}));
    EXPECT_EQ(Find(story, 'B', true, {10, 19}, 1, true), (Found{true, true, u"bbbb"}));
    EXPECT_EQ(Find(story, 'B', false, {0, 19}, 1, false), (Found{true, false, u"bbbb"}));
}

TEST_F(MarkLookupTest, LooksIntoTableCellsAndCountsARowAsOneLine) {
    // "x", then a table of three rows of one column; a mark in the cell of row 1.
    const UID story = AddStory(u"x");
    const UID table = builder.AddTable(story, 1, 3, 1);
    builder.SetCellText(table, 1, 0, u"cell");
    Mark(story, CellStart(story, table, 1, 0), 4, 'T');
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    const TextRange all{0, model->GetPrimaryStoryThreadSpan() - 1};
    EXPECT_EQ(Find(story, 'T', true, all), (Found{true, false, u"cell"}));
    EXPECT_EQ(Find(story, 'T', false, all), (Found{true, false, u"cell"}));
    // The line "x" and row 0 leave nothing for row 1; one more reaches it.
    EXPECT_EQ(Find(story, 'T', true, all, 2), (Found{}));
    EXPECT_EQ(Find(story, 'T', true, all, 3), (Found{true, false, u"cell"}));
}

TEST_F(MarkLookupTest, AnInlineFramesLinesCountWithinItsLine) {
    // Line 0 holds an inline text frame of three lines ("a", "b", "c" marked I); line 1 "y" is
    // marked Y.
    const UID story = AddStory(u"x\ry");
    Mark(story, 2, 1, 'Y');
    const UID inner = builder.AddStory(u"a\rb\rc");
    host::AddTextFrame(db, host::NewInlineFrame(db, story, 1, 60, 50), inner);
    Mark(inner, 4, 1, 'I');
    struct Case {
        int32 kind;
        int32 limit;
        bool found;
    };
    // What the frame's lines use up is gone for the lines after the one holding it.
    const Case cases[] = {{'I', 1, false}, {'I', 3, true}, {'Y', 2, false}, {'Y', 3, false}, {'Y', 4, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Find(story, c.kind, true, {0, 4}, c.limit).found, c.found) << c.kind << " " << c.limit;
}

TEST_F(MarkLookupTest, LooksIntoInlineFramesAndGroups) {
    const UID story = AddStory(u"ab");
    const UID inner = builder.AddStory(u"inline");
    const UID frame = host::NewInlineFrame(db, story, 1, 60, 20);
    host::AddTextFrame(db, frame, inner);
    Mark(inner, 0, 6, 'I');
    EXPECT_EQ(Find(story, 'I', true, {0, 3}), (Found{true, false, u"inline"}));
    EXPECT_EQ(Find(story, 'I', false, {0, 3}), (Found{true, false, u"inline"}));

    // A group is searched child by child.
    AddStory(u"one", {0, 600, 100, 650});
    const UID one = lastFrame;
    Mark(AddStory(u"two", {0, 660, 100, 700}), 0, 3, 'G');
    const UID group = builder.AddGroup({one, lastFrame});
    U16String text;
    int32 unlimited = -1;
    EXPECT_TRUE(FindMarkTextInPageItem('G', &text, ZqPageItem(document.get(), group), true, &unlimited));
    EXPECT_EQ(std::u16string(text.begin(), text.end()), u"two");
    EXPECT_FALSE(
        FindMarkTextInPageItem('G', &text, ZqPageItem(document.get(), kInvalidUID), true, &unlimited));
    EXPECT_FALSE(FindMarkTextInPageItem('G', &text, ZqPageItem(document.get(), one), true, &unlimited));
}

TEST_F(MarkLookupTest, FollowsAssociatedItemsOnceEach) {
    // A picture whose path text is in a frame; then that frame associated back with the picture.
    const UID picture = builder.AddGraphicFrame({0, 0, 100, 100}, true);
    const UID onPath = builder.AddStory(u"path");
    const UID pathFrame = builder.AddTextOnPath(picture, onPath);
    U16String text;
    int32 unlimited = -1;
    host::AttachTextOnPath(db, pathFrame, picture);
    EXPECT_FALSE(FindMarkTextInPageItem('P', &text, ZqPageItem(document.get(), picture), true, &unlimited));
    Mark(onPath, 0, 4, 'P');
    EXPECT_TRUE(FindMarkTextInPageItem('P', &text, ZqPageItem(document.get(), picture), true, &unlimited));
    EXPECT_EQ(std::u16string(text.begin(), text.end()), u"path");
}

}  // namespace

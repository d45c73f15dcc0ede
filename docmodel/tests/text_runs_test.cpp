// Text runs and their iterators: kinds, range-object markers, attribute boundaries, direction,
// filters, surrogate pairs and the thread's closing paragraph end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attribute_lists.h"
#include "docmodel/story.h"
#include "docmodel/text_runs.h"
#include "host/hyperlinks.h"
#include "host/strands.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "story_fixture.h"

namespace {

// A plain copy of what a run reported, so a finished walk can be compared as one vector; the
// printing makes a mismatch readable.
struct Seen {
    int32 kind;
    int32 start;
    int32 end;
    int32 flags;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& r) {
        return out << "{kind " << r.kind << ", " << r.start << ".." << r.end << ", flags " << r.flags << "}";
    }
};

// Takes a forwarding reference, so a test can pass a temporary iterator of whichever kind. The
// cut-off after 1001 runs turns an endless walk into a failed comparison instead of a hang.
template <class Iterator>
std::vector<Seen> Walk(Iterator&& iterator) {
    std::vector<Seen> runs;
    for (auto* run = iterator.First(); run; run = iterator.Next()) {
        runs.push_back({run->GetKind(), run->GetStart(), run->GetEnd(), run->GetFlags()});
        if (runs.size() > 1000)
            break;  // a walk that does not end
    }
    return runs;
}

struct TextRunFixture : StoryFixtureOf<ZqStory> {
    ZqCounted<ZqStory> story;

    // Hides the base's function and keeps the story in the member, because the iterators get just
    // its raw pointer. A second call within a test replaces the story.
    void MakeStory(std::u16string_view text) { story = StoryFixtureOf::MakeStory(text); }
    void Style(int32 start, int32 count, UID style, ClassID strand) {
        // A failed assertion here leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(ApplyTextStyle(start, count, style, model.get(), strand));
    }
    // A plain hyperlink source (not a cross-reference) over start..start + length.
    UID HyperlinkSource(int32 start, int32 length) {
        // The host helper makes a cross-reference; Set then takes that mark away, which shows in
        // the run flags as 1 instead of 3.
        const UID source = host::NewCrossReference(db, storyUID, start, length, kInvalidUID);
        InterfacePtr<ICrossReferenceInfo>(db, source, UseDefaultIID())->Set(kFalse, kInvalidUID, kFalse);
        return source;
    }
};

TEST_F(TextRunFixture, RangeObjectsGetStartAndEndMarkersAndFlagTheRunsBetween) {
    struct Case {
        bool crossReference;
        int32 flags;
    };
    // The two cases differ just in the flags. A source of length 2 at position 2 gives empty
    // marker runs at 2 and 4, and the text between them carries the same flags as the markers.
    for (const Case c : {Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(c.crossReference);
        MakeStory(u"abcdef");
        if (c.crossReference)
            host::NewCrossReference(db, storyUID, 2, 2, kInvalidUID);
        else
            HyperlinkSource(2, 2);
        const std::vector<Seen> expected = {{kRunText, 0, 2, 0},
                                            {kRunRangeStart, 2, 2, c.flags},
                                            {kRunText, 2, 4, c.flags},
                                            {kRunRangeEnd, 4, 4, c.flags},
                                            {kRunText, 4, 6, 0}};
        EXPECT_EQ(Walk(ZqTextRunIterator(story.get(), 0, 6)), expected);
        EXPECT_EQ(Walk(ZqCAttrRunIterator(story.get(), 0, 6)), expected);
    }
}

TEST_F(TextRunFixture, ARangeObjectCutAtEitherEndOfTheWalkStillGetsBothMarkers) {
    MakeStory(u"abcdefgh");
    // The source spans 2..6 but the walk below covers 3..5, so the markers sit at the edges of the
    // walk and start and end stay paired.
    HyperlinkSource(2, 4);
    // Begun before the first position, reaching past the limit.
    const std::vector<Seen> expected = {
        {kRunRangeStart, 3, 3, 1}, {kRunText, 3, 5, 1}, {kRunRangeEnd, 5, 5, 1}};
    EXPECT_EQ(Walk(ZqTextRunIterator(story.get(), 3, 5)), expected);
    // Two sources back to back, the second empty.
    MakeStory(u"abcdef");
    HyperlinkSource(1, 2);
    // At 3 the end of the first source must come before the start of the second, or the pairs
    // would interleave. The empty source gives its two markers with no text run between them.
    HyperlinkSource(3, 0);
    const std::vector<Seen> adjacent = {
        {kRunText, 0, 1, 0},       {kRunRangeStart, 1, 1, 1}, {kRunText, 1, 3, 1}, {kRunRangeEnd, 3, 3, 1},
        {kRunRangeStart, 3, 3, 1}, {kRunRangeEnd, 3, 3, 1},   {kRunText, 3, 6, 0}};
    EXPECT_EQ(Walk(ZqTextRunIterator(story.get(), 0, 6)), adjacent);
}

TEST_F(TextRunFixture, SpecialCharactersMakeRunsOfTheirOwnKinds) {
    // 0 a, 1-2 U+FFFC U+FFFC, 3-4 U+0018, 5 U+0019, 6 b, 7 U+0016 without a table, 8 c,
    // 9 table (inserted), 10-11 U+0017 without tables, 12 d, 13 anchor (inserted), 14 U+FEFF
    // without a marker, 15 e.
    MakeStory(u"a\uFFFC\uFFFC\u0018\u0018\u0019b\u0016c\u0017\u0017d\uFEFFe");
    // The table goes in first: its character moves the later text on by one, and the anchor's
    // index 13 already counts that.
    builder.AddTable(storyUID, 9, 1, 1);
    host::NewTextDestination(db, storyUID, 13, PMString("here"));
    // Two equal characters stand side by side and just the first has a destination, so the kind of
    // the run at 13 cannot come from the character alone. The one at 14 joins the text run 14..16.
    ASSERT_EQ(model->GetText(13, 2), u"\uFEFF\uFEFF");
    // Neighbouring U+FFFC characters give a run apiece, while the two U+0018 share 3..5 and the
    // table character takes the following U+0017 characters into 9..12.
    const std::vector<Seen> expected = {
        {kRunText, 0, 1, 0},     {kRunInlineObject, 1, 2, 0}, {kRunInlineObject, 2, 3, 0},
        {kRunChar0018, 3, 5, 0}, {kRunChar0019, 5, 6, 0},     {kRunText, 6, 7, 0},
        {kRunOther, 7, 8, 0},    {kRunText, 8, 9, 0},         {kRunTable, 9, 12, 0},
        {kRunText, 12, 13, 0},   {kRunTextAnchor, 13, 14, 0}, {kRunText, 14, 16, 0}};
    EXPECT_EQ(Walk(ZqTextRunIterator(story.get(), 0, 16)), expected);

    // Backward: the same cuts, last first; the table character leads its run.
    std::vector<Seen> backward = Walk(ZqCAttrRunIterator(story.get(), TextRange{0, 16}, false, ClassID{}));
    // An assertion, because the loop below indexes both vectors up to this size.
    ASSERT_EQ(backward.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(backward[i], expected[expected.size() - 1 - i]) << i;
}

TEST_F(TextRunFixture, TheThreadsClosingParagraphEndIsNeverARun) {
    MakeStory(u"ab\rcd");
    Style(3, 1, 40, kParas);
    // The text is 0..5 and the closing paragraph end stands at 5. Limits past it are cut back to
    // 5, and the start of -4 below is raised to 0.
    EXPECT_EQ(Walk(ZqTextRunIterator(story.get(), 0, 1000)),
              (std::vector<Seen>{{kRunText, 0, 3, 0}, {kRunText, 3, 5, 0}}));
    EXPECT_EQ(Walk(ZqPAttrRunIterator(story.get(), 1, 99)),
              (std::vector<Seen>{{kRunText, 1, 3, 0}, {kRunText, 3, 5, 0}}));
    // The paragraph style that changes at 3 does not cut character runs, so one run spans both
    // paragraphs.
    EXPECT_EQ(Walk(ZqCAttrRunIterator(story.get(), -4, 1000)), (std::vector<Seen>{{kRunText, 0, 5, 0}}));
    EXPECT_EQ(Walk(ZqCAttrRunIterator(story.get(), TextRange{0, 1000}, false, ClassID{})),
              (std::vector<Seen>{{kRunText, 0, 5, 0}}));
    EXPECT_TRUE(Walk(ZqTextRunIterator(story.get(), 5, 9)).empty());
}

TEST_F(TextRunFixture, RunsEndWhereTheirKindOfAttributeChanges) {
    // Paragraphs 0..4 and 4..8; a character style over 1..2, a size over 5..7.
    MakeStory(u"abc\rdefg");
    // Just position 4 is named, yet the style counts for the whole paragraph: the runs starting at
    // 4, 5 and 7 below read 40.
    Style(4, 1, 40, kParas);
    Style(1, 1, 70, kChars);
    Override(5, 2, ListOf({{kSize, 9}}));
    EXPECT_EQ(Walk(ZqPAttrRunIterator(story.get(), 0, 8)),
              (std::vector<Seen>{{kRunText, 0, 4, 0}, {kRunText, 4, 8, 0}}));
    // Cuts fall at 1, 2, 5 and 7 but not at the paragraph start 4; ZqTextRunIterator adds that one
    // and so gives six runs instead of five.
    const std::vector<Seen> character = {{kRunText, 0, 1, 0},
                                         {kRunText, 1, 2, 0},
                                         {kRunText, 2, 5, 0},
                                         {kRunText, 5, 7, 0},
                                         {kRunText, 7, 8, 0}};
    EXPECT_EQ(Walk(ZqCAttrRunIterator(story.get(), 0, 8)), character);
    EXPECT_EQ(Walk(ZqTextRunIterator(story.get(), 0, 8)), (std::vector<Seen>{{kRunText, 0, 1, 0},
                                                                             {kRunText, 1, 2, 0},
                                                                             {kRunText, 2, 4, 0},
                                                                             {kRunText, 4, 5, 0},
                                                                             {kRunText, 5, 7, 0},
                                                                             {kRunText, 7, 8, 0}}));

    // Each run's managers read the attributes of its own stretch.
    ZqTextRunIterator runs(story.get(), 0, 8);
    std::vector<std::pair<UID, UID>> styles;
    std::vector<bool> sized;
    for (ZqTextRun* run = runs.First(); run; run = runs.Next()) {
        styles.emplace_back(run->Paragraph().GetStyleUID(), run->Character().GetStyleUID());
        sized.push_back(run->Character().GetOverrides()->ContainsClass(kSize));
    }
    EXPECT_EQ(styles, (std::vector<std::pair<UID, UID>>{{0, 0}, {0, 70}, {0, 0}, {40, 0}, {40, 0}, {40, 0}}));
    EXPECT_EQ(sized, (std::vector<bool>{false, false, false, false, true, false}));
}

TEST_F(TextRunFixture, AClassFilterCutsOnlyWhereThatAttributeChanges) {
    // Size 9 over 2..6 (with a leading change at 4 and a style at 3); size 10 over 6..8.
    MakeStory(u"abcdefghij");
    Override(2, 4, ListOf({{kSize, 9}}));
    // Size 9 is repeated here, so the size is equal on both sides of 4 although the overrides
    // differ. Filtered by size, the backward walk keeps 2..6 in one run.
    Override(4, 2, ListOf({{kSize, 9}, {kLead, 20}}));
    Style(3, 1, 70, kChars);
    Override(6, 2, ListOf({{kSize, 10}}));
    HyperlinkSource(1, 3);
    // The cuts at 1 and 4 come from the hyperlink's markers, those at 2, 6 and 8 from the size.
    // The character style at 3 makes none.
    const std::vector<Seen> forward = {{kRunText, 0, 1, 0}, {kRunRangeStart, 1, 1, 1}, {kRunText, 1, 2, 1},
                                       {kRunText, 2, 4, 1}, {kRunRangeEnd, 4, 4, 1},   {kRunText, 4, 6, 0},
                                       {kRunText, 6, 8, 0}, {kRunText, 8, 10, 0}};
    EXPECT_EQ(Walk(ZqCAttrRunIterator(story.get(), TextRange{0, 10}, true, kSize)), forward);
    // Backward: from the last character down to the first, no markers, the same cuts.
    const std::vector<Seen> backward = {
        {kRunText, 8, 10, 0}, {kRunText, 6, 8, 0}, {kRunText, 2, 6, 0}, {kRunText, 0, 2, 0}};
    EXPECT_EQ(Walk(ZqCAttrRunIterator(story.get(), TextRange{0, 10}, false, kSize)), backward);
    // Without a filter every change cuts, backward too.
    EXPECT_EQ(Walk(ZqCAttrRunIterator(story.get(), TextRange{1, 7}, false, ClassID{})),
              (std::vector<Seen>{{kRunText, 6, 7, 0},
                                 {kRunText, 4, 6, 0},
                                 {kRunText, 3, 4, 0},
                                 {kRunText, 2, 3, 0},
                                 {kRunText, 1, 2, 0}}));
}

TEST_F(TextRunFixture, SurrogatePairsStayWholeAcrossPiecesOfText) {
    // Pieces of text hold 256 units; the pair at 255..256 moves the next piece on by one.
    std::u16string text(255, u'x');
    text += u"\U0001F600";
    text += std::u16string(100, u'y');
    text += u"\U0001F600";
    MakeStory(text);
    // Counted in UTF-16 units, not characters: 255 + 2 + 100 + 2 = 359.
    const auto length = static_cast<int32>(text.size());
    // Gives the pair a run of its own, lying across position 256; a cut there would leave half a
    // pair on either side.
    Override(255, 2, ListOf({{kSize, 9}}));
    const std::vector<Seen> forward = {
        {kRunText, 0, 255, 0}, {kRunText, 255, 257, 0}, {kRunText, 257, length, 0}};
    EXPECT_EQ(Walk(ZqCAttrRunIterator(story.get(), 0, length)), forward);
    EXPECT_EQ(Walk(ZqCAttrRunIterator(story.get(), TextRange{0, length}, false, ClassID{})),
              (std::vector<Seen>{forward[2], forward[1], forward[0]}));

    ZqCAttrRunIterator runs(story.get(), 0, length);
    runs.First();
    ZqCAttrRun* pair = runs.Next();
    U16String units;
    ASSERT_TRUE(pair->GetText(&units));
    EXPECT_EQ(std::u16string(units.begin(), units.end()), u"\U0001F600");
    ZqCAttrRun* rest = runs.Next();
    UTF16TextChar buffer[8] = {};
    // The offset counts units from the run's start: 257 + 99 = 356 is the last y, and the pair
    // follows it, hence 3. The offset 102 below is the run's length, 359 - 257, and from there, as
    // from a negative offset, nothing is copied.
    EXPECT_EQ(rest->GetTextFrom(buffer, 8, 99), 3);
    EXPECT_EQ(std::u16string(buffer, 3), u"y\U0001F600");
    EXPECT_EQ(rest->GetTextFrom(buffer, 8, 102), 0);
    EXPECT_EQ(rest->GetTextFrom(buffer, 8, -1), 0);
}

TEST_F(TextRunFixture, MarkerRunsNameTheOwnerOfTheirRangeObject) {
    MakeStory(u"abcdef");
    const UID first = HyperlinkSource(1, 2);
    const UID second = HyperlinkSource(4, 1);
    ZqTextRunIterator runs(story.get(), 0, 6);
    std::vector<std::pair<int32, UID>> owners;
    // The copies made by Walk lack the owner, so this loop asks the marker runs itself. Start and
    // end of one object give the same UID, which lets a reader match them.
    for (ZqTextRun* run = runs.First(); run; run = runs.Next()) {
        if (run->GetKind() == kRunRangeStart || run->GetKind() == kRunRangeEnd)
            owners.emplace_back(run->GetKind(), run->GetMarkerObjectUID());
    }
    EXPECT_EQ(owners, (std::vector<std::pair<int32, UID>>{{kRunRangeStart, first},
                                                          {kRunRangeEnd, first},
                                                          {kRunRangeStart, second},
                                                          {kRunRangeEnd, second}}));
}

}  // namespace

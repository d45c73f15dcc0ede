// The buffered story and its run buffer: paragraphs sent whole with their runs, flush levels,
// the temporary paragraph end, edits by others, deferred leading and language, refusals.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "attribute_lists.h"
#include "docmodel/streaming_story.h"
#include "host/error_utils.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "story_fixture.h"

namespace {

using host::testing::CommandJournal;

// A buffer's runs as lengths with their style, and lengths with their size override (0: none).
struct Runs {
    std::vector<std::pair<int32, UID>> styles;
    std::vector<std::pair<int32, double>> sizes;
    friend bool operator==(const Runs&, const Runs&) = default;
};

double SizeIn(const AttributeBossList* list) {
    InterfacePtr<ITextAttrRealNumber> size(list ? static_cast<ITextAttrRealNumber*>(list->QueryByClassID(
                                                      kSize, PMIID{ITextAttrRealNumber::kDefaultIID}))
                                                : nullptr);
    return size ? size->Get() : 0;
}

Runs RunsOf(const AttributeRunBuffer& buffer) {
    Runs runs;
    for (std::size_t n = 0; n < buffer.GetStyleRunLengths().size(); ++n)
        runs.styles.emplace_back(buffer.GetStyleRunLengths()[n], buffer.GetStyleRunUIDs()[n]);
    for (std::size_t n = 0; n < buffer.GetOverrideRunLengths().size(); ++n)
        runs.sizes.emplace_back(buffer.GetOverrideRunLengths()[n], SizeIn(&buffer.GetOverrideRunLists()[n]));
    return runs;
}

struct RunBufferTest : ::testing::Test {
    K2AttributeSetMgr manager{nullptr};
    AttributeRunBuffer buffer{10};
    void Put(int32 position, int32 count, UID style, double size) {
        const AttributeBossList list = size ? ListOf({{kSize, size}}) : AttributeBossList();
        manager.SetStyleAndOverrides(style, &list);
        buffer.Insert(position, count, manager);
    }
};

TEST_F(RunBufferTest, InsertionsJoinEqualRunsAndSplitOthers) {
    Put(10, 3, 1, 9);
    Put(13, 2, 1, 9);  // joins
    Put(15, 2, 2, 0);  // a new run at the end
    EXPECT_EQ(RunsOf(buffer), (Runs{{{5, 1}, {2, 2}}, {{5, 9}, {2, 0}}}));
    // The attributes of the run before, in the middle of a different run: three runs.
    Put(16, 1, 1, 9);
    EXPECT_EQ(RunsOf(buffer), (Runs{{{5, 1}, {1, 2}, {1, 1}, {1, 2}}, {{5, 9}, {1, 0}, {1, 9}, {1, 0}}}));
    // At a run's start with the attributes of the run before: that run grows.
    Put(15, 1, 1, 9);
    EXPECT_EQ(RunsOf(buffer), (Runs{{{6, 1}, {1, 2}, {1, 1}, {1, 2}}, {{6, 9}, {1, 0}, {1, 9}, {1, 0}}}));
    EXPECT_EQ(buffer.GetLength(), 9);
    // Before the buffer: it moves; after its end: ignored.
    Put(2, 4, 3, 0);
    Put(30, 4, 3, 0);
    EXPECT_EQ(buffer.GetStart(), 14);
    EXPECT_EQ(buffer.GetLength(), 9);
    // At the end with the last style but other overrides, then the reverse: only the equal
    // sequence's last run grows.
    Put(23, 1, 2, 9);
    Put(24, 1, 1, 9);
    EXPECT_EQ(RunsOf(buffer),
              (Runs{{{6, 1}, {1, 2}, {1, 1}, {2, 2}, {1, 1}}, {{6, 9}, {1, 0}, {1, 9}, {1, 0}, {2, 9}}}));
    EXPECT_EQ(buffer.GetLength(), 11);
}

TEST_F(RunBufferTest, DeletionsTrimAndMoveTheBuffer) {
    struct Case {
        int32 position;
        int32 count;
        int32 start;
        Runs runs;
    };
    // The buffer: 10..13 style 1 size 9, 13..16 style 2.
    const Case cases[] = {
        {2, 3, 7, {{{3, 1}, {3, 2}}, {{3, 9}, {3, 0}}}},    // wholly before
        {8, 3, 8, {{{2, 1}, {3, 2}}, {{2, 9}, {3, 0}}}},    // over its start
        {12, 2, 10, {{{2, 1}, {2, 2}}, {{2, 9}, {2, 0}}}},  // across two runs
        {10, 3, 10, {{{3, 2}}, {{3, 0}}}},                  // a whole run
        {15, 9, 10, {{{3, 1}, {2, 2}}, {{3, 9}, {2, 0}}}},  // past its end
        {16, 2, 10, {{{3, 1}, {3, 2}}, {{3, 9}, {3, 0}}}},  // after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        buffer.Reset(10);
        Put(10, 3, 1, 9);
        Put(13, 3, 2, 0);
        buffer.Delete(c.position, c.count);
        EXPECT_EQ(buffer.GetStart(), c.start);
        EXPECT_EQ(RunsOf(buffer), c.runs);
    }
    // Runs that meet after a deletion join.
    buffer.Reset(0);
    Put(0, 2, 1, 0);
    Put(2, 2, 2, 0);
    Put(4, 2, 1, 0);
    buffer.Delete(2, 2);
    EXPECT_EQ(RunsOf(buffer), (Runs{{{4, 1}}, {{4, 0}}}));
}

TEST_F(RunBufferTest, ResetLeavesNoRunsWhateverComesNext) {
    struct Case {
        UID style;
        double size;
        Runs runs;
    };
    // After one run of style 1 size 9: the same attributes, another style, other overrides.
    const Case cases[] = {
        {1, 9, {{{2, 1}}, {{2, 9}}}},
        {2, 9, {{{2, 2}}, {{2, 9}}}},
        {1, 0, {{{2, 1}}, {{2, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style * 100 + c.size);
        buffer.Reset(10);
        Put(10, 3, 1, 9);
        buffer.Reset(13);
        EXPECT_EQ(RunsOf(buffer), Runs{});
        // Deletions and moves of the empty buffer keep it empty.
        buffer.Delete(11, 4);
        Put(5, 2, 3, 0);
        EXPECT_EQ(buffer.GetStart(), 13);
        EXPECT_EQ(RunsOf(buffer), Runs{});
        Put(13, 2, c.style, c.size);
        EXPECT_EQ(RunsOf(buffer), c.runs);
        EXPECT_EQ(buffer.GetLength(), 2);
    }
}

TEST_F(RunBufferTest, TrimmingKeepsOnlyTheParagraph) {
    Put(10, 4, 1, 9);
    Put(14, 4, 2, 0);
    buffer.TrimToParagraph(12, 16);
    EXPECT_EQ(buffer.GetStart(), 12);
    EXPECT_EQ(RunsOf(buffer), (Runs{{{2, 1}, {2, 2}}, {{2, 9}, {2, 0}}}));
    buffer.TrimToParagraph(20, 30);
    EXPECT_EQ(buffer.GetStart(), 20);
    EXPECT_EQ(buffer.GetLength(), 0);
}

struct StreamingFixture : StoryFixtureOf<ZqStreamingStory> {
    ZqCounted<ZqStreamingStory> MakeStory(std::u16string_view text, int32 at = 0) {
        return StoryFixtureOf::MakeStory(text, {at, at});
    }
    // The size override of each character from..to (0: none).
    std::vector<double> Sizes(int32 from, int32 to) const {
        std::vector<double> sizes;
        for (int32 i = from; i < to; ++i)
            sizes.push_back(SizeIn(OverridesAt(i)));
        return sizes;
    }
    static void Write(ZqStreamingStory& story, std::u16string_view text, double size) {
        if (size)
            ASSERT_TRUE(story.Character().SetRealAttribute(kSize, size));
        else
            story.Character().ClearAttribute(kSize);
        EXPECT_TRUE(story.InsertText(text.data(), static_cast<int32>(text.size())));
    }
};

TEST_F(StreamingFixture, AParagraphGoesInWithOneInsertAndItsRuns) {
    ZqCounted<ZqStreamingStory> story = MakeStory(u"tail");
    CommandJournal().Clear();
    Write(*story.get(), u"Name: ", 9);
    Write(*story.get(), u"Alice", 0);
    EXPECT_EQ(Text(), u"\rtail\r");  // only the temporary paragraph end so far
    ASSERT_TRUE(story->Paragraph().SetStyle(50));
    Write(*story.get(), u"\r", 0);
    // One insert for the temporary paragraph end, one for the paragraph.
    EXPECT_EQ(CommandJournal().Count(host::kInsertTextCmdBoss), 2);
    EXPECT_EQ(Text(), u"Name: Alice\r\rtail\r");
    EXPECT_EQ(Sizes(0, 12), (std::vector<double>{9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0}));
    // The paragraph has the paragraph attributes pending when its end was written.
    ASSERT_TRUE(story->Paragraph().SetStyle(60));
    Write(*story.get(), u"next\r", 0);
    story = {};
    EXPECT_EQ(Text(), u"Name: Alice\rnext\rtail\r");
    EXPECT_EQ(ParagraphStyleAt(0), 50u);
    EXPECT_EQ(ParagraphStyleAt(12), 60u);
}

TEST_F(StreamingFixture, ParagraphsKeepingTheirAttributesCostNoStyleCommand) {
    ZqCounted<ZqStreamingStory> story = MakeStory(u"tail");
    ASSERT_TRUE(story->Paragraph().SetStyle(50));
    Write(*story.get(), u"a\r", 0);
    const auto styleCommands = [] {
        return CommandJournal().Count(host::kApplyTextStyleCmdBoss) +
               CommandJournal().Count(host::kApplyTextOverridesCmdBoss) +
               CommandJournal().Count(host::kClearTextOverridesCmdBoss);
    };
    CommandJournal().Clear();
    Write(*story.get(), u"b\r", 0);
    Write(*story.get(), u"c", 0);
    Write(*story.get(), u"\r", 0);
    EXPECT_EQ(styleCommands(), 0);
    // A changed style still goes out, and only over the paragraphs that take it.
    ASSERT_TRUE(story->Paragraph().SetStyle(60));
    Write(*story.get(), u"d\r", 0);
    EXPECT_EQ(CommandJournal().Count(host::kApplyTextStyleCmdBoss), 1);
    ASSERT_TRUE(story->Paragraph().SetStyle(50));
    Write(*story.get(), u"e", 0);
    story = {};
    EXPECT_EQ(Text(), u"a\rb\rc\rd\retail\r");
    for (int32 at : {0, 2, 4})
        EXPECT_EQ(ParagraphStyleAt(at), 50u) << at;
    EXPECT_EQ(ParagraphStyleAt(6), 60u);
    // The last paragraph, left open, joined the text after it and gave it its attributes.
    EXPECT_EQ(ParagraphStyleAt(8), 50u);
}

TEST_F(StreamingFixture, EachFlushLevelDoesItsPart) {
    struct Case {
        FlushLevel level;
        bool temporaryEnd;
        bool attributes;
    };
    for (const Case c : {Case{kFlushHeldTextOpen, true, false}, Case{kFlushHeldText, false, false},
                         Case{kFlushRecompose, false, true}, Case{kFlushEverything, false, true}}) {
        SCOPED_TRACE(c.level);
        ZqCounted<ZqStreamingStory> story = MakeStory(u"xy", 1);
        Write(*story.get(), u"abc", 9);
        story->Flush(c.level);
        EXPECT_EQ(Text(), c.temporaryEnd ? u"xabc\ry\r" : u"xabcy\r");
        EXPECT_EQ(story->HasTemporaryParagraphEnd(), c.temporaryEnd);
        EXPECT_TRUE(story->GetBufferedText().empty());
        EXPECT_EQ(Sizes(1, 4), std::vector<double>(3, c.attributes ? 9 : 0));
        // The runs stay recorded: the next flush applies them again over the grown stretch.
        Write(*story.get(), u"de", 11);
        story->Flush(kFlushRecompose);
        EXPECT_EQ(Sizes(1, 6), (std::vector<double>{9, 9, 9, 11, 11}));
    }
}

TEST_F(StreamingFixture, ReadingTheLengthOrTheRangeWritesTheBufferedText) {
    ZqCounted<ZqStreamingStory> story = MakeStory(u"xy", 1);
    Write(*story.get(), u"ab\rcd", 0);
    EXPECT_EQ(Text(), u"xab\r\ry\r");
    EXPECT_EQ(story->GetRange(), (TextRange{6, 6}));  // level 20: cd in, the end stays
    EXPECT_EQ(Text(), u"xab\rcd\ry\r");
    Write(*story.get(), u"e", 0);
    EXPECT_EQ(story->GetLength(), 8);  // level 19: e in, the end gone
    EXPECT_EQ(Text(), u"xab\rcdey\r");
    EXPECT_FALSE(story->HasTemporaryParagraphEnd());
    Write(*story.get(), u"f", 0);  // puts a temporary end back
    EXPECT_TRUE(story->HasTemporaryParagraphEnd());
    story = {};
    EXPECT_EQ(Text(), u"xab\rcdefy\r");
}

TEST_F(StreamingFixture, MovingIntoAParagraphRecordsItsRunsFromItsStart) {
    ZqCounted<ZqStreamingStory> story = MakeStory(u"ab\rcdef\rgh");
    Override(4, 2, ListOf({{kSize, 9}}));
    story->SetRange(6, 6, false);
    EXPECT_EQ(story->GetRunBuffer().GetStart(), 3);
    EXPECT_EQ(RunsOf(story->GetRunBuffer()).sizes, (std::vector<std::pair<int32, double>>{{1, 0}, {2, 9}}));
    ASSERT_TRUE(story->Paragraph().SetStyle(50));
    Write(*story.get(), u"X\r", 14);
    story = {};
    EXPECT_EQ(Text(), u"ab\rcdeX\rf\rgh\r");
    EXPECT_EQ(Sizes(3, 8), (std::vector<double>{0, 9, 9, 14, 14}));
    EXPECT_EQ(ParagraphStyleAt(3), 50u);
    EXPECT_EQ(ParagraphStyleAt(0), 0u);
}

TEST_F(StreamingFixture, MovingAwayAfterAParagraphLeavesNoTemporaryEndBehind) {
    ZqCounted<ZqStreamingStory> story = MakeStory(u"xyz");
    Write(*story.get(), u"ab\r", 0);
    EXPECT_EQ(Text(), u"ab\r\rxyz\r");
    story->SetRange(4, 4, false);
    Write(*story.get(), u"Q", 0);
    story = {};
    EXPECT_EQ(Text(), u"ab\rxQyz\r");
}

TEST_F(StreamingFixture, AKeptParagraphEndsWithTheAttributesItHas) {
    // The kept paragraph ends in its own style; the paragraphs after it take the pending one.
    ZqCounted<ZqStreamingStory> story = MakeStory(u"");
    ASSERT_TRUE(story->Paragraph().SetStyle(50));
    Write(*story.get(), u"kept", 0);
    story->FlushBuffer(false, true);
    story->KeepParagraphAttributes();
    ASSERT_TRUE(story->Paragraph().SetStyle(60));
    Write(*story.get(), u" more", 0);
    story->FlushBuffer(false, false);
    Write(*story.get(), u"\rnext\rlast\r", 0);
    story = {};
    EXPECT_EQ(Text(), u"kept more\rnext\rlast\r\r");
    EXPECT_EQ(ParagraphStyleAt(0), 50u);
    EXPECT_EQ(ParagraphStyleAt(10), 60u);
    EXPECT_EQ(ParagraphStyleAt(15), 60u);

    // Moving away, or a paragraph end someone else writes, ends the keeping.
    struct Case {
        const char* name;
        std::function<void(ZqStreamingStory&)> leave;
    };
    const Case cases[] = {
        {"moved", [](ZqStreamingStory& s) { s.SetRange(0, 0, false); }},
        {"paragraph end",
         [](ZqStreamingStory& s) { ASSERT_TRUE(s.InsertTextAt(s.GetRange().start, u"\r", 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        story = MakeStory(u"");
        ASSERT_TRUE(story->Paragraph().SetStyle(50));
        Write(*story.get(), u"kept", 0);
        story->FlushBuffer(false, true);
        story->KeepParagraphAttributes();
        c.leave(*story.get());
        ASSERT_TRUE(story->Paragraph().SetStyle(60));
        Write(*story.get(), u"x\r", 0);
        const int32 x = static_cast<int32>(Text().find(u'x'));
        EXPECT_EQ(ParagraphStyleAt(x), 60u);
    }
}

TEST_F(StreamingFixture, EditsByOthersKeepTheRunBufferInStep) {
    // Right after the buffered text: that text is written out with its runs first.
    ZqCounted<ZqStreamingStory> story = MakeStory(u"");
    Write(*story.get(), u"abc", 9);
    const TextRange range = story->GetRange();
    ASSERT_TRUE(story->Character().SetRealAttribute(kSize, 10));
    ASSERT_TRUE(story->InsertTextAt(range.start, u"ZZ", 2));
    EXPECT_EQ(story->GetRunBuffer().GetStart(), 5);
    EXPECT_EQ(story->GetRunBuffer().GetLength(), 0);
    Write(*story.get(), u"d\r", 11);
    EXPECT_EQ(Text(), u"abcZZd\r\r\r");
    EXPECT_EQ(Sizes(0, 7), (std::vector<double>{9, 9, 9, 10, 10, 11, 11}));

    // Inside the buffered stretch: the inserted characters keep their own attributes; before
    // it, the stretch moves; a deletion and a replacement inside it leave it with their text.
    story = MakeStory(u"abcdef");
    story->SetRange(4, 4, false);
    ASSERT_TRUE(story->Character().SetRealAttribute(kSize, 20));
    ASSERT_TRUE(story->InsertTextAt(1, u"Q", 1));
    EXPECT_EQ(RunsOf(story->GetRunBuffer()).sizes,
              (std::vector<std::pair<int32, double>>{{1, 0}, {1, 20}, {3, 0}}));
    ASSERT_TRUE(story->DeleteRange(3, 4));
    EXPECT_EQ(story->GetRunBuffer().GetLength(), 4);
    ASSERT_TRUE(story->ReplaceRange(0, 1, u"RR", 2));
    EXPECT_EQ(RunsOf(story->GetRunBuffer()).sizes,
              (std::vector<std::pair<int32, double>>{{2, 0}, {1, 20}, {2, 0}}));
    Write(*story.get(), u"X\r", 12);
    story = {};
    EXPECT_EQ(Text(), u"RRQbdX\ref\r");
    EXPECT_EQ(Sizes(0, 7), (std::vector<double>{0, 0, 20, 0, 0, 12, 12}));
}

TEST_F(StreamingFixture, TextAnchorsGoAfterTheHeldTextBeforeThem) {
    // Each piece is text to write, or "@" and the name of an anchor to place; the story holds
    // "tail" after the insertion point.
    struct Case {
        const char* what;
        std::vector<std::u16string> pieces;
        std::u16string text;
    };
    const Case cases[] = {
        {"between two texts", {u"ab", u"@x", u"cd"}, u"ab\uFEFFcdtail\r"},
        {"after the text of the paragraph", {u"ab", u"@x"}, u"ab\uFEFFtail\r"},
        {"first in a paragraph", {u"ab\r", u"@x", u"cd"}, u"ab\r\uFEFFcdtail\r"},
        {"a second of one name moves the first", {u"ab", u"@x", u"cd", u"@x", u"ef"}, u"abcd\uFEFFeftail\r"},
        {"two names", {u"a", u"@x", u"b\rc", u"@y", u"d"}, u"a\uFEFFb\rc\uFEFFdtail\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZqCounted<ZqStreamingStory> story = MakeStory(u"tail");
        double size = 9;
        for (const std::u16string& piece : c.pieces) {
            if (piece.front() != u'@') {
                Write(*story.get(), piece, size++);
                continue;
            }
            const PMString name(piece.data() + 1, static_cast<int32>(piece.size() - 1));
            EXPECT_NE(story->PlaceTextAnchor({name, 0}, nullptr, nullptr), kInvalidUID);
        }
        story = {};
        EXPECT_EQ(Text(), c.text);
    }
    // The held text keeps its own formatting on either side of the anchor.
    ZqCounted<ZqStreamingStory> story = MakeStory(u"tail");
    Write(*story.get(), u"ab", 9);
    EXPECT_NE(story->PlaceTextAnchor({PMString(u"x", 1), 0}, nullptr, nullptr), kInvalidUID);
    Write(*story.get(), u"cd\r", 11);
    story = {};
    EXPECT_EQ(Text(), u"ab\uFEFFcd\rtail\r");
    EXPECT_EQ(Sizes(0, 2), (std::vector<double>{9, 9}));
    EXPECT_EQ(Sizes(3, 6), (std::vector<double>{11, 11, 11}));
}

TEST_F(StreamingFixture, LeadingAndLanguageGoOverTheParagraphAsCharacterAttributes) {
    ZqCounted<ZqStreamingStory> story = MakeStory(u"tail");
    ASSERT_TRUE(story->Paragraph().SetLeading(false, 18));
    ASSERT_TRUE(story->Paragraph().SetLanguage(77));
    Write(*story.get(), u"ab\r", 0);
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_TRUE(OverridesAt(i)->ContainsClass(kLead)) << i;
        EXPECT_TRUE(OverridesAt(i)->ContainsClass(host::kTextAttrLanguageBoss)) << i;
        EXPECT_FALSE(Strand(kParas)->GetLocalOverrides(i, nullptr, nullptr)->ContainsClass(kLead)) << i;
    }
    EXPECT_FALSE(OverridesAt(4)->ContainsClass(kLead));
    EXPECT_TRUE(story->Paragraph().GetOverrides()->ContainsClass(kLead));
    EXPECT_TRUE(story->Paragraph().GetOverrides()->ContainsClass(host::kTextAttrLanguageBoss));
}

TEST_F(StreamingFixture, AParagraphTheHostRefusesIsReportedAndDropped) {
    ZqCounted<ZqStreamingStory> story = MakeStory(u"tail");
    // The first insert is the temporary paragraph end; the second the paragraph.
    host::testing::FailCommand(host::kInsertTextCmdBoss, kFailure, 2);
    const std::u16string text = u"ab\rc";
    ASSERT_TRUE(story->Character().SetRealAttribute(kSize, 9));
    EXPECT_FALSE(story->InsertText(text.data(), static_cast<int32>(text.size())));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(Text(), u"\rtail\r");
    // Nothing landed on the temporary end or the text after it.
    EXPECT_EQ(Sizes(0, 5), std::vector<double>(5, 0));
    EXPECT_EQ(story->GetRunBuffer().GetLength(), 1);  // "c", still buffered
    Write(*story.get(), u"d\r", 9);
    story = {};
    EXPECT_EQ(Text(), u"cd\rtail\r");
    EXPECT_EQ(Sizes(0, 4), (std::vector<double>{9, 9, 9, 0}));
}

}  // namespace

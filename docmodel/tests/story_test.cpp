/*
 * Checks how a story object edits one thread of a text model through host commands. The fixture
 * builds a document and a story with a start range. The tests then set pending character or
 * paragraph attributes, make an edit, and read back the text, the range, the overrides on the
 * strands and the command journal. Range, pending attributes and text depend on each other: an
 * edit shifts the range, and the range decides where pending attributes are loaded from. Journal
 * counts cover whatever ran since the last Clear, and injected failures must be set up before the
 * call they should hit.
 */
#include <gtest/gtest.h>

#include "attribute_lists.h"
#include "docmodel/deferred_leading.h"
#include "docmodel/story.h"
#include "host/error_utils.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/object_model.h"
#include "host/testing/selection.h"
#include "host/text_commands.h"
#include "host/text_container.h"
#include "host/text_focus.h"
#include "host/text_model.h"
#include "story_fixture.h"

namespace {

using host::testing::CommandJournal;
using host::testing::JournalEntry;

using StoryFixture = StoryFixtureOf<ZqStory>;

// The 8 characters are cut after their last CR: "ab\rcd\r" goes in first with the paragraph
// attributes, then "ef". The split keeps the style off the tail paragraph, since "ef" joins the
// old "y", which must keep its own style.
TEST_F(StoryFixture, InsertingTextWithParagraphEndsGoesInTwoPiecesInOneSequence) {
    ZqCounted<ZqStory> story = MakeStory(u"xy", {1, 1});
    Override(0, 1, ListOf({{kLead, 30}}));
    story->ReloadAttributes(true);
    ASSERT_TRUE(story->Paragraph().SetStyle(50));
    // Reloading took the leading of 30 from "x", the character before the insertion point. It has
    // to go, or the inserted text would carry it besides the size and the exact comparison below
    // would fail.
    story->Character().ClearAttribute(kLead);
    ASSERT_TRUE(story->Character().SetRealAttribute(kSize, 20));
    // Drops the entries made by the setup, so that the sequence and insertion counts below belong
    // to InsertText alone.
    CommandJournal().Clear();

    const std::u16string text = u"ab\rcd\ref";
    ASSERT_TRUE(story->InsertText(text.data(), static_cast<int32>(text.size())));
    EXPECT_EQ(Text(), u"xab\rcd\refy\r");
    // The insertion point ends behind the new text: 1 + 8 = 9, just before "y".
    EXPECT_EQ(story->GetRange(), (TextRange{9, 9}));
    // The paragraph that held the insertion point and the new one take the paragraph style;
    // the last piece changes no paragraph.
    EXPECT_EQ(ParagraphStyleAt(0), 50u);
    // After the insertion the paragraphs start at 0 ("xab"), 4 ("cd") and 7 ("efy").
    EXPECT_EQ(ParagraphStyleAt(4), 50u);
    EXPECT_EQ(ParagraphStyleAt(7), 0u);
    // Every inserted character, the CRs included, carries exactly the pending overrides.
    const AttributeBossList pending = ListOf({{kSize, 20}});
    for (int32 i = 1; i < 9; ++i)
        EXPECT_TRUE(OverridesAt(i)->IsEqual(&pending, nullptr)) << i;
    EXPECT_FALSE(OverridesAt(9)->ContainsClass(kSize));

    int32 sequences = 0;
    for (const JournalEntry& entry : CommandJournal().Entries()) {
        if (entry.kind == JournalEntry::kSequenceBegin) {
            ++sequences;
        } else if (entry.kind == JournalEntry::kCommand) {
            // Depth 1 means directly inside a sequence. Together with the single sequence begin,
            // this shows that both insertions and the attribute commands share one sequence.
            EXPECT_EQ(entry.depth, 1);
        }
    }
    EXPECT_EQ(sequences, 1);
    EXPECT_EQ(CommandJournal().Count(host::kInsertTextCmdBoss), 2);
}

// A pending paragraph style takes effect only when the inserted text ends a paragraph. "abc" holds
// no CR, so style 50 is not written and the paragraph keeps style 0.
TEST_F(StoryFixture, TextWithoutParagraphEndsLeavesParagraphsAlone) {
    ZqCounted<ZqStory> story = MakeStory(u"xy", {2, 2});
    ASSERT_TRUE(story->Paragraph().SetStyle(50));
    ASSERT_TRUE(story->InsertText(u"abc", 3));
    EXPECT_EQ(CommandJournal().Count(host::kApplyTextStyleCmdBoss), 0);
    EXPECT_EQ(ParagraphStyleAt(0), 0u);
    EXPECT_EQ(story->GetRange(), (TextRange{5, 5}));
}

// Leading and language are set on the paragraph attributes but written to the character strand,
// over the whole paragraph. The insertion point at 8 lies after "se", so the new CR lands at 8 and
// ends the paragraph 6 to 8, including the "se" that was there before.
TEST_F(StoryFixture, PendingLeadingGoesOverWholeParagraphsAsACharacterAttribute) {
    ZqCounted<ZqStory> story = MakeStory(u"first\rsecond", {8, 8});
    ASSERT_TRUE(story->Paragraph().SetLeading(false, 18));
    ASSERT_TRUE(story->Paragraph().SetLanguage(77));
    ASSERT_TRUE(story->InsertText(u"\r", 1));
    // "se\r": the paragraph that the inserted CR ends; "cond" is not touched.
    for (int32 i = 6; i < 9; ++i) {
        InterfacePtr<ITextAttrRealNumber> leading(static_cast<ITextAttrRealNumber*>(
            OverridesAt(i)->QueryByClassID(kLead, PMIID{ITextAttrRealNumber::kDefaultIID})));
        ASSERT_TRUE(leading) << i;
        EXPECT_EQ(leading->Get(), 18) << i;
        EXPECT_TRUE(OverridesAt(i)->ContainsClass(host::kTextAttrLanguageBoss)) << i;
    }
    EXPECT_FALSE(OverridesAt(2)->ContainsClass(kLead));
    EXPECT_FALSE(OverridesAt(9)->ContainsClass(kLead));
    // The paragraph strand must stay free of the leading. It belongs in the character overrides
    // checked above.
    EXPECT_FALSE(Strand(kParas)->GetLocalOverrides(6, nullptr, nullptr)->ContainsClass(kLead));
    // Still pending.
    EXPECT_TRUE(story->Paragraph().GetOverrides()->ContainsClass(kLead));
    // Both attributes are held back only while the paragraph commands run. They must be pending
    // again afterwards, or the next paragraph would lose them.
    EXPECT_TRUE(story->Paragraph().GetOverrides()->ContainsClass(host::kTextAttrLanguageBoss));
}

// An incremental leading is added to what each run has, not set as one value: 12 + 2 = 14 in the
// first paragraph and 14 + 2 = 16 in the second. Extract, ApplyToRange and Restore must run in
// this order, because Extract empties the pending list and Restore fills it again.
TEST_F(StoryFixture, IncrementalLeadingRaisesEachRunsOwnLeading) {
    ZqCounted<ZqStory> story = MakeStory(u"ab\rcd");
    Override(0, 3, ListOf({{kLead, 12}}));
    Override(3, 2, ListOf({{kLead, 14}}));
    ZqTextAttributeMgr pending(document.get());
    ASSERT_TRUE(pending.Paragraph().SetLeading(true, 2));
    // A copy, because Extract changes the pending list itself and a pointer to it would show the
    // changed state.
    const AttributeBossList before = *pending.Paragraph().GetOverrides();
    DeferredLeadingAndLanguage deferred;
    deferred.Extract(pending);
    EXPECT_EQ(pending.Paragraph().GetOverrides()->CountBossesWithData(), 0);
    EXPECT_TRUE(deferred.ApplyToRange(model.get(), 1, 3));
    deferred.Restore();
    EXPECT_TRUE(pending.Paragraph().OverridesEqual(&before));
    const AttributeBossList fourteen = ListOf({{kLead, 14}});
    const AttributeBossList sixteen = ListOf({{kLead, 16}});
    // Index 0 lies before the start passed to ApplyToRange. It is raised all the same, because the
    // range is widened to whole paragraphs.
    EXPECT_TRUE(OverridesAt(0)->IsEqual(&fourteen, nullptr));
    EXPECT_TRUE(OverridesAt(4)->IsEqual(&sixteen, nullptr));
}

TEST_F(StoryFixture, PendingAttributesComeFromTheCharacterBeforeOrAtAParagraphStartTheOneAfter) {
    ZqCounted<ZqStory> story = MakeStory(u"ab\rcd");
    Override(0, 1, ListOf({{kSize, 20}}));
    Override(3, 1, ListOf({{kSize, 30}}));
    double size = 0;
    story->SetRange(1, 1, false);
    ASSERT_TRUE(story->Character().GetRealAttribute(kSize, &size));
    EXPECT_EQ(size, 20);
    // Position 3 follows the CR, so the character before it belongs to another paragraph. The
    // attributes come from "c" at 3, with size 30.
    story->SetRange(3, 3, false);
    EXPECT_EQ(story->GetAttributePosition(), 3);
    ASSERT_TRUE(story->Character().GetRealAttribute(kSize, &size));
    EXPECT_EQ(size, 30);
    // A selection is deleted by the insertion; the pending attributes stay the caller's.
    story->SetRange(3, 5, false);
    ASSERT_TRUE(story->Character().SetRealAttribute(kSize, 40));
    ASSERT_TRUE(story->InsertText(u"Z", 1));
    EXPECT_EQ(Text(), u"ab\rZ\r");
    ASSERT_TRUE(story->Character().GetRealAttribute(kSize, &size));
    EXPECT_EQ(size, 40);
    // A deletion that swallows the range start reloads them: from "b", which has no size.
    story->SetRange(3, 3, false);
    // Removes the CR and "Z", leaving "ab\r". The range collapses to 2 and the size of 40 is lost
    // in the reload, because "b" holds no size override.
    ASSERT_TRUE(story->DeleteRange(2, 4));
    EXPECT_EQ(story->GetRange(), (TextRange{2, 2}));
    EXPECT_FALSE(story->Character().GetRealAttribute(kSize, &size));
}

// The requested end of 40 is cut to 3, before the closing CR, so that an edit over the range
// cannot take that CR. The paragraph range does count it and ends at 4.
TEST_F(StoryFixture, RangesCoverAtMostTheThreadWithoutItsClosingParagraphEnd) {
    ZqCounted<ZqStory> story = MakeStory(u"abc", {0, 40});
    EXPECT_EQ(story->GetRange(), (TextRange{0, 3}));
    EXPECT_EQ(story->GetParagraphRange(1), (TextRange{0, 4}));
    host::testing::SetActiveContext(db);
    // The last argument says whether the host's selection follows the range. With false the
    // selection log stays empty; with true it gets entries, but no step that clears the selection
    // first.
    story->SetRange(0, 3, false);
    EXPECT_TRUE(host::testing::SelectionLog().empty());
    story->SetRange(0, 3, true);
    ASSERT_FALSE(host::testing::SelectionLog().empty());
    for (const std::string& line : host::testing::SelectionLog())
        EXPECT_NE(line, "deselect all");
}

// After SetTextModel the story writes at the given range of the second model, and the first text
// stays as it was.
TEST_F(StoryFixture, ReboundToAnotherTextModelItWritesThere) {
    ZqCounted<ZqStory> story = MakeStory(u"first");
    const UID other = builder.AddStory(u"second");
    const TextRange at{2, 2};
    story->SetTextModel(other, &at);
    ASSERT_TRUE(story->InsertText(u"X", 1));
    EXPECT_EQ(Text(), u"first\r");
    InterfacePtr<ITextModel> second(db, other, UseDefaultIID());
    EXPECT_EQ(second->GetText(0, second->TotalLength()), u"seXcond\r");
}

// The highest code point is 0x10FFFF, so 0x110000 is refused before a command is built. 0x1F600 is
// valid and takes two UTF-16 units, which moves "b" from index 1 to 3.
TEST_F(StoryFixture, CharactersAboveTheLastCodePointAreRefused) {
    ZqCounted<ZqStory> story = MakeStory(u"ab");
    EXPECT_FALSE(story->InsertCharAt(1, 0x110000));
    EXPECT_FALSE(story->ReplaceRangeWithChar(0, 1, 0x110000));
    EXPECT_EQ(CommandJournal().Count(host::kInsertTextCmdBoss), 0);
    EXPECT_EQ(CommandJournal().Count(host::kReplaceTextCmdBoss), 0);
    ASSERT_TRUE(story->InsertCharAt(1, 0x1F600));
    EXPECT_EQ(Text(), u"a\U0001F600b\r");
    ASSERT_TRUE(story->ReplaceRangeWithChar(0, 1, U'Z'));
    EXPECT_EQ(Text(), u"Z\U0001F600b\r");
}

TEST_F(StoryFixture, ReplacingOverTheRangeLeavesAnInsertionPointAfterTheNewText) {
    ZqCounted<ZqStory> story = MakeStory(u"abcdef", {2, 4});
    ASSERT_TRUE(story->ReplaceRange(1, 3, u"XYZW", 4));
    EXPECT_EQ(Text(), u"aXYZWdef\r");
    // The old range 2 to 4 overlaps the replaced 1 to 3, so it cannot be kept. It becomes the
    // point after the new text, 1 + 4 = 5.
    EXPECT_EQ(story->GetRange(), (TextRange{5, 5}));
    // Before the range: it moves.
    story->SetRange(6, 7, false);
    ASSERT_TRUE(story->ReplaceRange(0, 2, u"Q", 1));
    // Two characters became one ahead of the range, so both of its ends move back by one, from 6
    // and 7 to 5 and 6.
    EXPECT_EQ(story->GetRange(), (TextRange{5, 6}));
    EXPECT_FALSE(story->DeleteRange(5, 9));  // the closing CR stays
    EXPECT_EQ(story->GetRange(), (TextRange{5, 6}));
}

// A story made from a container counts its positions from the start of its thread, not of the
// model. The focus at cellStart + 1 to cellStart + 3 therefore reads as 1 to 3, and inserting "-"
// replaces the "el" of "cell".
TEST_F(StoryFixture, AContainersStoryWorksInItsThreadFromTheThreadsFocus) {
    MakeStory(u"main");
    const UID table = builder.AddTable(storyUID, 4, 1, 2);
    builder.SetCellText(table, 0, 1, u"cell");
    InterfacePtr<ITextContainer> cell(builder.QueryCellText(table, 0, 1));
    const int32 cellStart = cell->GetThreadStart(0);
    ASSERT_GT(cellStart, 0);
    // A focus in the main thread is not the cell's; one in the cell gives the range.
    InterfacePtr<ITextFocusList> focuses(db, storyUID, UseDefaultIID());
    InterfacePtr<ITextFocus>(focuses->NewFocus({cellStart + 1, cellStart + 3}));
    InterfacePtr<ITextFocus>(focuses->NewFocus({1, 2}));

    ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), cell.get()));
    ASSERT_TRUE(story->IsValid());
    EXPECT_EQ(story->GetThreadStart(), cellStart);
    EXPECT_EQ(story->GetRange(), (TextRange{1, 3}));
    ASSERT_TRUE(story->InsertText(u"-", 1));
    EXPECT_EQ(model->GetText(cellStart, 4), u"c-l\r");

    // A frame's text is its story's main thread, with the main thread's focus.
    InterfacePtr<ITextContainer> main(model->QueryTextContainer(0, 0, 0));
    ZqCounted<ZqStory> frameStory = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), main.get()));
    EXPECT_EQ(frameStory->GetThreadStart(), 0);
    EXPECT_EQ(frameStory->GetRange(), (TextRange{1, 2}));
}

// The container is queried before the merge, so the object still exists while its thread is gone.
// Such a story can be constructed, but it reports itself invalid and refuses edits.
TEST_F(StoryFixture, AStoryOfNoContainerOrOfAThreadThatWentIsInvalid) {
    MakeStory(u"main");
    const UID table = builder.AddTable(storyUID, 4, 1, 2);
    InterfacePtr<ITextContainer> right(builder.QueryCellText(table, 0, 1));
    builder.MergeCells(table, {0, 0, 1, 2});
    ZqStory gone(document.get(), right.get());
    EXPECT_FALSE(gone.IsValid());
    EXPECT_FALSE(gone.InsertText(u"z", 1));
    // The cast selects the constructor that takes a container rather than the one that takes a
    // UID.
    ZqStory none(document.get(), static_cast<const ITextContainer*>(nullptr));
    EXPECT_FALSE(none.IsValid());
}

TEST_F(StoryFixture, ATemporaryStoryIsDeletedWithItsTextModel) {
    MakeStory(u"ab");
    // Held by a plain pointer, because DeleteStoryAndRelease also gives up the reference. A
    // counting holder would release it a second time.
    auto* story = new ZqStory(document.get(), storyUID);
    story->DeleteStoryAndRelease();
    EXPECT_FALSE(db->IsValidUID(storyUID));
    EXPECT_EQ(CommandJournal().Count(host::kDeleteStoryCmdBoss), 1);
}

TEST_F(StoryFixture, MissingFactoriesAndFailedCommandsAreAnsweredFalse) {
    ZqCounted<ZqStory> story = MakeStory(u"ab", {2, 2});
    // The second insertion fails. "x\ry" goes in as "x\r" and "y", so the first piece stays in the
    // text and only "y" is missing.
    host::testing::FailCommand(host::kInsertTextCmdBoss, kFailure, 2);
    ASSERT_FALSE(story->InsertText(u"x\ry", 3));
    EXPECT_EQ(Text(), u"abx\r\r");
    EXPECT_EQ(story->GetRange(), (TextRange{4, 4}));  // moved for the piece that went in
    // The failure is told by the return value alone. The global error code is back at success, so
    // it does not carry over to later commands.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

    // Without the command factory no edit can be built, so each editing call has to answer false.
    host::testing::SetHasInterface(UIDRef(db, storyUID), PMIID{ITextModelCmds::kDefaultIID}, false);
    EXPECT_FALSE(story->InsertText(u"z", 1));
    EXPECT_FALSE(story->DeleteRange(0, 1));
    EXPECT_FALSE(story->ReplaceRange(0, 1, u"z", 1));
    EXPECT_FALSE(story->ApplyPendingAttributes(0, 1, true, true));

    ZqStory invalid(document.get(), UID{987654});
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_FALSE(invalid.InsertText(u"z", 1));
}

}  // namespace

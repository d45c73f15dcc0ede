// Inline holders and anchored settings; flushing, full composition and reading a story.

#include <memory>
#include <string>
#include <tuple>

#include "docmodel/anchored_settings.h"
#include "docmodel/attribute_set_mgr.h"
#include "docmodel/page_item_iterators.h"
#include "docmodel/story.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/composer_settings.h"
#include "host/error_utils.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/session.h"
#include "host/strands.h"
#include "host/tables.h"
#include "host/testing/command_journal.h"
#include "host/testing/faults.h"
#include "host/testing/hyperlinks.h"
#include "host/text_commands.h"
#include "host/text_container.h"
#include "host/text_model.h"
#include "page_item_settings_fixture.h"

namespace {

using host::testing::CommandJournal;

// Every field of a settings record, for comparing records.
auto Fields(const AnchoredObjectSettings& s) {
    // The tuple holds references into s, so it must not outlive the record. A temporary such as
    // Fields(AnchoredObjectSettings{}) is fine inside a single EXPECT_EQ, because it lives until
    // the end of that full expression.
    return std::tie(s.position, s.objectPointH, s.objectPointV, s.anchorPointH, s.anchorPointV, s.xRelativeTo,
                    s.yRelativeTo, s.xOffset, s.yOffset, s.aboveLineSpace, s.option1, s.option2, s.option3,
                    s.onBaseline);
}

// Adds to SettingsFixture what the inline tests share. An inline frame hangs below a holder in the
// hierarchy, and the anchored settings are read and written on the holder, not on the frame, so
// tests go from frame to holder with HolderOf before they call Settings.
struct InlineStoryFixture : SettingsFixture {
    // Gives a story whose own range is empty and sits at `at`. Methods that take a position use
    // that range start when they are passed -1, so `at` matters for those calls. Adopt takes over
    // the reference that comes with new.
    ZqCounted<ZqStory> Story(UID story, int32 at = 0) {
        const TextRange range{at, at};
        return ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), story, &range));
    }
    // Setters called through this pointer change the data directly, without an anchored settings
    // command. Tests can therefore prepare a holder or a style this way and still count only the
    // commands of the method they exercise.
    InterfacePtr<IAnchoredObjectData> Settings(UID uid) const {
        return InterfacePtr<IAnchoredObjectData>(Db(), uid, UseDefaultIID());
    }
    // Shows the table's rows first..last (exclusive) in the first column of the frame.
    UID ShowRows(UID frame, UID table, int32 first, int32 last) const {
        // The rows are shown in a column, not in the frame itself, so the path goes from the page
        // item to its text frame and then to that frame's first child.
        InterfacePtr<IHierarchy> textFrame(Db(), TextFrameOf(frame), UseDefaultIID());
        return host::ShowTableRows(Db(), table, textFrame->GetChildUID(0), first, last);
    }
    UID HolderOf(UID frame) const {
        InterfacePtr<IHierarchy> hierarchy(Db(), frame, UseDefaultIID());
        return hierarchy->GetParentUID();
    }
};

TEST(AnchoredObjectSettingsTest, LettersParseCaseInsensitivelyAndLeaveTheOutputOnFailure) {
    struct Case {
        bool (*parse)(UTF16TextChar, int32*);
        UTF16TextChar letter;
        bool ok;
        int32 index;
    };
    const Case cases[] = {
        {&ParseReferencePointHorizontal, u'E', true, 3}, {&ParseReferencePointHorizontal, u't', false, -7},
        {&ParseReferencePointVertical, u'b', true, 2},   {&ParseAnchorXRelativeTo, u'A', true, 4},
        {&ParseAnchorYRelativeTo, u'O', true, 11},       {&ParseAnchorYRelativeTo, u'z', false, -7},
        {&ParseAnchorYRelativeTo, u'\u00C5', false, -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.letter));
        // The starting value -7 is no valid index, so a failed parse that wrote to its output
        // would show. The failing cases expect -7 back, while u'E' turns it into 3.
        int32 index = -7;
        EXPECT_EQ(c.parse(c.letter, &index), c.ok);
        EXPECT_EQ(index, c.index);
    }
}

// Checks that the inline helpers switch between two states, inline with an offset and inline at
// the baseline, and that SetDefaults replaces whatever they left behind.
TEST(AnchoredObjectSettingsTest, InlineHelpersSetPositionBaselineAndOffset) {
    AnchoredObjectSettings s;
    // -DBL_MAX is also what yOffset holds when it is unset. The record must still count as inline
    // with offset, so that answer cannot depend on yOffset having a real value.
    s.SetInlineOffset(-DBL_MAX);
    EXPECT_TRUE(s.IsInlineWithOffset());
    EXPECT_EQ(s.yOffset, -DBL_MAX);
    s.SetInlineOffset(-4.5);
    EXPECT_EQ(s.yOffset, -4.5);
    s.SetInlineAtBaseline();
    EXPECT_FALSE(s.IsInlineWithOffset());
    s.SetDefaults();
    EXPECT_EQ(s.position, 3);
    EXPECT_EQ(s.yRelativeTo, 12);
    // The options are 0 or 1 once they are set, so 0xFF here means SetDefaults gives option3
    // neither on nor off.
    EXPECT_EQ(s.option3, 0xFF);
    EXPECT_EQ(s.onBaseline, 0);
}

// The command carries a bit mask in its IIntData next to the values in its IAnchoredObjectData. A
// field left unset must add no bit, or applying the record would overwrite a setting that nobody
// chose.
TEST_F(InlineStoryFixture, ApplyingSetsOnlyTheSetFieldsWithTheirMask) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kAnchoredSettingsCmdBoss));
    AnchoredObjectSettings fresh;
    // A fresh record has nothing set, so its mask is 0. This runs first on the same command, so
    // the bits found later come from the second Apply.
    AnchoredObjectSettings::Apply(fresh, cmd.get());
    EXPECT_EQ(InterfacePtr<IIntData>(cmd.get(), UseDefaultIID())->Get(), 0);

    AnchoredObjectSettings s;
    s.position = 1;
    s.anchorPointV = 2;
    s.yOffset = -3;
    s.option2 = 1;
    s.onBaseline = 1;
    AnchoredObjectSettings::Apply(s, cmd.get());
    // Five fields were set but four bits are expected: onBaseline is part of the record only and
    // has no bit in the command's mask.
    EXPECT_EQ(InterfacePtr<IIntData>(cmd.get(), UseDefaultIID())->Get(),
              kAnchoredPosition | kAnchoredAnchorPointV | kAnchoredYOffset | kAnchoredOption2);
    InterfacePtr<IAnchoredObjectData> data(cmd.get(), UseDefaultIID());
    EXPECT_EQ(data->GetPosition(), 1);
    EXPECT_EQ(data->GetAnchorPointV(), 2);
    EXPECT_EQ(data->GetOffset().y, -3);
    EXPECT_TRUE(data->GetOption2());
    AnchoredObjectSettings::Apply(s, nullptr);  // nothing to act on
}

// Walks from a frame to its holder and back, then from the holder to the text around its anchor.
// The second half asks an invalid holder the same questions, and each answer must be an empty
// value rather than a failure.
TEST_F(InlineStoryFixture, AnInlineHolderLeadsToItsFrameStoryAndRangeAndBack) {
    const UID story = doc.AddStory(u"ab\rcd");
    doc.AddTextFrame(story, {0, 0, 200, 100});
    const UID frame = host::NewInlineFrame(Db(), story, 4, 20, 10);  // a b CR c U+FFFC d
    const ZqInlineItem holder = ZqInlineItem::FromPageItem(Item(frame));
    EXPECT_TRUE(holder.HasAnchoredItem());
    EXPECT_EQ(ZqPageItem::FromInlineItem(holder).GetUID(), frame);
    // GetTextRange packs start and end into one integer, which Unpack splits again. The frame was
    // inserted at 4 and its anchor character is one unit long, hence {4, 5}.
    EXPECT_EQ(TextRange::Unpack(holder.GetTextRange()), (TextRange{4, 5}));
    ZqCounted<ZqStory> anchorStory = ZqCounted<ZqStory>::Adopt(holder.GetStory());
    ASSERT_TRUE(anchorStory);
    // The story's range is an insertion point before the anchor, {4, 4}, unlike the packed range
    // above, which covers the anchor character. GetStory hands over a reference, so its result is
    // adopted.
    EXPECT_EQ(anchorStory->GetRange(), (TextRange{4, 4}));
    EXPECT_FALSE(holder.IsTableAnchor());
    EXPECT_EQ(holder.CreateForwardCellIterator(), nullptr);

    const ZqInlineItem none(document.get(), kInvalidUID);
    EXPECT_FALSE(none.HasAnchoredItem());
    EXPECT_EQ(ZqPageItem::FromInlineItem(none).GetUID(), kInvalidUID);
    EXPECT_EQ(none.GetTextRange(), 0);
    EXPECT_EQ(none.GetStory(), nullptr);
}

TEST_F(InlineStoryFixture, AnAnchoredTableYieldsTheCellsOfItsShownRows) {
    const UID story = doc.AddStory(u"x");
    const UID frame = doc.AddTextFrame(story, {0, 0, 200, 100});
    // The table is anchored at position 1, after the "x", and has three rows of two columns.
    const UID table = doc.AddTable(story, 1, 3, 2);
    ShowRows(frame, table, 0, 2);
    // For a table, the UID of the table model itself serves as the holder; there is no frame to
    // climb from as in the inline frame tests.
    const ZqInlineItem holder(document.get(), table);
    ASSERT_TRUE(holder.IsTableAnchor());
    EXPECT_EQ(ZqTableModel::FromInlineItem(holder).GetUID(), table);
    for (bool forward : {true, false}) {
        // Both creators return an iterator that the caller owns, or null when the holder anchors
        // no table.
        std::unique_ptr<IZqPageItemIterator> cells(forward ? holder.CreateForwardCellIterator()
                                                           : holder.CreateReverseCellIterator());
        ASSERT_TRUE(cells);
        int32 count = 0;
        GridID first = kInvalidGridID;
        for (ZqPageItem* cell = cells->First(); cell; cell = cells->Next()) {
            if (count++ == 0)
                first = cell->GetGridID();
        }
        EXPECT_EQ(count, 4);  // rows 0 and 1; row 2 is shown nowhere
        // Two shown rows of two columns give the cell ids 1 to 4. The forward iterator starts at 1
        // and the reverse one at 4, the last shown cell rather than the last cell of the table.
        EXPECT_EQ(first, forward ? 1u : 4u);
    }
}

// One offset change is expected to take two commands, and option3 must still be on after both. The
// refused command and the holder that is not inline then show when the method has to stop early.
TEST_F(InlineStoryFixture, SettingTheVerticalOffsetKeepsOption3AndActsOnlyInline) {
    const UID story = doc.AddStory(u"ab");
    doc.AddTextFrame(story, {0, 0, 200, 100});
    const UID holder = HolderOf(host::NewInlineFrame(Db(), story, 1, 20, 10));
    Settings(holder)->SetOption3(kTrue);
    // Empties the journal after the setup, so the count below covers SetVerticalOffset alone.
    CommandJournal().Clear();
    ZqInlineItem(document.get(), holder).SetVerticalOffset(-7);
    EXPECT_EQ(Settings(holder)->GetOffset().y, -7);
    EXPECT_TRUE(Settings(holder)->GetOption3());
    EXPECT_EQ(CommandJournal().Count(host::kAnchoredSettingsCmdBoss), 2);

    // A refused command leaves the offset and skips the second one.
    host::testing::FailCommand(host::kAnchoredSettingsCmdBoss, kFailure);
    ZqInlineItem(document.get(), holder).SetVerticalOffset(-2);
    EXPECT_EQ(Settings(holder)->GetOffset().y, -7);
    // The method has to clear the error of the refused command itself. Left in the global error
    // code, it would look like a failure of whatever runs next.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    host::testing::ClearFaults();

    // Position 1 is not inline, so the method must return before it issues a command. The fault is
    // already cleared, so a count of 0 comes from the position and not from a refusal.
    Settings(holder)->SetPosition(1);
    CommandJournal().Clear();
    ZqInlineItem(document.get(), holder).SetVerticalOffset(-3);
    EXPECT_EQ(CommandJournal().Count(host::kAnchoredSettingsCmdBoss), 0);
}

// GetText counts UTF-16 units and adds no terminator: 259 units fill a buffer of 259 exactly. It
// also never ends its output on half of a surrogate pair.
TEST_F(InlineStoryFixture, LengthAndTextLeaveTheClosingReturnOut) {
    EXPECT_EQ(Story(doc.AddStory(u""))->GetLength(), 0);
    // Past a piece's end, with a pair across it.
    std::u16string text(255, u'a');
    // The pair takes units 255 and 256, and "bc" takes 257 and 258, which makes 255 + 2 + 2 = 259
    // units.
    text += u"\U0001F600bc";
    ZqCounted<ZqStory> story = Story(doc.AddStory(text));
    ASSERT_EQ(story->GetLength(), 259);
    std::u16string read(259, u'?');
    EXPECT_EQ(story->GetText(0, 259, read.data(), 259), 259);
    EXPECT_EQ(read, text);
    // A buffer too small for the pair at its end.
    UTF16TextChar small[256];
    // 256 units would end on the high half at 255, so that half is dropped and 255 units come
    // back.
    EXPECT_EQ(story->GetText(0, 259, small, 256), 255);
    UTF16TextChar two[2];
    // Starting at the pair, two units are just enough for both halves, so nothing is held back.
    // The low half of U+1F600 is 0xDE00.
    EXPECT_EQ(story->GetText(255, 259, two, 2), 2);
    EXPECT_EQ(two[1], 0xDE00);
}

// The same code, U+F041, is stored twice, but only the first one gets the symbol font. That shows
// the mapping depends on the font of each character and not on its code alone. For the first,
// 0xF041 - 0xF000 = 0x41, which is 'A'.
TEST_F(InlineStoryFixture, PrivateUseCharactersOfSymbolFontsComeBackAsTheirCharacters) {
    const UID uid = doc.AddStory(u"\uF041\uF041\uE000");
    ZqCounted<ZqStory> story = Story(uid);
    K2AttributeSetMgr symbol(document.get());
    ASSERT_TRUE(symbol.SetFontFamilyByName(host::kTextAttrFontUIDBoss, PMString("Symbol")));
    ASSERT_TRUE(symbol.SetFontStyleName(PMString("Regular")));
    InterfacePtr<ITextModelCmds> cmds(Db(), uid, UseDefaultIID());
    // Applies to one unit from position 0. The shared_ptr deletes the list it holds, so it gets a
    // copy of its own instead of the list that symbol hands out.
    InterfacePtr<ICommand> cmd(cmds->ApplyCmd(
        0, 1, boost::shared_ptr<AttributeBossList>(new AttributeBossList(*symbol.GetOverrides())),
        host::kCharAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    UTF16TextChar read[3];
    ASSERT_EQ(story->GetText(0, 3, read, 3), 3);
    EXPECT_EQ(read[0], u'A');    // in the symbol font
    EXPECT_EQ(read[1], 0xF041);  // in no font
    EXPECT_EQ(read[2], 0xE000);
}

// A frame holds two columns of one line, so 20 units: positions 0 to 19 are in the first frame, 20
// to 39 in the second and 40 to 49 in the third. GetFrames must still yield three items, one for
// each frame and not one for each column.
TEST_F(InlineStoryFixture, FramesAndTheFrameOfAPosition) {
    const UID uid = doc.AddStory(std::u16string(50, u'a'));
    // Three two-column frames, each 10 units a line.
    const UID frames[] = {doc.AddTextFrame(uid, {0, 0, 132, 15}, 0, 2),
                          doc.AddTextFrame(uid, {0, 100, 132, 115}, 0, 2),
                          doc.AddTextFrame(uid, {0, 200, 132, 215}, 0, 2)};
    ZqCounted<ZqStory> story = Story(uid, 45);
    std::unique_ptr<IZqPageItemIterator> items(story->GetFrames());
    int32 n = 0;
    for (ZqPageItem* item = items->First(); item; item = items->Next())
        EXPECT_EQ(item->GetUID(), frames[n++]);
    EXPECT_EQ(n, 3);
    // Starts as true so that the false checked below must have been written by GetFrameAt.
    bool overset = true;
    // -1 stands for the start of the story's range, 45 here, which lies in the third frame.
    // Position 3 is given outright and lies in the first.
    EXPECT_EQ(story->GetFrameAt(-1, &overset).GetUID(), frames[2]);
    EXPECT_FALSE(overset);
    EXPECT_EQ(story->GetFrameAt(3, &overset).GetUID(), frames[0]);
    EXPECT_FALSE(story->IsOverset());
    EXPECT_TRUE(story->IsStoryOfItem(Item(frames[1])));
    EXPECT_FALSE(story->IsStoryOfItem(Item(doc.AddTextFrame(doc.AddStory(u"z"), {0, 300, 50, 350}))));
}

// Flush must not return before the added pages are there, since the test looks at the page count
// straight after it.
TEST_F(InlineStoryFixture, FullCompositionAddsPagesForOversetTextAndWaitsForThem) {
    host::SetComposerSettings({.storiesPerStep = 1,
                               .addPages = true,
                               .maxAddedPages = 100,
                               .growingStory = {},
                               .facingPages = false});
    const UID uid = doc.AddStory(std::u16string(100, u'a'));
    doc.AddTextFrame(uid, {0, 0, 60, 30});  // two lines of ten
    ZqCounted<ZqStory> story = Story(uid);
    EXPECT_TRUE(story->IsOverset());
    EXPECT_EQ(document->GetPageCount(), 1);
    InterfacePtr<IIdleTaskMgr> idle(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(idle);
    story->Flush(kFlushEverything);
    EXPECT_FALSE(story->IsOverset());
    // The first frame takes 20 of the 100 units. The other 80 go at 20 a page onto four added
    // pages, 1 + 4 = 5, far below the limit of 100.
    EXPECT_EQ(document->GetPageCount(), 5);

    // Without page adding the story stays overset; a story without frames composes nothing.
    host::SetComposerSettings({});
    ZqCounted<ZqStory> other = Story(doc.AddStory(std::u16string(100, u'b')));
    other->Flush(kFlushEverything);
    EXPECT_EQ(document->GetPageCount(), 5);
}

// PendingInlineItems returns the story's own queue by reference, so the test can fill it directly.
// The weaker flush comes first because it must leave the queue alone; after kFlushRecompose there
// would be nothing left to compare.
TEST_F(InlineStoryFixture, FlushingRecomposesPendingInlineFramesAndEmptiesTheQueue) {
    const UID uid = doc.AddStory(u"ab");
    doc.AddTextFrame(uid, {0, 0, 200, 100});
    const UID inlineFrame = host::NewInlineFrame(Db(), uid, 1, 20, 10);
    ZqCounted<ZqStory> story = Story(uid);
    story->PendingInlineItems().push_back(static_cast<int32>(inlineFrame));
    story->Flush(kFlushHeldTextOpen);
    EXPECT_EQ(story->PendingInlineItems().size(), 1u);
    story->Flush(kFlushRecompose);
    EXPECT_TRUE(story->PendingInlineItems().empty());
}

// Loads the same frame against a style that does not control anchored settings, then against one
// that does, and finally loads a frame that is not inline. One record is reused throughout, so the
// later checks also show that loading first resets what an earlier load left.
TEST_F(InlineStoryFixture, LoadingKeepsWhatDiffersFromAStyleThatControlsAnchoredSettings) {
    const UID story = doc.AddStory(u"ab");
    doc.AddTextFrame(story, {0, 0, 200, 100});
    const UID frame = host::NewInlineFrame(Db(), story, 1, 20, 10);
    const UID holder = HolderOf(frame);
    const UID style = ObjectStyle(u"Anchored");
    UseStyle(frame, style);
    // Holder and style get equal values, so that once the style controls these settings they count
    // as inherited and drop out of the record.
    for (UID target : {holder, style}) {
        Settings(target)->SetPosition(1);
        Settings(target)->SetObjectPointH(2);
        Settings(target)->SetYRelativeTo(7);
        Settings(target)->SetXOffset(4);
        Settings(target)->SetYOffset(-3);
        Settings(target)->SetOption1(kTrue);
    }
    // A style that does not control anchored settings is no base: everything is read.
    AnchoredObjectSettings read;
    AnchoredObjectSettings::LoadFromPageItem(&read, Item(frame));
    EXPECT_EQ(read.position, 1);
    EXPECT_EQ(read.objectPointH, 2);
    EXPECT_EQ(read.yRelativeTo, 7);
    EXPECT_EQ(read.yOffset, -3);
    EXPECT_EQ(read.option1, 1);
    // Nobody set option2, yet it reads as 0, a real off value: without a base, settings at their
    // defaults are loaded too.
    EXPECT_EQ(read.option2, 0);

    // Against a controlling style, only the position and what differs by 1e-8 or more.
    Control(style, host::kAnchoredObjectCategory);
    AnchoredObjectSettings::LoadFromPageItem(&read, Item(frame));
    AnchoredObjectSettings expected;
    // The position is kept even though it equals the style's.
    expected.position = 1;
    EXPECT_EQ(Fields(read), Fields(expected));
    Settings(holder)->SetYOffset(-3 + 5e-9);
    Settings(holder)->SetXOffset(4.5);
    Settings(holder)->SetOption1(kFalse);
    AnchoredObjectSettings::LoadFromPageItem(&read, Item(frame));
    // The offset differs from the style's by 5e-9, below 1e-8, so it counts as equal and stays
    // unset. The x offset differs by 0.5 and option1 is off against on, so both are loaded.
    EXPECT_EQ(read.yOffset, -DBL_MAX);
    EXPECT_EQ(read.xOffset, 4.5);
    EXPECT_EQ(read.option1, 0);

    // Not inline: all unset.
    AnchoredObjectSettings::LoadFromPageItem(&read, Item(doc.AddTextFrame(story, {0, 200, 50, 250})));
    EXPECT_EQ(Fields(read), Fields(AnchoredObjectSettings{}));
}

TEST_F(InlineStoryFixture, LineMetricsAreTheComposedLinesAscentAndDescent) {
    const UID uid = doc.AddStory(u"ab cd");
    doc.AddTextFrame(uid, {0, 0, 200, 100});
    // Makes only the "c" 20 points. It shares the line with the range start, and the metrics
    // belong to the whole line: 0.8 * 20 = 16 above the baseline and 0.2 * 20 = 4 below.
    SetPointSize(uid, 3, 1, 20);
    ZqCounted<ZqStory> story = Story(uid);
    double ascent = 0;
    double descent = 0;
    ASSERT_TRUE(story->GetLineMetrics(-1, &ascent, &descent));
    EXPECT_DOUBLE_EQ(ascent, 16);  // the line's largest size counts
    EXPECT_DOUBLE_EQ(descent, 4);
    // Text without a frame has no composed line, so the call reports failure instead of metrics.
    EXPECT_FALSE(Story(doc.AddStory(u"no frame"))->GetLineMetrics(0, &ascent, &descent));
}

// The adjustment skips the anchors that directly follow the frame and takes the ascent of the line
// with the first character after them. Here that is the "b" on the second line, not the line the
// frame itself is in.
TEST_F(InlineStoryFixture, AnInlineFrameMovesOntoTheBaselineAfterTheAnchorsThatFollowIt) {
    const UID uid = doc.AddStory(u"ab");
    // Two lines: "a" and three anchors, then "b" at 24 points.
    doc.AddTextFrame(uid, {0, 0, 24, 100});
    // The frame under test is 30 high and stays at 1, because the other two anchors go in behind
    // it at 2 and 3. That puts "b" at 4, the position enlarged below.
    const UID frame = host::NewInlineFrame(Db(), uid, 1, 4, 30);
    host::NewInlineFrame(Db(), uid, 2, 4, 10);
    host::NewInlineFrame(Db(), uid, 3, 4, 10);
    SetPointSize(uid, 4, 1, 24);
    const ZqInlineItem holder(document.get(), HolderOf(frame));
    EXPECT_FALSE(holder.IsOnBaseline());  // offset 0
    holder.AdjustBaselineOffset();
    // The ascent of "b" is 0.8 * 24 = 19.2, and 19.2 - 30 = -10.8. The starting offset of 0 was
    // 10.8 away from that, so the holder was not on its baseline.
    EXPECT_NEAR(Settings(holder.GetUID())->GetOffset().y, 0.8 * 24 - 30, 1e-9);
    EXPECT_TRUE(holder.IsOnBaseline());
    // On the baseline means close to it, not equal: 0.9 away still counts and 1.1 no longer does.
    Settings(holder.GetUID())->SetYOffset(0.8 * 24 - 30 + 0.9);
    EXPECT_TRUE(holder.IsOnBaseline());
    Settings(holder.GetUID())->SetYOffset(0.8 * 24 - 30 + 1.1);
    EXPECT_FALSE(holder.IsOnBaseline());

    // Loading a frame on its baseline gives an inline position on the baseline.
    Settings(holder.GetUID())->SetYOffset(0.8 * 24 - 30);
    AnchoredObjectSettings read;
    AnchoredObjectSettings::LoadFromPageItem(&read, Item(frame));
    EXPECT_EQ(read.position, 0);
    EXPECT_EQ(read.onBaseline, 1);
}

TEST_F(InlineStoryFixture, CrossReferencesToPendingDestinationsAreRefreshed) {
    const UID uid = doc.AddStory(u"Intro\rSee ?? and ?? now");
    doc.AddTextFrame(uid, {0, 0, 400, 100});
    const UID intro = host::NewTextDestination(Db(), uid, 0, PMString("Intro"));
    const UID end = host::NewTextDestination(Db(), uid, 24, PMString("End"));
    host::NewCrossReference(Db(), uid, 11, 2, intro);
    host::NewCrossReference(Db(), uid, 18, 2, end);
    ZqCounted<ZqStory> story = Story(uid, 2);
    // 999 belongs to no destination made here. It must neither stop the refresh nor stay in the
    // list.
    story->PendingDestinations() = {static_cast<int32>(intro), static_cast<int32>(end), 999};
    std::u16string text(29, u'?');
    ASSERT_EQ(story->GetText(0, 29, text.data(), 29), 29);  // reading flushes
    EXPECT_EQ(text, u"\uFEFFIntro\rSee Intro and End now\uFEFF");
    // Only the destination marked in the paragraph of the range start stays pending.
    EXPECT_EQ(story->PendingDestinations(), std::vector<int32>{static_cast<int32>(intro)});
    EXPECT_EQ(story->GetRange(), (TextRange{2, 2}));
}

TEST_F(InlineStoryFixture, FullCompositionRefreshesCrossReferencesAfterPlacingDestinations) {
    host::SetComposerSettings({.storiesPerStep = 1,
                               .addPages = true,
                               .maxAddedPages = 100,
                               .growingStory = {},
                               .facingPages = false});
    const UID uid = doc.AddStory(u"Intro\rSee ?? " + std::u16string(100, u'a'));
    doc.AddTextFrame(uid, {0, 0, 60, 30});
    const UID intro = host::NewTextDestination(Db(), uid, 0, PMString("Intro"));
    host::NewCrossReference(Db(), uid, 11, 2, intro);
    ZqCounted<ZqStory> story = Story(uid, 2);
    story->PendingDestinations() = {static_cast<int32>(intro)};
    // This queue belongs to the document and leads to the placing on a page, while the story's
    // list above leads to the refresh of the references. The destination has to be in both for the
    // whole sequence to run.
    document->QueuePendingDestination({static_cast<int32>(intro), 1});
    // Placing the destination on its page renames it, so the second refresh shows.
    int32 placed = 0;
    host::testing::SetPageDestinationHandler([&](UID destination, UID) {
        InterfacePtr<ITextDestination> target(Db(), destination, UseDefaultIID());
        target->Set(target->GetMarkerUID(), target->GetTextModelUID(), kFalse, PMString("Chapter"));
        ++placed;
        return kSuccess;
    });
    story->Flush(kFlushEverything);
    EXPECT_EQ(placed, 1);
    EXPECT_GT(document->GetPageCount(), 1);
    // The marker, "Intro", the return, "See " and "Chapter" are 1 + 5 + 1 + 4 + 7 = 18 units.
    std::u16string text(18, u'?');
    ASSERT_EQ(story->GetText(0, 18, text.data(), 18), 18);
    EXPECT_EQ(text, u"\uFEFFIntro\rSee Chapter");
}

// A story made from a cell's text container must name the cell by its grid id even when its row is
// not shown. Only the UID of the table frame is then missing, and the position does not count as
// overset.
TEST_F(InlineStoryFixture, APositionInACellIsTheCellOfTheTableFrameShowingItsRow) {
    const UID uid = doc.AddStory(u"x");
    // The frame holds the line "x" and the table's first row only (14.4 pt each).
    const UID frame = doc.AddTextFrame(uid, {0, 0, 200, 40});
    const UID table = doc.AddTable(uid, 1, 3, 2);
    // The result is the UID of the table frame that shows the row, which differs from the text
    // frame; positions in shown cells must resolve to it.
    const UID rowFrame = ShowRows(frame, table, 0, 1);
    InterfacePtr<ITableModel> model(Db(), table, UseDefaultIID());
    InterfacePtr<ITableText> cells(model.get(), UseDefaultIID());
    for (const GridAddress address : {GridAddress{0, 1}, GridAddress{2, 0}}) {
        const GridID id = model->GetGridID(model->GetCellAnchor(address));
        InterfacePtr<ITextContainer> cellText(cells->QueryCellText(id));
        ASSERT_TRUE(cellText);
        ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), cellText.get()));
        bool overset = true;
        const ZqPageItem item = story->GetFrameAt(0, &overset);
        EXPECT_EQ(item.GetGridID(), id);
        EXPECT_EQ(item.GetUID(), address.row == 0 ? rowFrame : kInvalidUID);  // row 2 is shown nowhere
        EXPECT_FALSE(overset);
    }
    // The main thread's text is the frame's.
    EXPECT_EQ(Story(uid)->GetFrameAt(0, nullptr).GetUID(), frame);
}

}  // namespace

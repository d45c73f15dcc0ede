// Making items inline, anchored settings, reading text in pieces, symbol-font codes, scheduled
// commands and the background composer's idle task.

#include <gtest/gtest.h>

#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/command.h"
#include "host/command_data.h"
#include "host/composed_text.h"
#include "host/composer_settings.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/fonts.h"
#include "host/idle_tasks.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/page_items.h"
#include "host/session.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"
#include "host/text_reading.h"
#include "host/utils_boss.h"

namespace {

struct InlineFixture : ::testing::Test {
    ErrorCode MakeInline(UID story, int32 position, UID item, int32 mask = 0, PMReal yOffset = 0) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kMakeInlineCmdBoss));
        InterfacePtr<IRangeData>(cmd.get(), UseDefaultIID())->Set({position, position});
        InterfacePtr<IUIDData>(cmd.get(), UseDefaultIID())->Set(UIDRef(Db(), item));
        InterfacePtr<IAnchoredObjectData>(cmd.get(), UseDefaultIID())->SetYOffset(yOffset);
        InterfacePtr<IIntData>(cmd.get(), UseDefaultIID())->Set(mask);
        cmd->SetItemList(UIDList(Db(), story));
        const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return result;
    }
    IDataBase* Db() const { return doc.GetDataBase(); }

    host::testing::DocumentBuilder doc;
};

TEST_F(InlineFixture, MakeInlineBindsAnItemToAnExistingAnchorCharacter) {
    const UID story = doc.AddStory(u"a\uFFFCb");
    doc.AddTextFrame(story, {0, 0, 200, 100});
    const UID item = doc.AddGraphicFrame({300, 300, 340, 320});
    InterfacePtr<IItemState>(Db(), item, UseDefaultIID())->SetState(kTrue);

    EXPECT_EQ(MakeInline(story, 0, item), kFailure);  // no U+FFFC there
    EXPECT_EQ(MakeInline(story, 1, kInvalidUID), kFailure);
    ASSERT_EQ(MakeInline(story, 1, item, kAnchoredYOffset, -6), kSuccess);
    InterfacePtr<IOwnedItemStrand> owned(Db(), story, UseDefaultIID());
    const UID holder = owned->GetOwnedUID(1);
    InterfacePtr<IHierarchy> hierarchy(Db(), holder, UseDefaultIID());
    ASSERT_TRUE(hierarchy);
    EXPECT_EQ(hierarchy->GetChildUID(0), item);
    EXPECT_EQ(InterfacePtr<IAnchoredObjectData>(Db(), holder, UseDefaultIID())->GetOffset().y, -6);
    EXPECT_FALSE(InterfacePtr<IItemState>(Db(), item, UseDefaultIID())->GetState());
    InterfacePtr<IInlineAnchor> anchor(Db(), holder, UseDefaultIID());
    EXPECT_EQ(anchor->GetTextModelUID(), story);
    EXPECT_EQ(anchor->GetAnchorLength(), 1);
    // The holder stands where its frame did not: its size is the item's.
    const PMRect bounds = InterfacePtr<IInlineGeometry>(Db(), holder, UseDefaultIID())->GetPasteboardBounds();
    EXPECT_DOUBLE_EQ(bounds.Width(), 40);
    EXPECT_DOUBLE_EQ(bounds.Height(), 20);
    // Neither the anchor nor the item can be bound twice.
    EXPECT_EQ(MakeInline(story, 1, doc.AddGraphicFrame({0, 0, 10, 10})), kFailure);
}

TEST_F(InlineFixture, TheSettingsCommandChangesOnlyTheMaskedFields) {
    const UID story = doc.AddStory(u"ab");
    InterfacePtr<IHierarchy> frame(Db(), host::NewInlineFrame(Db(), story, 1, 10, 10), UseDefaultIID());
    const UID holder = frame->GetParentUID();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kAnchoredSettingsCmdBoss));
    InterfacePtr<IAnchoredObjectData> data(cmd.get(), UseDefaultIID());
    data->SetPosition(2);
    data->SetAboveLineSpace(4);
    data->SetOption1(kTrue);
    InterfacePtr<IIntData>(cmd.get(), UseDefaultIID())->Set(kAnchoredAboveLineSpace | kAnchoredOption1);
    cmd->SetItemList(UIDList(Db(), holder));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    InterfacePtr<IAnchoredObjectData> settings(Db(), holder, UseDefaultIID());
    EXPECT_EQ(settings->GetPosition(), 0);
    EXPECT_EQ(settings->GetAboveLineSpace(), 4);
    EXPECT_TRUE(settings->GetOption1());
    // An item without settings refuses the whole command.
    cmd->SetItemList(UIDList(Db(), story));
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

TEST_F(InlineFixture, TextPiecesNeverSplitAPairAndCountCharacters) {
    std::u16string text(255, u'a');
    text += u"\U0001F600xy";
    const UID story = doc.AddStory(text);
    InterfacePtr<ITextModel> model(Db(), story, UseDefaultIID());
    InterfacePtr<ITextStrand> strand(static_cast<ITextStrand*>(
        model->QueryStrand(host::kTextStrandBoss, PMIID{ITextStrand::kDefaultIID})));
    ASSERT_TRUE(strand);
    int32 chars = -1;
    const TextChunk first = strand->FindChunk(10, &chars);
    EXPECT_EQ(first.length, 257);  // the pair stays whole
    EXPECT_TRUE(first.hasPairs);
    EXPECT_EQ(chars, 10);
    const TextChunk second = strand->FindChunk(257, &chars);
    EXPECT_EQ(second.start, 257);
    EXPECT_EQ(chars, 0);
    EXPECT_EQ(strand->FindChunk(10000, &chars).units, nullptr);
    const UTF16TextChar pair[] = {u'a', 0xD83D, 0xDE00, u'b'};
    EXPECT_EQ(CharOffsetToUTF16Offset(pair, 4, 2), 3);
    EXPECT_EQ(CharOffsetToUTF16Offset(pair, 4, 9), 4);
}

TEST_F(InlineFixture, SymbolFontsGiveTheirPrivateUseCharactersCodes) {
    InterfacePtr<IFontUtils> utils = UtilsBoss::QueryUtils<IFontUtils>();
    InterfacePtr<IFontManager> fonts(Db(), Db()->GetRootUID(), UseDefaultIID());
    InterfacePtr<IPMFont> symbol(fonts->QueryFontByName(PMString("Symbol"), 0, 0, 0, 12));
    InterfacePtr<IPMFont> courier(fonts->QueryFontByName(PMString("Courier"), 0, 0, 0, 12));
    ASSERT_TRUE(symbol && courier);
    EXPECT_EQ(utils->GetCodeForCharacter(0xF061, symbol.get(), 255), 0x61);
    EXPECT_EQ(utils->GetCodeForCharacter(0xF061, courier.get(), 255), 0);
    EXPECT_EQ(utils->GetCodeForCharacter(0xE061, symbol.get(), 255), 0);
    EXPECT_EQ(utils->GetCodeForCharacter(0xF0FF, symbol.get(), 0x7F), 0);
    EXPECT_EQ(utils->GetUnicodeForCode(0x61, 0), U'a');
    EXPECT_EQ(utils->GetUnicodeForCode(0x10, 0), 0u);
}

// Schedules a new command of its own class each time it runs.
int32 gReschedules = 0;
constexpr ClassID kRescheduleCmdBoss{0x7E0220};
class RescheduleCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        ++gReschedules;
        InterfacePtr<ICommand> again(CmdUtils::CreateCommand(kRescheduleCmdBoss));
        CmdUtils::ScheduleCommand(again.get(), 0);
    }
};

TEST_F(InlineFixture, CommandsScheduledWhileProcessingWaitForTheNextCall) {
    const ImplementationInfo implementations[] = {
        {ImplementationID{0x7E0120}, &host::MakeImplementation<RescheduleCmd>}};
    const ClassDescription classes[] = {
        {kRescheduleCmdBoss, ClassID{}, {{PMIID{ICommand::kDefaultIID}, ImplementationID{0x7E0120}}}}};
    ASSERT_TRUE(host::RegisterImplementations(implementations));
    ASSERT_TRUE(host::RegisterClasses(classes));
    gReschedules = 0;
    InterfacePtr<ICommand> first(CmdUtils::CreateCommand(kRescheduleCmdBoss));
    CmdUtils::ScheduleCommand(first.get(), 0);
    CmdUtils::ProcessScheduledCmds(0);
    EXPECT_EQ(gReschedules, 1);
    CmdUtils::ProcessScheduledCmds(0);
    EXPECT_EQ(gReschedules, 2);
}

TEST_F(InlineFixture, ScheduledCommandsRunByPriorityFirstQueuedFirst) {
    const UID story = doc.AddStory(u"x");
    InterfacePtr<ICommand> late(CmdUtils::CreateCommand(host::kAddPageForStoryCmdBoss));
    late->SetItemList(UIDList(Db(), story));
    CmdUtils::ScheduleCommand(late.get(), 5);
    host::testing::CommandJournal().Clear();
    CmdUtils::ProcessScheduledCmds(0);
    EXPECT_EQ(host::testing::CommandJournal().Count(host::kAddPageForStoryCmdBoss), 0);
    CmdUtils::ProcessScheduledCmds(5);
    EXPECT_EQ(host::testing::CommandJournal().Count(host::kAddPageForStoryCmdBoss), 1);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);  // a story without frames gets no page
}

TEST_F(InlineFixture, TheIdleTaskComposesStepByStepAndEnds) {
    host::SetComposerSettings({.storiesPerStep = 1,
                               .addPages = true,
                               .maxAddedPages = 2,
                               .growingStory = {},
                               .facingPages = false});
    const UID story = doc.AddStory(std::u16string(100, u'a'));
    doc.AddTextFrame(story, {0, 0, 60, 30});
    doc.AddTextFrame(doc.AddStory(u"b"), {100, 0, 160, 30});
    InterfacePtr<IIdleTaskMgr> idle(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPageList> pages(Db(), Db()->GetRootUID(), UseDefaultIID());
    int32 steps = 0;
    while (idle->RunTasks(0, nullptr) == kIdleMoreWork) {
        CmdUtils::ProcessScheduledCmds(0);
        ASSERT_LT(++steps, 20);
    }
    EXPECT_GT(steps, 2);
    EXPECT_EQ(pages->GetPageCount(), 3);  // two added at most
    InterfacePtr<IFrameList> frames(Db(), story, UseDefaultIID());
    EXPECT_EQ(frames->GetFrameCount(), 3);
    EXPECT_TRUE(frames->IsOverset());
    EXPECT_GT(idle->RunTasks(0, nullptr), 0);
}

TEST_F(InlineFixture, InlineFramesTakeTheirWidthInTheLineAndSitAtItsTopPlusTheirOffset) {
    const UID story = doc.AddStory(u"aaaa");
    const UID frame = doc.AddTextFrame(story, {100, 50, 130, 150});  // a column 30 wide
    const UID inlineFrame = host::NewInlineFrame(Db(), story, 2, 20, 10);
    InterfacePtr<IHierarchy> holder(
        Db(), InterfacePtr<IHierarchy>(Db(), inlineFrame, UseDefaultIID())->GetParentUID(), UseDefaultIID());
    InterfacePtr<IInlineGeometry> geometry(holder.get(), UseDefaultIID());
    InterfacePtr<ILineStrand> lines(Db(), story, UseDefaultIID());
    ComposedLine line;
    // "aa" (12) and the frame (20) do not fit in 30: the frame starts the second line.
    ASSERT_TRUE(lines->GetLineAt(2, &line));
    EXPECT_EQ(line.start, 2);
    // The column's inner coordinates on the spread (which lies at the pasteboard's origin).
    const UIDRef column(Db(), InterfacePtr<IFrameList>(Db(), story, UseDefaultIID())->GetNthFrameUID(0));
    auto onSpread = [&](PMReal y) { return host::InnerToSpreadMatrix(column).Transform({0, y}).y; };
    PMRect bounds = geometry->GetPasteboardBounds();
    EXPECT_DOUBLE_EQ(bounds.left, host::InnerBoundsInSpread(UIDRef(Db(), frame)).left);
    EXPECT_DOUBLE_EQ(bounds.top, onSpread(line.top));
    EXPECT_DOUBLE_EQ(bounds.Width(), 20);

    // Moved onto the baseline: the offset is the line's ascent less the frame's height.
    InterfacePtr<IAnchoredObjectData> settings(holder.get(), UseDefaultIID());
    settings->SetYOffset(line.baseline - line.top - 10);
    InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->DamageRange(2, 1);
    ASSERT_TRUE(lines->GetLineAt(2, &line));
    bounds = geometry->GetPasteboardBounds();
    EXPECT_DOUBLE_EQ(bounds.bottom, onSpread(line.baseline));
    // An item anchored elsewhere takes no room.
    settings->SetPosition(1);
    InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->DamageRange(2, 1);
    ASSERT_TRUE(lines->GetLineAt(2, &line));
    EXPECT_EQ(line.start, 0);
    EXPECT_EQ(line.count, 6);  // its closing CR included
}

// With automatic leading a line makes room for its inline frames: its baseline goes down to the
// lowest frame's bottom, a frame lifted above the line's top by its offset moves the line's text
// and frames down, and the next line starts below. Absolute leading keeps the line's height.
TEST_F(InlineFixture, LinesWithAutomaticLeadingMakeRoomForTheirInlineFrames) {
    struct Case {
        const char* what;
        PMReal height;
        PMReal offset;
        PMReal leading;  // -1: automatic
        PMReal frameTop, baseline, nextTop;
    };
    const Case cases[] = {
        {"a frame taller than the text", 30, 0, -1, 0, 30, 34.8},
        {"a frame lower than the text's ascent", 5, 0, -1, 0, 9.6, 14.4},
        {"a frame offset down", 10, 4, -1, 4, 14, 18.8},
        {"a frame offset above the line's top", 30, -10, -1, 0, 30, 34.8},
        {"absolute leading", 30, 0, 14, 0, 9.6, 14},
    };
    for (const Case& c : cases) {
        host::testing::DocumentBuilder built;
        IDataBase* db = built.GetDataBase();
        const UID story = built.AddStory(u"ab\rc");
        built.AddTextFrame(story, {0, 0, 200, 200});
        const UID item = host::NewInlineFrame(db, story, 1, 20, c.height);
        const UID holder = InterfacePtr<IHierarchy>(db, item, UseDefaultIID())->GetParentUID();
        InterfacePtr<IAnchoredObjectData>(db, holder, UseDefaultIID())->SetYOffset(c.offset);
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        if (c.leading >= 0) {
            InterfacePtr<ITextAttrRealNumber> leading(static_cast<ITextAttrRealNumber*>(
                CreateObject(host::kTextAttrLeadBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
            leading->Set(c.leading);
            AttributeBossList list;
            list.ApplyAttribute(leading.get());
            InterfacePtr<IAttributeStrand>(
                static_cast<IAttributeStrand*>(
                    model->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})))
                ->ApplyOverrides(0, 5, list);
        }
        model->DamageRange(0, 1);
        InterfacePtr<ILineStrand> lines(db, story, UseDefaultIID());
        ComposedLine first, second;
        ASSERT_TRUE(lines->GetLineAt(0, &first)) << c.what;
        ASSERT_TRUE(lines->GetLineAt(4, &second)) << c.what;
        const UIDRef column(db, InterfacePtr<IFrameList>(db, story, UseDefaultIID())->GetNthFrameUID(0));
        const PMReal lineTop = host::InnerToSpreadMatrix(column).Transform({0, first.top}).y;
        EXPECT_NEAR(host::InnerBoundsInSpread(UIDRef(db, item)).top, lineTop + c.frameTop, 1e-9) << c.what;
        EXPECT_NEAR(first.baseline - first.top, c.baseline, 1e-9) << c.what;
        EXPECT_NEAR(second.top - first.top, c.nextTop, 1e-9) << c.what;
    }
}

TEST_F(InlineFixture, PartialRecompositionComposesOneFrameAtATime) {
    const UID story = doc.AddStory(std::u16string(100, u'a'));
    // Three frames of two columns, two lines of ten each per column.
    for (PMReal top : {0, 100, 200})
        doc.AddTextFrame(story, {0, top, 132, top + 30}, 0, 2);
    InterfacePtr<IFrameList> frames(Db(), story, UseDefaultIID());
    InterfacePtr<IFrameListComposer> composer(Db(), story, UseDefaultIID());
    for (int32 expected : {2, 4, -1}) {
        composer->RecomposeDamagedFrames();
        EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), expected);
    }
    EXPECT_FALSE(frames->IsOverset());
    // An edit in the first frame starts there again; full recomposition does all at once.
    InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->Insert(3, u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    composer->RecomposeDamagedFrames();
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), 2);
    composer->RecomposeThruLastFrame();
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), -1);
    EXPECT_TRUE(frames->IsOverset());
}

TEST_F(InlineFixture, CopiedStoriesOwnCopiedHoldersAndDeletedHoldersAreOwnedByNone) {
    const UID story = doc.AddStory(u"ab");
    // Two threaded frames; the holders stand under the first one's column.
    const UID first = doc.AddTextFrame(story, {0, 0, 100, 20});
    const UID second = doc.AddTextFrame(story, {0, 100, 100, 120});
    const UID inlineFrame = host::NewInlineFrame(Db(), story, 1, 10, 10);
    InterfacePtr<IOwnedItemStrand> owned(Db(), story, UseDefaultIID());
    const UID holder = owned->GetOwnedUID(1);
    ASSERT_NE(holder, kInvalidUID);
    auto storyOf = [&](UID frame) {
        InterfacePtr<IGraphicFrameData> data(Db(), frame, UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> text(static_cast<IMultiColumnTextFrame*>(data->QueryTextFrame()));
        return text->GetTextModelRef().GetUID();
    };
    // Copying either frame gives its new story a holder of its own, anchored in it.
    for (UID frame : {first, second}) {
        const UID copyStory = storyOf(host::DuplicateLayoutNode(Db(), frame, doc.GetLayer()));
        ASSERT_NE(copyStory, story);
        const UID copied = InterfacePtr<IOwnedItemStrand>(Db(), copyStory, UseDefaultIID())->GetOwnedUID(1);
        EXPECT_NE(copied, holder);
        InterfacePtr<IInlineAnchor> anchor(Db(), copied, UseDefaultIID());
        ASSERT_TRUE(anchor);
        EXPECT_EQ(anchor->GetTextModelUID(), copyStory);
        EXPECT_EQ(anchor->GetTextIndex(), 1);
        InterfacePtr<IHierarchy> hierarchy(Db(), copied, UseDefaultIID());
        EXPECT_EQ(hierarchy->GetChildCount(), 1);
        EXPECT_NE(hierarchy->GetChildUID(0), inlineFrame);
    }
    EXPECT_EQ(owned->GetOwnedUID(1), holder);

    // Deleting the first frame keeps the holder: the story's other frame takes it.
    host::DeleteLayoutNode(Db(), first);
    ASSERT_TRUE(Db()->IsValidUID(holder));
    EXPECT_EQ(InterfacePtr<IHierarchy>(Db(), holder, UseDefaultIID())->GetParentUID(),
              doc.GetFirstColumn(second));
    EXPECT_EQ(owned->GetOwnedUID(1), holder);
    // Deleting the story's last frame deletes the holder; its character stays and owns nothing.
    host::DeleteLayoutNode(Db(), second);
    EXPECT_FALSE(Db()->IsValidUID(holder));
    EXPECT_EQ(owned->GetOwnedUID(1), kInvalidUID);
    EXPECT_EQ(InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->GetText(1, 1), u"\uFFFC");
}

}  // namespace

// An item is shown unless it hangs, through inline holders, on text that no column shows.
TEST_F(InlineFixture, AnItemAnchoredInOversetTextIsNotShownUpTheChain) {
    InterfacePtr<ILayoutUtils> utils(UtilsBoss::QueryUtils<ILayoutUtils>());
    // The outer story: a 60 x 30 frame shows one line of ten characters, made 22.4 pt high by
    // the 20 pt frame anchored in it.
    const UID outer = doc.AddStory(u"0123456789abcdefghij");
    doc.AddTextFrame(outer, {0, 0, 60, 30});
    // A text frame anchored at `index` of the outer story, showing an inner story that holds
    // an inline item of its own.
    auto chain = [&](int32 index) {
        const UID holderFrame = doc.AddInlineFrame(outer, index, 30, 20);
        const UID inner = doc.AddStory(u"x");
        host::NewTextFrame(Db(), holderFrame, {0, 0, 30, 20}, inner);
        return std::make_pair(holderFrame, doc.AddInlineFrame(inner, 0, 5, 5));
    };
    const auto [shownFrame, shownItem] = chain(0);
    const auto [hiddenFrame, hiddenItem] = chain(15);
    EXPECT_TRUE(utils->IsShown(UIDRef(Db(), shownFrame)));
    EXPECT_TRUE(utils->IsShown(UIDRef(Db(), shownItem)));
    EXPECT_FALSE(utils->IsShown(UIDRef(Db(), hiddenFrame)));
    EXPECT_FALSE(utils->IsShown(UIDRef(Db(), hiddenItem)));
    // Items on a spread, and items that cannot be reached, count as shown.
    EXPECT_TRUE(utils->IsShown(UIDRef(Db(), doc.AddGraphicFrame({0, 0, 10, 10}))));
    EXPECT_TRUE(utils->IsShown(UIDRef(Db(), UID(999999))));
    EXPECT_TRUE(utils->IsShown(UIDRef(nullptr, shownItem)));
    // Deleting text before the hidden anchor brings it into the frame: composed again on asking.
    InterfacePtr<ITextModel>(Db(), outer, UseDefaultIID())->Delete(1, 14);
    EXPECT_TRUE(utils->IsShown(UIDRef(Db(), hiddenItem)));
}

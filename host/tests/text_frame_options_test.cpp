// Text frames' columns, gutter, insets and further options set by command, and what the
// composer tells of the laid-out lines.

#include <vector>

#include <gtest/gtest.h>

#include "host/attributes.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/composed_text.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/layout_commands.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_container.h"
#include "host/text_frame_options.h"
#include "host/text_model.h"

namespace {

// Each test gets a fresh document in `doc` and works on it through commands and interfaces. Two
// kinds of UID are in play: the frame that AddTextFrame returns and the text frame that
// TextFrameOf finds through it. SetColumns is given the former; the insets and further options
// that are taken go to the latter.
class TextFrameFixture : public ::testing::Test {
protected:
    IDataBase* Db() const { return doc.GetDataBase(); }
    UID TextFrameOf(UID frame) const {
        return InterfacePtr<IGraphicFrameData>(Db(), frame, UseDefaultIID())->GetTextFrameUID();
    }
    // `setData` fills the command's data interface, whichever one the command class carries,
    // before the command is processed.
    template <class SetData>
    ErrorCode Process(ClassID cls, UID item, SetData setData) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        setData(cmd.get());
        cmd->SetItemList(UIDList(Db(), item));
        const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
        // The code is saved first and the global error then cleared, so a refusal that a test
        // expects does not carry over into its next command.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return code;
    }
    // The command carries both values, so a caller changing just the count passes the gutter
    // again.
    ErrorCode SetColumns(UID item, int32 count, PMReal gutter) {
        return Process(host::kSetColumnsCmdBoss, item, [&](ICommand* cmd) {
            InterfacePtr<IColumnsCmdData> data(cmd, UseDefaultIID());
            data->SetColumnCount(count);
            data->SetGutter(gutter);
        });
    }
    // The rectangle holds four distances, not a box: left, top, right, bottom. {5, 1, 5, 0} turns
    // bounds of {-50, -15, 50, 15} into {-45, -14, 45, 15}.
    ErrorCode SetInsets(UID item, const PMRect& insets) {
        return Process(host::kSetTextInsetCmdBoss, item, [&](ICommand* cmd) {
            InterfacePtr<ITextInset>(cmd, UseDefaultIID())->SetInset(insets);
        });
    }
    // Each column of the story's frame list: its inner bounds, text start and span.
    struct Column {
        // Measured from the frame's centre: a frame 100 wide and 30 high gives -50 to 50 and -15
        // to 15.
        PMRect bounds;
        // In characters of the story; where text flows on, start plus span is the next column's
        // start.
        int32 start, span;
        // Compares the bounds exactly, which suits the whole numbers expected here; fractional
        // line positions are compared with EXPECT_NEAR instead.
        friend bool operator==(const Column&, const Column&) = default;
    };
    // Reads the columns of all the story's frames in thread order, so a two-column frame followed
    // by a plain one gives three entries. The tests call it straight after a command without
    // recomposing, so they count on the layout being current when read.
    std::vector<Column> Columns(UID story) const {
        InterfacePtr<IFrameList> frames(Db(), story, UseDefaultIID());
        std::vector<Column> columns;
        for (int32 i = 0; i < frames->GetFrameCount(); ++i) {
            const UID uid = frames->GetNthFrameUID(i);
            InterfacePtr<ITextFrameColumn> column(Db(), uid, UseDefaultIID());
            columns.push_back({InterfacePtr<IGeometry>(Db(), uid, UseDefaultIID())->GetInnerBounds(),
                               column->TextStart(), column->TextSpan()});
        }
        return columns;
    }

    host::testing::DocumentBuilder doc;
};

TEST_F(TextFrameFixture, ColumnsGutterAndInsetsLayTheTextOutAgain) {
    // 100 x 30 pt: two lines of 14.4 pt, 16 characters of 6 pt a line.
    const UID story = doc.AddStory(u"aaaa bbbb cccc dddd eeee ffff gggg hhhh");
    const UID frame = doc.AddTextFrame(story, {0, 0, 100, 30});
    const UID next = doc.AddTextFrame(story, {0, 100, 100, 200});
    // Three words of five units with their spaces make 15 characters, as a fourth word would pass
    // 16. Two such lines give the span of 30.
    ASSERT_EQ(Columns(story)[0], (Column{{-50, -15, 50, 15}, 0, 30}));

    ASSERT_EQ(SetColumns(frame, 2, 10), kSuccess);
    // The new column follows the frame's first one in the story's frame list.
    const std::vector<Column> two = Columns(story);
    ASSERT_EQ(two.size(), 3u);
    // Each column is (100 - 10) / 2 = 45 pt wide and takes 7 characters a line, so one word with
    // its space fits: two lines hold 10 characters.
    EXPECT_EQ(two[0], (Column{{-50, -15, -5, 15}, 0, 10}));
    EXPECT_EQ(two[1], (Column{{5, -15, 50, 15}, 10, 10}));
    EXPECT_EQ(two[2].start, 20);
    InterfacePtr<IMultiColumnTextFrame> columns(Db(), TextFrameOf(frame), UseDefaultIID());
    EXPECT_EQ(columns->GetColumnCount(), 2);
    EXPECT_EQ(columns->GetGutter(), 10);

    // Insets take the text area in; the columns split what is left.
    ASSERT_EQ(SetInsets(TextFrameOf(frame), {5, 1, 5, 0}), kSuccess);
    // The area is now 90 pt wide, and each column gets (90 - 10) / 2 = 40 pt.
    EXPECT_EQ(Columns(story)[0].bounds, (PMRect{-45, -14, -5, 15}));
    EXPECT_EQ(Columns(story)[1].bounds, (PMRect{5, -14, 45, 15}));

    // Back to one column: the other leaves the frame list; resizing keeps the insets.
    ASSERT_EQ(SetColumns(frame, 1, 10), kSuccess);
    const std::vector<Column> one = Columns(story);
    ASSERT_EQ(one.size(), 2u);
    // 90 pt still takes 15 characters a line, and the 29 pt left in height just takes two lines,
    // 28.8 pt, so the span is 30 again.
    EXPECT_EQ(one[0], (Column{{-45, -14, 45, 15}, 0, 30}));
    EXPECT_EQ(one[1].start, 30);
    InterfacePtr<ICommand> bounds(CmdUtils::CreateCommand(host::kSetBoundsCmdBoss));
    bounds->SetItemList(UIDList(Db(), frame));
    InterfacePtr<ISetBoundsCmdData>(bounds.get(), UseDefaultIID())->Set({{0, 0, 200, 30}});
    ASSERT_EQ(CmdUtils::ProcessCommand(bounds.get()), kSuccess);
    // The 200 pt frame runs from -100 to 100, less 5 pt at each side.
    EXPECT_EQ(Columns(story)[0].bounds, (PMRect{-95, -14, 95, 15}));

    // Counts, gutters and insets the host does not take, and items that are no text frames.
    EXPECT_EQ(SetColumns(frame, 0, 10), kFailure);
    EXPECT_EQ(SetColumns(frame, 2, -1), kFailure);
    EXPECT_EQ(SetColumns(doc.AddGraphicFrame({0, 0, 10, 10}), 2, 10), kFailure);
    EXPECT_EQ(SetInsets(frame, {0, -1, 0, 0}), kFailure);
    // The refused commands have left the layout as it was.
    EXPECT_EQ(Columns(story)[0].bounds, (PMRect{-95, -14, 95, 15}));
    EXPECT_EQ(InterfacePtr<IGraphicFrameData>(Db(), next, UseDefaultIID())->HasContent(), kTrue);
}

TEST_F(TextFrameFixture, FurtherOptionsAreKeptByTheTextFrame) {
    const UID story = doc.AddStory(u"text");
    const UID frame = doc.AddTextFrame(story, {0, 0, 100, 100}, 0, 2);
    const UID textFrame = TextFrameOf(frame);
    struct Case {
        ClassID cls;
        bool real;
        PMReal value;
        bool taken;
    };
    // The rows run in order on the same text frame. Options C, D and E each take a value and then
    // refuse the next higher one, so the checks below also show that a refused value does not
    // replace the one kept.
    const Case cases[] = {
        {host::kSetTextOptionACmdBoss, true, 12.5, true}, {host::kSetTextOptionBCmdBoss, true, -1, false},
        {host::kSetTextOptionBCmdBoss, true, 3, true},    {host::kSetTextOptionCCmdBoss, false, 5, true},
        {host::kSetTextOptionCCmdBoss, false, 6, false},  {host::kSetTextOptionDCmdBoss, false, 3, true},
        {host::kSetTextOptionDCmdBoss, false, 4, false},  {host::kSetTextOptionECmdBoss, false, 4, true},
        {host::kSetTextOptionECmdBoss, false, 5, false},
    };
    for (const Case& c : cases) {
        const ErrorCode code = Process(c.cls, textFrame, [&](ICommand* cmd) {
            if (c.real)
                InterfacePtr<IRealNumberData>(cmd, UseDefaultIID())->Set(c.value);
            else
                InterfacePtr<IIntData>(cmd, UseDefaultIID())->Set(static_cast<int32>(c.value));
        });
        EXPECT_EQ(code == kSuccess, c.taken) << static_cast<uint32>(c.cls) << " " << c.value;
    }
    // The text frame answers them, and each of its columns answers its text frame's.
    InterfacePtr<ITextFrameColumn> text(Db(), textFrame, UseDefaultIID());
    InterfacePtr<IFrameList> frames(Db(), story, UseDefaultIID());
    // This is the story's only frame, so index 1 in the frame list is its second column.
    InterfacePtr<ITextFrameColumn> second(Db(), frames->GetNthFrameUID(1), UseDefaultIID());
    for (const ITextFrameColumn* answer : std::vector<const ITextFrameColumn*>{text.get(), second.get()}) {
        EXPECT_EQ(answer->GetOptionA(), 12.5);
        EXPECT_EQ(answer->GetOptionB(), 3);
        EXPECT_EQ(answer->GetOptionC(), 5);
        EXPECT_EQ(answer->GetOptionD(), 3);
        EXPECT_EQ(answer->GetOptionE(), 4);
    }
    // It also answers for the text of all its columns.
    EXPECT_EQ(text->TextStart(), 0);
    // Four letters and the return that ends the story.
    EXPECT_EQ(text->TextSpan(), 5);
    EXPECT_EQ(text->GetTextModelRef(), UIDRef(Db(), story));
}

TEST_F(TextFrameFixture, TheComposerTellsWhereLinesLie) {
    // 60 pt wide: "aaaa bbbb " and "cccc\r" in 14.4 pt lines below an inset of 3 pt.
    const UID story = doc.AddStory(u"aaaa bbbb cccc\rdd");
    const UID frame = doc.AddTextFrame(story, {0, 0, 60, 100});
    ASSERT_EQ(SetInsets(TextFrameOf(frame), {0, 3, 0, 0}), kSuccess);
    InterfacePtr<IFrameList> frames(Db(), story, UseDefaultIID());
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), 0);
    InterfacePtr<IFrameListComposer>(Db(), story, UseDefaultIID())->RecomposeThruLastFrame();
    // -1 means that no frame is waiting to be composed.
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), -1);

    InterfacePtr<ILineStrand> lines(Db(), story, UseDefaultIID());
    ComposedLine line;
    // Any index within a line finds it: 12 lies in the second line, which covers 10 to 14.
    ASSERT_TRUE(lines->GetLineAt(12, &line));
    EXPECT_EQ(line.start, 10);
    EXPECT_EQ(line.count, 5);
    // The frame's top is at -50, so the 3 pt inset starts the text at -47, and one line of 14.4 pt
    // lies above this one. Its baseline is 9.6 pt further down, 0.8 of the 12 pt type.
    EXPECT_NEAR(line.top, -47 + 14.4, 1e-9);
    EXPECT_NEAR(line.baseline, -47 + 14.4 + 9.6, 1e-9);
    EXPECT_NEAR(line.bottom, -47 + 28.8, 1e-9);
    EXPECT_FALSE(lines->GetLineAt(99, &line));

    InterfacePtr<ITextContainer> thread(
        InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->QueryTextContainer(0, 0, 0));
    InterfacePtr<IThreadLayout> layout(thread.get(), UseDefaultIID());
    const UID column = layout->GetElementOfIndex(3);
    EXPECT_EQ(column, frames->GetNthFrameUID(0));
    const PMRect element = layout->GetElementBounds(column);
    EXPECT_NEAR(element.top, -47, 1e-9);
    // The bounds end at the third line's baseline, 9.6 pt below the second line's bottom, and not
    // at the third line's own bottom.
    EXPECT_NEAR(element.bottom, -47 + 28.8 + 9.6, 1e-9);
    EXPECT_EQ(layout->GetElementOfIndex(99), kInvalidUID);

    // An edit damages from the frame it lands in.
    InterfacePtr<ITextModel>(Db(), story, UseDefaultIID())->Insert(16, u"x");
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), 0);

    // A run's metrics follow its point size.
    InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
        CreateObject(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
    size->Set(20);
    AttributeBossList list;
    list.ApplyAttribute(size.get());
    InterfacePtr<ITextModel> model(Db(), story, UseDefaultIID());
    // Covers characters 5 to 8, the word "bbbb".
    InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(model->QueryStrand(
                                       host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})))
        ->ApplyOverrides(5, 4, list);
    InterfacePtr<ITextScanner> scanner(Db(), story, UseDefaultIID());
    int32 length = 0;
    PMReal ascent = 0, descent = 0;
    ASSERT_TRUE(scanner->GetRunMetrics(6, &length, &ascent, &descent));
    // The length counts from the index asked for to the run's end, 9 - 6 = 3, not the whole run of
    // four.
    EXPECT_EQ(length, 3);
    // At 20 pt the ascent is 0.8 x 20 = 16 and the descent 0.2 x 20 = 4; the untouched 12 pt text
    // at index 0 has a descent of 0.2 x 12 = 2.4.
    EXPECT_NEAR(ascent, 16, 1e-9);
    EXPECT_NEAR(descent, 4, 1e-9);
    ASSERT_TRUE(scanner->GetRunMetrics(0, &length, &ascent, &descent));
    EXPECT_NEAR(descent, 2.4, 1e-9);
    EXPECT_FALSE(scanner->GetRunMetrics(100, &length, &ascent, &descent));
}

}  // namespace

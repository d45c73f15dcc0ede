/*
 * Checks text attributes from the single object up to composed lines: attribute objects, the lists
 * that hold them, the character and paragraph strands that spread styles and overrides over a
 * story, and the scanner and composer that read the strands. Most story tests run a command
 * through the fixture, then read the strand back and compare styles, values and stretch lengths. A
 * strand's answer depends on the text edits and commands before it, so the order of steps within a
 * test matters. The last tests cover saving, composition and the kerning services.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/cmd_utils.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/object_model.h"
#include "host/services.h"
#include "host/session.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

using host::testing::DocumentBuilder;

// CreateObject hands over a reference as an untyped interface; the cast is right only because the
// IID asked for is that of ITextAttrRealNumber.
InterfacePtr<ITextAttrRealNumber> RealAttribute(ClassID cls, double value) {
    auto attribute = InterfacePtr<ITextAttrRealNumber>(
        static_cast<ITextAttrRealNumber*>(CreateObject(cls, PMIID{ITextAttrRealNumber::kDefaultIID})));
    attribute->Set(value);
    return attribute;
}

// Builds a list from class and value pairs. The order of the pairs doesn't matter, since a list
// sorts by class, and a class given twice keeps its later value. Each attribute object is released
// here after its statement, so the list has to hold on to what it needs.
AttributeBossList ListOf(std::initializer_list<std::pair<ClassID, double>> values) {
    AttributeBossList list;
    for (const auto& [cls, value] : values)
        list.ApplyAttribute(RealAttribute(cls, value).get());
    return list;
}

TEST(TextAttributes, ObjectsHoldTheClassDefaultAndRange) {
    auto size = RealAttribute(host::kTextAttrPointSizeBoss, 12);
    double minimum = 0, maximum = 0;
    ASSERT_TRUE(size->GetRange(&minimum, &maximum));
    EXPECT_GT(maximum, minimum);
    InterfacePtr<ITextAttrFont> face(static_cast<ITextAttrFont*>(
        CreateObject(host::kTextAttrFontStyleBoss, PMIID{ITextAttrFont::kDefaultIID})));
    EXPECT_EQ(face->Get(), PMString("Regular"));
    // A class answers only its own value interface.
    EXPECT_EQ(CreateObject(host::kTextAttrFontStyleBoss, PMIID{ITextAttrBoolean::kDefaultIID}), nullptr);
    // Asks the same object for another of its interfaces, so the report speaks for the point size
    // made above.
    InterfacePtr<IAttrReport> report(size.get(), UseDefaultIID());
    EXPECT_FALSE(report->IsParagraphAttribute());
    InterfacePtr<IAttrReport> alignment(static_cast<IAttrReport*>(
        CreateObject(host::kTextAttrAlignmentBoss, PMIID{IAttrReport::kDefaultIID})));
    EXPECT_TRUE(alignment->IsParagraphAttribute());
}

TEST(TextAttributes, ListsKeepOnePerClassInClassOrderAndCompareByValue) {
    // Leading is given first on purpose: finding point size at position 0 below shows that the
    // class decides the order.
    AttributeBossList list = ListOf({{host::kTextAttrLeadBoss, 14}, {host::kTextAttrPointSizeBoss, 10}});
    // Replaces the 10 with 11 instead of adding a third entry, so the count stays 2.
    list.ApplyAttribute(RealAttribute(host::kTextAttrPointSizeBoss, 11).get());
    ASSERT_EQ(list.CountBossesWithData(), 2);
    EXPECT_EQ(list.GetClassN(0), host::kTextAttrPointSizeBoss);
    InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
        list.QueryByClassID(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
    EXPECT_EQ(size->Get(), 11);

    AttributeBossList copy(list);
    EXPECT_TRUE(copy.IsEqual(&list, nullptr));
    // Changes the copy only; the two lists then differ in leading, 15 against 14.
    copy.ApplyAttribute(RealAttribute(host::kTextAttrLeadBoss, 15).get());
    EXPECT_FALSE(copy.IsEqual(&list, nullptr));

    // Serves as a set of classes: its value 0 plays no part in the copying or clearing below.
    AttributeBossList classes = ListOf({{host::kTextAttrLeadBoss, 0}});
    AttributeBossList only;
    // Takes the leading with copy's own value, 15, and leaves the point size behind.
    only.CopyTheseAttributes(&copy, &classes);
    const AttributeBossList expected = ListOf({{host::kTextAttrLeadBoss, 15}});
    EXPECT_TRUE(only.IsEqual(&expected, nullptr));
    // Clears the leading although the value here is 0 and copy holds 15, which leaves the point
    // size alone.
    copy.ClearOverrides(&classes);
    EXPECT_EQ(copy.CountBossesWithData(), 1);
    EXPECT_FALSE(copy.ContainsClass(host::kTextAttrLeadBoss));
}

// Lists that copy or take over attributes share the objects; each keeps its values when the
// list they came from changes or goes.
TEST(TextAttributes, ListsKeepSharedObjectsWhenTheirSourceChangesOrGoes) {
    // Held by pointer so that the test can destroy the list while the others still use its
    // objects.
    auto source = std::make_unique<AttributeBossList>(
        ListOf({{host::kTextAttrLeadBoss, 14}, {host::kTextAttrPointSizeBoss, 10}}));
    const AttributeBossList copied(*source);
    // Starts with a tracking value so that the assignment has something to drop; merging instead
    // of replacing would leave three classes.
    AttributeBossList assigned = ListOf({{host::kTextAttrTrackBoss, 5}});
    assigned = *source;
    // Overlaps the source in point size only: 9 gives way to 10, leading 14 is added and tracking
    // 5 stays.
    AttributeBossList applied = ListOf({{host::kTextAttrPointSizeBoss, 9}, {host::kTextAttrTrackBoss, 5}});
    applied.ApplyAttributes(source.get());
    const AttributeBossList classes = ListOf({{host::kTextAttrPointSizeBoss, 0}});
    AttributeBossList chosen;
    chosen.CopyTheseAttributes(source.get(), &classes);
    // Duplicate returns a new list that the caller owns.
    const std::unique_ptr<AttributeBossList> duplicate(source->Duplicate(nullptr));

    // Replaces, clears and then destroys, the three ways in which a source could disturb lists
    // that share its objects. Replacing the 10 must put in a new object rather than write 20 into
    // the shared one.
    source->ApplyAttribute(RealAttribute(host::kTextAttrPointSizeBoss, 20).get());
    source->ClearOverride(host::kTextAttrLeadBoss);
    source.reset();

    const AttributeBossList expected =
        ListOf({{host::kTextAttrLeadBoss, 14}, {host::kTextAttrPointSizeBoss, 10}});
    EXPECT_TRUE(copied.IsEqual(&expected, nullptr));
    EXPECT_TRUE(assigned.IsEqual(&expected, nullptr));
    EXPECT_TRUE(duplicate->IsEqual(&expected, nullptr));
    const AttributeBossList appliedExpected = ListOf(
        {{host::kTextAttrLeadBoss, 14}, {host::kTextAttrPointSizeBoss, 10}, {host::kTextAttrTrackBoss, 5}});
    EXPECT_TRUE(applied.IsEqual(&appliedExpected, nullptr));
    const AttributeBossList chosenExpected = ListOf({{host::kTextAttrPointSizeBoss, 10}});
    EXPECT_TRUE(chosen.IsEqual(&chosenExpected, nullptr));
    // A list taking over its own objects again stays whole.
    applied.ApplyAttributes(&copied);
    EXPECT_TRUE(applied.IsEqual(&appliedExpected, nullptr));
}

TEST(TextAttributes, ContainsExactWantsTheClassWithAnEqualValue) {
    const AttributeBossList list = ListOf({{host::kTextAttrLeadBoss, 14}});
    EXPECT_TRUE(list.ContainsExact(RealAttribute(host::kTextAttrLeadBoss, 14).get()));
    EXPECT_FALSE(list.ContainsExact(RealAttribute(host::kTextAttrLeadBoss, 15).get()));
    // The value matches but the class doesn't.
    EXPECT_FALSE(list.ContainsExact(RealAttribute(host::kTextAttrPointSizeBoss, 14).get()));
    EXPECT_FALSE(list.ContainsExact(nullptr));
}

// Gives each test a story of three paragraphs and helpers that run commands and read strands. With
// the closing CR the text has 9 units: a b CR at 0 to 2, c d CR at 3 to 5, e f CR at 6 to 8. The
// members depend on each other from top to bottom, so their order must stay.
struct StoryFixture : ::testing::Test {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    UID story = doc.AddStory(u"ab\rcd\ref");  // paragraphs at 0, 3, 6; closing CR at 8
    InterfacePtr<ITextModel> model{db, story, UseDefaultIID()};
    InterfacePtr<ITextModelCmds> cmds{db, story, UseDefaultIID()};

    InterfacePtr<IAttributeStrand> Strand(ClassID cls) const {
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(model->QueryStrand(cls, PMIID{IAttributeStrand::kDefaultIID})));
    }
    // Takes over the caller's reference to the command, runs it and releases it. When no command
    // was built it answers -1, so a test that expects kSuccess fails instead of using null.
    ErrorCode Process(ICommand* cmd) {
        InterfacePtr<ICommand> owned(cmd);
        return owned ? CmdUtils::ProcessCommand(owned.get()) : -1;
    }
    ErrorCode ApplyStyle(int32 start, int32 length, UID style, ClassID strand) {
        return Process(cmds->ApplyStyleCmd(start, length, style, strand, 0));
    }
    // The command wants shared ownership of a list, so it gets a copy on the heap and the caller
    // can use its own list again.
    ErrorCode Apply(int32 start, int32 length, const AttributeBossList& list, ClassID strand) {
        return Process(cmds->ApplyCmd(
            start, length, boost::shared_ptr<AttributeBossList>(new AttributeBossList(list)), strand));
    }
    // The count, when asked for, is the number of units from index to the end of the style's
    // stretch, not the length of the whole stretch.
    UID StyleAt(ClassID strand, int32 index, int32* count = nullptr) const {
        return Strand(strand)->GetStyleUID(index, count);
    }
};

TEST_F(StoryFixture, ParagraphStrandWidensToWholeParagraphsAndFollowsCRs) {
    // Zero length at 4 still means the paragraph holding that index, so units 3 to 5 get style 7.
    ASSERT_EQ(ApplyStyle(4, 0, 7, host::kParaAttrStrandBoss), kSuccess);
    int32 count = 0;
    EXPECT_EQ(StyleAt(host::kParaAttrStrandBoss, 3, &count), 7u);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(StyleAt(host::kParaAttrStrandBoss, 2), 0u);
    // A CR inserted into the styled paragraph splits it; both halves keep the style.
    model->Insert(4, u"\r");
    // The text is now "ab", "c", "d" and "ef", each with its CR; index 5 is the d in the new
    // second half.
    EXPECT_EQ(StyleAt(host::kParaAttrStrandBoss, 5), 7u);
    // Deleting the CR that ends the first paragraph joins the next to it: the first one wins.
    model->Delete(2, 1);
    EXPECT_EQ(model->GetText(0, 6), u"abc\rd\r");
    // Index 3 is the CR of the joined "abc" paragraph. It had style 7 and now follows the first
    // paragraph's 0, while "d" at 4 keeps 7.
    EXPECT_EQ(StyleAt(host::kParaAttrStrandBoss, 3), 0u);
    EXPECT_EQ(StyleAt(host::kParaAttrStrandBoss, 4), 7u);
}

// A paragraph-strand change covers every paragraph its stretch touches, however the stretch
// lies against the paragraphs' ends.
TEST_F(StoryFixture, ParagraphChangesCoverEveryParagraphTheyTouch) {
    struct Case {
        int32 start;
        int32 length;
        const char* styled;  // one letter per unit of "ab\rcd\ref\r": s styled, - not
    };
    // For example, start 2 and length 2 covers units 2 and 3, a CR and a c, so both paragraphs are
    // styled in full, units 0 to 5.
    const Case cases[] = {
        {4, 1, "---sss---"},  // inside one paragraph
        {3, 3, "---sss---"},  // one whole paragraph, its CR included
        {5, 1, "---sss---"},  // the CR alone
        {2, 2, "ssssss---"},  // from a CR into the next paragraph
        {1, 7, "sssssssss"},  // into the last paragraph
        {0, 9, "sssssssss"},  // everything
    };
    for (const Case& c : cases) {
        // A new story for each case, so that styles from an earlier row can't show up in a later
        // one.
        const UID text = doc.AddStory(u"ab\rcd\ref");
        InterfacePtr<ITextModel> textModel(db, text, UseDefaultIID());
        InterfacePtr<ITextModelCmds> textCmds(db, text, UseDefaultIID());
        ASSERT_EQ(Process(textCmds->ApplyStyleCmd(c.start, c.length, 7, host::kParaAttrStrandBoss, 0)),
                  kSuccess);
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            textModel->QueryStrand(host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
        std::string styled;
        for (int32 index = 0; index < 9; ++index)
            styled += strand->GetStyleUID(index, nullptr) == 7u ? 's' : '-';
        EXPECT_EQ(styled, c.styled) << "start " << c.start << ", length " << c.length;
    }
}

TEST_F(StoryFixture, InsertedTextTakesTheCharacterBeforeOrAtAParagraphStartTheOneAfter) {
    ASSERT_EQ(ApplyStyle(1, 1, 5, host::kCharAttrStrandBoss), kSuccess);  // b
    ASSERT_EQ(ApplyStyle(3, 1, 6, host::kCharAttrStrandBoss), kSuccess);  // c
    // Lands before the CR at 2, which has no style; the new units take b's 5 instead.
    model->Insert(2, u"xy");                                              // after b
    EXPECT_EQ(StyleAt(host::kCharAttrStrandBoss, 2), 5u);
    EXPECT_EQ(StyleAt(host::kCharAttrStrandBoss, 3), 5u);
    // The unit before is a CR with style 0, so following it would give 0; at a paragraph's start
    // the unit after decides, here c with 6.
    model->Insert(5, u"z");  // at the start of "cd": takes c's
    EXPECT_EQ(StyleAt(host::kCharAttrStrandBoss, 5), 6u);
    EXPECT_EQ(StyleAt(host::kCharAttrStrandBoss, 6), 6u);
    // The d behind c was never styled, so the stretch of 6 grew by the z alone.
    EXPECT_EQ(StyleAt(host::kCharAttrStrandBoss, 7), 0u);
}

// Runs given equal values by separate commands hold one object, and each run keeps its own
// value through later changes of the other and through more values than the strand recalls.
TEST(AttributeStrand, RunsFormattedAlikeShareOneObjectAndKeepTheirValues) {
    DocumentBuilder doc;
    const UID story = doc.AddStory(std::u16string(60, u'x'));
    InterfacePtr<ITextModelCmds> cmds(doc.GetDataBase(), story, UseDefaultIID());
    InterfacePtr<ITextModel> model(doc.GetDataBase(), story, UseDefaultIID());
    InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
        model->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    // Formats two units through a command and a list of its own, so any sharing between runs comes
    // from the strand, not from the test.
    auto apply = [&](int32 start, double size) {
        InterfacePtr<ICommand> cmd(cmds->ApplyCmd(start, 2,
                                                  boost::shared_ptr<AttributeBossList>(new AttributeBossList(
                                                      ListOf({{host::kTextAttrPointSizeBoss, size}}))),
                                                  host::kCharAttrStrandBoss));
        return CmdUtils::ProcessCommand(cmd.get());
    };
    // Reads the override only; 0 means that the run has none for point size, not the class's
    // default.
    auto sizeAt = [&](int32 index) {
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(
            strand->GetLocalOverrides(index, nullptr, nullptr)
                ->QueryByClassID(host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID})));
        return size ? size->Get() : 0.0;
    };
    // Answers the object itself for comparing addresses. Both sides ask for the same interface,
    // without which equal objects could show different pointers.
    auto objectAt = [&](int32 index) {
        return InterfacePtr<IPMUnknown>(
            strand->GetLocalOverrides(index, nullptr, nullptr)
                ->QueryByClassID(host::kTextAttrPointSizeBoss, PMIID{IAttributeIdentity::kDefaultIID}));
    };

    ASSERT_EQ(apply(0, 20), kSuccess);
    ASSERT_EQ(apply(4, 20), kSuccess);
    EXPECT_EQ(objectAt(0).get(), objectAt(4).get());
    // The object at 0 is shared with the run at 4, so the command has to give 0 another object;
    // writing into the shared one would turn 4 into 30 as well.
    ASSERT_EQ(apply(0, 30), kSuccess);
    EXPECT_EQ(sizeAt(0), 30);
    EXPECT_EQ(sizeAt(4), 20);

    // Twenty values, each on a stretch of its own, then the first ones again.
    for (int32 n = 0; n < 20; ++n)
        ASSERT_EQ(apply(8 + 2 * n, 40 + n), kSuccess);
    // Repeats 40, 41 and 42 at 50, 52 and 54, after seventeen further values. Whether or not the
    // strand still recalls the earlier objects, both sets of runs must read correctly.
    for (int32 n = 0; n < 3; ++n)
        ASSERT_EQ(apply(50 + 2 * n, 40 + n), kSuccess);
    for (int32 n = 0; n < 20; ++n)
        EXPECT_EQ(sizeAt(8 + 2 * n), 40 + n) << n;
    for (int32 n = 0; n < 3; ++n)
        EXPECT_EQ(sizeAt(50 + 2 * n), 40 + n) << n;
    EXPECT_EQ(sizeAt(0), 30);
    EXPECT_EQ(sizeAt(4), 20);
}

TEST_F(StoryFixture, OverridesMergeRunsAndClearByClass) {
    const AttributeBossList size = ListOf({{host::kTextAttrPointSizeBoss, 20}});
    ASSERT_EQ(Apply(0, 2, size, host::kCharAttrStrandBoss), kSuccess);
    ASSERT_EQ(Apply(2, 2, size, host::kCharAttrStrandBoss), kSuccess);
    int32 count = 0, start = -1;
    // Start is where the run begins, while count is measured from the index asked for: the merged
    // run covers 0 to 3, so index 1 gives start 0 and count 3.
    const AttributeBossList* overrides =
        Strand(host::kCharAttrStrandBoss)->GetLocalOverrides(1, &count, &start);
    EXPECT_TRUE(overrides->IsEqual(&size, nullptr));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 3);  // equal runs are one
    ASSERT_EQ(Process(cmds->ClearOverridesCmd(
                  1, 1, boost::shared_ptr<AttributeBossList>(new AttributeBossList(size)),
                  host::kCharAttrStrandBoss)),
              kSuccess);
    EXPECT_EQ(Strand(host::kCharAttrStrandBoss)->GetLocalOverrides(1, &count, &start)->CountBossesWithData(),
              0);
    // Clearing unit 1 splits the merged run: 0 with size 20, 1 without, 2 to 3 with 20, and 4 to 8
    // without.
    EXPECT_EQ(Strand(host::kCharAttrStrandBoss)->GetRunCount(), 4);

    InterfacePtr<ITextScanner> scanner(model.get(), UseDefaultIID());
    int32 length = 0;
    InterfacePtr<ITextAttrRealNumber> found(static_cast<ITextAttrRealNumber*>(scanner->QueryAttributeAt(
        2, host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID}, &length)));
    // The scanner gives the value in force and how far it holds from the index: 20 over units 2
    // and 3.
    EXPECT_EQ(found->Get(), 20);
    EXPECT_EQ(length, 2);
    // Index 6 has no override, so the scanner falls back to the class, where the strand would show
    // an empty list.
    found.reset(static_cast<ITextAttrRealNumber*>(scanner->QueryAttributeAt(
        6, host::kTextAttrPointSizeBoss, PMIID{ITextAttrRealNumber::kDefaultIID}, &length)));
    EXPECT_EQ(found->Get(), 12);  // the class's default
    EXPECT_EQ(scanner->FindParagraph(4, &length), 3);
    EXPECT_EQ(length, 3);
}

// The paragraph holding an index runs from after the CR before it through its own CR, however
// long; an index outside the text has none.
TEST(TextScanner, FindsTheParagraphHoldingAnIndex) {
    DocumentBuilder doc;
    const std::u16string longParagraph(600, u'x');
    // Paragraphs at 0 ("ab\r"), 3 (an empty one), 4 (600 units and a CR) and 605 (the closing CR).
    const UID story = doc.AddStory(u"ab\r\r" + longParagraph + u"\r");
    InterfacePtr<ITextScanner> scanner(doc.GetDataBase(), story, UseDefaultIID());
    // Each paragraph is asked at its first or last unit or both, and the long one in its middle
    // too; 606 is the first index past the end, and it and -1 answer -1.
    const struct {
        int32 index, start, length;
    } cases[] = {{0, 0, 3},     {2, 0, 3},     {3, 3, 1},    {4, 4, 601}, {300, 4, 601},
                 {604, 4, 601}, {605, 605, 1}, {606, -1, 0}, {-1, -1, 0}};
    for (const auto& c : cases) {
        int32 length = 0;
        EXPECT_EQ(scanner->FindParagraph(c.index, &length), c.start) << c.index;
        // The length means something only when a paragraph was found, so it is left unchecked for
        // the two outside indexes.
        if (c.start >= 0) {
            EXPECT_EQ(length, c.length) << c.index;
        }
    }
}

// A style's stretch runs over runs whose overrides differ; once asked for, its length still
// follows every change made after.
TEST_F(StoryFixture, AStyleStretchSpansOverrideRunsAndFollowsChanges) {
    ASSERT_EQ(ApplyStyle(0, 8, 5, host::kCharAttrStrandBoss), kSuccess);
    // Splits the styled stretch into runs at 2 and 4 without changing the style; the count from 1
    // must still reach unit 7, which makes 7.
    ASSERT_EQ(Apply(2, 2, ListOf({{host::kTextAttrPointSizeBoss, 20}}), host::kCharAttrStrandBoss), kSuccess);
    int32 count = 0;
    ASSERT_EQ(StyleAt(host::kCharAttrStrandBoss, 1, &count), 5u);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(StyleAt(host::kCharAttrStrandBoss, 5, &count), 5u);
    EXPECT_EQ(count, 3);
    // Now the style itself breaks at unit 2: one unit of style 5 is left from index 1, and five
    // from index 3.
    ASSERT_EQ(ApplyStyle(2, 1, 6, host::kCharAttrStrandBoss), kSuccess);
    EXPECT_EQ(StyleAt(host::kCharAttrStrandBoss, 1, &count), 5u);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(StyleAt(host::kCharAttrStrandBoss, 3, &count), 5u);
    EXPECT_EQ(count, 5);
    // Removes the only unit with style 6, so the two parts of style 5 meet again and 7 of the 8
    // units are one stretch.
    ASSERT_EQ(Process(cmds->DeleteCmd(2, 1, 0)), kSuccess);
    EXPECT_EQ(StyleAt(host::kCharAttrStrandBoss, 0, &count), 5u);
    EXPECT_EQ(count, 7);
}

TEST_F(StoryFixture, TextCommandsCheckBeforeTheyChange) {
    auto text = boost::shared_ptr<WideString>(new WideString(u"XY"));
    // Puts XY in place of "cd", units 3 and 4, and leaves the CRs on both sides alone.
    EXPECT_EQ(Process(cmds->ReplaceCmd(3, 2, text, 0, kTrue)), kSuccess);
    EXPECT_EQ(model->GetText(0, model->TotalLength()), u"ab\rXY\ref\r");
    // The closing CR stays.
    EXPECT_EQ(Process(cmds->DeleteCmd(7, 2, 0)), kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    host::testing::FailCommand(host::kInsertTextCmdBoss, kFailure);
    EXPECT_EQ(Process(cmds->InsertCmd(0, text, 0)), kFailure);
    // Still 9 units: neither the refused deletion nor the failed insertion changed the text.
    EXPECT_EQ(model->TotalLength(), 9);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    auto utils = UtilsBoss::QueryUtils<ITextAttributeUtils>();
    // The utility hands back a command that hasn't run yet; Process runs and releases it.
    EXPECT_EQ(
        Process(utils->BuildApplyTextAttrCmd(
            model.get(), 0, 1, RealAttribute(host::kTextAttrLeadBoss, 30).get(), host::kCharAttrStrandBoss)),
        kSuccess);
    EXPECT_TRUE(Strand(host::kCharAttrStrandBoss)
                    ->GetLocalOverrides(0, nullptr, nullptr)
                    ->ContainsClass(host::kTextAttrLeadBoss));
}

TEST_F(StoryFixture, StrandsAreSavedWithTheDocument) {
    // Length 0 at 3 styles the whole second paragraph, which is why index 4 reads 9 after loading.
    ASSERT_EQ(ApplyStyle(3, 0, 9, host::kParaAttrStrandBoss), kSuccess);
    ASSERT_EQ(Apply(1, 4, ListOf({{host::kTextAttrPointSizeBoss, 30}}), host::kCharAttrStrandBoss), kSuccess);
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    ErrorCode error = kFailure;
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    // Must stop the test here, as the lines below use the document that was read.
    ASSERT_TRUE(read);
    // Writing the loaded document gives the same bytes, so loading and saving lose nothing and
    // keep the order of what is written.
    EXPECT_EQ(host::WriteDocumentBytes(read.get()), bytes);
    // The story keeps its UID in the loaded document, so the old one finds it there.
    InterfacePtr<ITextModel> copy(read.get(), story, UseDefaultIID());
    InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
        copy->QueryStrand(host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    EXPECT_EQ(paragraphs->GetStyleUID(4, nullptr), 9u);
    InterfacePtr<IAttributeStrand> characters(static_cast<IAttributeStrand*>(
        copy->QueryStrand(host::kCharAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
    const AttributeBossList expected = ListOf({{host::kTextAttrPointSizeBoss, 30}});
    EXPECT_TRUE(characters->GetLocalOverrides(2, nullptr, nullptr)->IsEqual(&expected, nullptr));
}

// Works out from the frame, 100 wide and 30 high, how many of the 41 units, closing CR included,
// fit the column after each change. The numbers agree with a character half as wide as its point
// size: 6 at 12 pt gives 16 a line, 12 at 24 pt gives 8, and 3 at half scale gives 33. No step
// asks for composition, so TextSpan has to follow the commands by itself.
TEST(Composer, ReadsPointSizeScaleAndLeadingFromTheStrands) {
    DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(std::u16string(40, u'a'));
    const UID frame = doc.AddTextFrame(story, {0, 0, 100, 30});
    InterfacePtr<ITextFrameColumn> column(db, doc.GetFirstColumn(frame), UseDefaultIID());
    InterfacePtr<IFrameList> frames(db, story, UseDefaultIID());
    InterfacePtr<ITextModelCmds> cmds(db, story, UseDefaultIID());
    // Returns nothing because ASSERT_EQ needs a void function; a failure leaves this lambda only,
    // and the test goes on.
    auto apply = [&](ClassID cls, double value, int32 start, int32 count) {
        InterfacePtr<ICommand> cmd(cmds->ApplyCmd(
            start, count, boost::shared_ptr<AttributeBossList>(new AttributeBossList(ListOf({{cls, value}}))),
            host::kCharAttrStrandBoss));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    };
    // 12 pt: 16 characters a line, two lines of 14.4 pt.
    EXPECT_EQ(column->TextSpan(), 32);
    EXPECT_TRUE(frames->IsOverset());
    // One line of 8 fits: at 28.8 pt of leading a second would pass the foot at 30.
    apply(host::kTextAttrPointSizeBoss, 24, 0, 41);
    EXPECT_EQ(column->TextSpan(), 8);
    // Back to 12 first, so that the next count shows the effect of the scale alone.
    apply(host::kTextAttrPointSizeBoss, 12, 0, 41);
    apply(host::kTextAttrXGlyphScaleBoss, 0.5, 0, 41);
    EXPECT_EQ(column->TextSpan(), 41);  // 33 characters a line
    apply(host::kTextAttrXGlyphScaleBoss, 1, 0, 41);
    EXPECT_EQ(column->TextSpan(), 32);
    // Absolute leading of 9 pt: three lines, the last one's 12 pt reaching the foot.
    apply(host::kTextAttrLeadBoss, 9, 0, 41);
    // Two leadings of 9 and the last line's 12 make exactly 30, and three lines of 16 hold all 41
    // units.
    EXPECT_EQ(column->TextSpan(), 41);
    EXPECT_FALSE(frames->IsOverset());
}

TEST(KerningMethods, TheHostOffersMetricsAndOptical) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(registry->GetServiceProviderCount(host::kKerningMethodService), 2);
    // Positions count from 0, so 1 is the second of the two providers.
    InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(host::kKerningMethodService, 1));
    InterfacePtr<IKerningMethodProvider> optical(provider.get(), UseDefaultIID());
    EXPECT_EQ(optical->GetName(), PMString("Optical"));
}

}  // namespace

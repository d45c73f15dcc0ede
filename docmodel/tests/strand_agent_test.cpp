/*
 * Checks the free functions that write styles and overrides to a strand and those that look up
 * attribute runs and fonts. The writers compare the runs in the range with the wanted state first,
 * and the tests count journal entries to show that commands go out only where something differs.
 * The lookups return an object together with the extent over which it holds. Tests lay down
 * overrides with SetOverrides, clear the journal where its own commands would spoil a count, call
 * the function, and read the strand back by index.
 */
#include <gtest/gtest.h>

#include "attribute_lists.h"

#include "docmodel/attribute_set_mgr.h"
#include "docmodel/strand_agent.h"
#include "host/cmd_utils.h"
#include "host/error_utils.h"
#include "host/fonts.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/object_model.h"
#include "host/text_commands.h"
#include "host/text_model.h"

namespace {

using host::testing::CommandJournal;

// The strand passed to a call decides its reach: on the character strand a change covers the given
// characters, on the paragraph strand whole paragraphs.
constexpr ClassID kChars = host::kCharAttrStrandBoss;
constexpr ClassID kParas = host::kParaAttrStrandBoss;
const ClassID kSize = host::kTextAttrPointSizeBoss;
const ClassID kLead = host::kTextAttrLeadBoss;

// The members are initialized in the order they are declared, and each uses the ones before it:
// builder, database, story, model. Reordering them would read members that are not initialized
// yet.
struct StrandFixture : ::testing::Test {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    UID story = builder.AddStory(u"abcdef\rgh");  // closing CR at 9
    InterfacePtr<ITextModel> model{db, story, UseDefaultIID()};

    // Issues the command directly instead of using the functions under test, so a fault in those
    // cannot hide in the setup. The command gets its own copy of the list. A failed assertion
    // leaves only this helper; the calling test goes on.
    void SetOverrides(int32 start, int32 count, const AttributeBossList& list) {
        InterfacePtr<ITextModelCmds> cmds(model.get(), UseDefaultIID());
        InterfacePtr<ICommand> cmd(cmds->ApplyCmd(
            start, count, boost::shared_ptr<AttributeBossList>(new AttributeBossList(list)), kChars));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    }
    const AttributeBossList* OverridesAt(int32 index) const {
        InterfacePtr<IAttributeStrand> strand(
            static_cast<IAttributeStrand*>(model->QueryStrand(kChars, PMIID{IAttributeStrand::kDefaultIID})));
        return strand->GetLocalOverrides(index, nullptr, nullptr);
    }
    int32 Commands(ClassID cls) const { return CommandJournal().Count(cls); }
};

TEST_F(StrandFixture, ApplyingAStyleTheRunAlreadyHasBuildsNoCommand) {
    EXPECT_TRUE(ApplyTextStyle(0, 3, 0, model.get(), kParas));
    // Style 0 is what the fresh paragraph already has, so the call succeeds without a command.
    EXPECT_EQ(Commands(host::kApplyTextStyleCmdBoss), 0);
    EXPECT_TRUE(ApplyTextStyle(0, 3, 12, model.get(), kParas));
    EXPECT_EQ(Commands(host::kApplyTextStyleCmdBoss), 1);
    K2StrandAgent agent(model.get(), kParas);
    // Index 5 lies outside the three characters passed above but in the same paragraph, so it has
    // style 12 too.
    ASSERT_TRUE(agent.LoadAt(5));
    EXPECT_EQ(*agent.GetStyle(), 12u);

    // No command: false.
    host::testing::FailCommandCreation(host::kApplyTextStyleCmdBoss);
    // Style 13 differs from the current 12, so a command is really needed here. With 12 the call
    // would succeed without one.
    EXPECT_FALSE(ApplyTextStyle(0, 3, 13, model.get(), kParas));
    host::testing::SetHasInterface(UIDRef(db, story), PMIID{ITextModelCmds::kDefaultIID}, false);
    EXPECT_FALSE(ApplyTextStyle(0, 3, 13, model.get(), kParas));
    // False although no run holds overrides to clear: the missing factory counts before the runs
    // are looked at.
    EXPECT_FALSE(ApplyTextOverrides(0, 3, nullptr, model.get(), kChars));
}

// Clearing works run by run, while applying is one command for the whole range. A run is cleared
// only if it holds something that the new list does not.
TEST_F(StrandFixture, OverridesAreClearedRunByRunAndAppliedOnce) {
    const AttributeBossList size = ListOf({{kSize, 10}});
    SetOverrides(0, 2, size);
    SetOverrides(2, 2, ListOf({{kSize, 10}, {kLead, 20}}));
    CommandJournal().Clear();

    // The same list everywhere it already is: nothing.
    EXPECT_TRUE(ApplyTextOverrides(0, 2, &size, model.get(), kChars));
    EXPECT_EQ(CommandJournal().Entries().size(), 0u);

    // One run has an extra override: cleared there only, then the list once over the range.
    EXPECT_TRUE(ApplyTextOverrides(0, 6, &size, model.get(), kChars));
    // Of the runs in 0 to 6, the first already equals the list, the second (2 and 3) has the extra
    // leading, and the rest holds nothing. That makes one clear, and one apply because the rest
    // lacks the size.
    EXPECT_EQ(Commands(host::kClearTextOverridesCmdBoss), 1);
    EXPECT_EQ(Commands(host::kApplyTextOverridesCmdBoss), 1);
    EXPECT_TRUE(OverridesAt(5)->IsEqual(&size, nullptr));
    EXPECT_FALSE(OverridesAt(3)->ContainsClass(kLead));

    // No list: every run's overrides go, nothing is applied.
    CommandJournal().Clear();
    SetOverrides(4, 2, ListOf({{kLead, 30}}));
    EXPECT_TRUE(ApplyTextOverrides(0, 7, nullptr, model.get(), kChars));
    EXPECT_EQ(Commands(host::kApplyTextOverridesCmdBoss), 1);  // the SetOverrides above
    // Only a lower bound, because the number of clears depends on how the strand divides the
    // characters into runs.
    EXPECT_GE(Commands(host::kClearTextOverridesCmdBoss), 1);
    for (int32 i = 0; i < 7; ++i)
        EXPECT_EQ(OverridesAt(i)->CountBossesWithData(), 0) << i;
}

// An empty list works like a null one: it asks for no overrides at all. There must be no apply
// command for it, and no clear where nothing is held.
TEST_F(StrandFixture, AnEmptyListClearsOnlyWhereRunsHoldOverrides) {
    const AttributeBossList none;
    EXPECT_TRUE(ApplyTextOverrides(0, 6, &none, model.get(), kChars));
    EXPECT_EQ(CommandJournal().Entries().size(), 0u);
    // Overrides in a later run of the range, then in its first run.
    const std::pair<int32, int32> held[] = {{3, 2}, {0, 2}};
    for (const auto& [start, count] : held) {
        SetOverrides(start, count, ListOf({{kLead, 20}}));
        // Without this the apply command from SetOverrides would be counted below, where none is
        // expected. The first pass leaves the range without overrides, so the second starts from
        // the same state.
        CommandJournal().Clear();
        EXPECT_TRUE(ApplyTextOverrides(0, 6, &none, model.get(), kChars));
        EXPECT_EQ(Commands(host::kClearTextOverridesCmdBoss), 1) << start;
        EXPECT_EQ(Commands(host::kApplyTextOverridesCmdBoss), 0) << start;
        for (int32 i = 0; i < 6; ++i)
            EXPECT_EQ(OverridesAt(i)->CountBossesWithData(), 0) << start << " at " << i;
    }
}

TEST_F(StrandFixture, OneAttributeIsAppliedAndClearedThroughCommands) {
    EXPECT_TRUE(ApplyTextAttribute(model.get(), kChars, 1, 2, RealAttribute(kLead, 16).get()));
    EXPECT_TRUE(OverridesAt(2)->ContainsClass(kLead));
    EXPECT_TRUE(ClearTextAttribute(model.get(), kChars, 0, 9, kLead));
    EXPECT_FALSE(OverridesAt(2)->ContainsClass(kLead));
    EXPECT_FALSE(ClearTextAttribute(model.get(), kChars, 0, 9, ClassID{424242}));
    host::testing::FailCommand(host::kApplyTextOverridesCmdBoss, kFailure);
    EXPECT_FALSE(ApplyTextAttribute(model.get(), kChars, 1, 2, RealAttribute(kLead, 16).get()));
    // A failed command leaves no global error behind; the caller learns of it from the return
    // value only.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

// A found run is widened over neighbouring runs whose value for this attribute is equal, even if
// their other overrides differ. The search from 4 hits the run at 3 and grows back to 1, so the
// length is 2 + 2 = 4.
TEST_F(StrandFixture, AttributeRunsAreFoundAndWidened) {
    SetOverrides(1, 2, ListOf({{kLead, 20}}));
    SetOverrides(3, 2, ListOf({{kLead, 20}, {kSize, 9}}));  // another run, equal leading
    int32 start = -1, length = -1;
    InterfacePtr<IPMUnknown> found(FindTextAttributeRun(
        model.get(), kChars, kLead, PMIID{ITextAttrRealNumber::kDefaultIID}, 4, 9, &start, &length));
    ASSERT_TRUE(found);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 4);
    found.reset(static_cast<IPMUnknown*>(FindTextAttributeRun(
        model.get(), kChars, kLead, PMIID{ITextAttrRealNumber::kDefaultIID}, 0, 9, &start, &length)));
    ASSERT_TRUE(found);
    EXPECT_EQ(start, 1);  // found in a later run: starts there
    // Only the closing CR at 9 is searched, and it has no leading.
    EXPECT_EQ(FindTextAttributeRun(model.get(), kChars, kLead, PMIID{ITextAttrRealNumber::kDefaultIID}, 9, 10,
                                   &start, &length),
              nullptr);
    // The leading ends just before 5. Widening starts from a match inside the searched range, so a
    // run that only touches its start is not found.
    EXPECT_EQ(FindTextAttributeRun(model.get(), kChars, kLead, PMIID{ITextAttrRealNumber::kDefaultIID}, 5, 9,
                                   &start, &length),
              nullptr);
}

// One strand run can cross from one thread into the next, but the reported run must stay in the
// thread of the position searched. Of the 5 characters set, 3 lie before the cell, which leaves a
// start at cellStart and a length of 2.
TEST_F(StrandFixture, ARunIsCutAtTheStartOfItsThread) {
    const UID table = builder.AddTable(story, 0, 1, 1);
    builder.SetCellText(table, 0, 0, u"xyz");
    int32 cellStart = 0, cellLength = 0;
    // The cell's thread is the last in the model, so the model's last character gives its start.
    ASSERT_TRUE(model->GetThreadRange(model->TotalLength() - 1, &cellStart, &cellLength));
    // Over the main thread's closing CR into the cell's text.
    SetOverrides(cellStart - 3, 5, ListOf({{kLead, 20}}));
    int32 start = -1, length = -1;
    InterfacePtr<IPMUnknown> found(
        FindTextAttributeRun(model.get(), kChars, kLead, PMIID{ITextAttrRealNumber::kDefaultIID},
                             cellStart + 1, model->TotalLength(), &start, &length));
    ASSERT_TRUE(found);
    EXPECT_EQ(start, cellStart);
    EXPECT_EQ(length, 2);
}

// The length is counted from the index asked for, not from the start of the run: index 2 gives 2
// and index 3 gives 1 for the same bold stretch. It ends where the family or the face changes.
TEST_F(StrandFixture, FontsAtAnIndexHoldWhileFamilyAndFaceDo) {
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(db));
    K2AttributeSetMgr family(document.get());
    ASSERT_TRUE(family.SetFontFamilyByName(host::kTextAttrFontUIDBoss, PMString("Minion Pro")));
    SetOverrides(0, 6, *family.GetOverrides());
    ASSERT_TRUE(family.SetFontStyleName(PMString("Bold")));
    // The manager's list still holds the family besides the new face, so characters 2 and 3 get
    // both.
    SetOverrides(2, 2, *family.GetOverrides());

    struct Case {
        int32 index;
        const char* font;  // full name
        int32 length;
    };
    const Case cases[] = {{0, "Minion Pro Regular", 2},
                          {2, "Minion Pro Bold", 2},
                          {3, "Minion Pro Bold", 1},
                          {4, "Minion Pro Regular", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        int32 length = -1;
        InterfacePtr<IPMFont> font(QueryFontAt(model.get(), c.index, &length));
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetFontName().GetUTF8String(), c.font);
        EXPECT_EQ(length, c.length);
    }
    // No family there.
    int32 length = 0;
    // Index 7 is "g", beyond the six characters that were given a family, so there is no font to
    // return.
    EXPECT_EQ(QueryFontAt(model.get(), 7, &length), nullptr);
}

}  // namespace

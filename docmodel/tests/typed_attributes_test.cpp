/*
 * Checks that a manager of text attributes reads overrides before styles, and that its typed
 * setters convert, limit or refuse values. The manager tests use a fixture that is built anew for
 * each test. Setters write into the override list of the agent the manager uses, and getters and
 * counts show what arrived there. Some tables run against one manager, so a case starts from what
 * the previous one left. The OpenType tests go from mapping tags, through list operations, to a
 * round trip through the manager.
 */
#include <gtest/gtest.h>

#include <utility>

#include "attribute_lists.h"

#include "catalogue_fake.h"
#include "docmodel/attribute_set_mgr.h"
#include "host/object_model.h"
#include "host/testing/document_builder.h"

namespace {

// The order of the members matters: the document needs the builder's data base, and the manager
// takes the document's raw pointer. Destruction runs in reverse, so the manager goes before the
// fixture lets go of the document.
struct ManagerFixture : ::testing::Test {
    host::testing::DocumentBuilder builder;
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(builder.GetDataBase()));
    FakeCatalogue catalogue;
    K2AttributeSetMgr mgr{document.get()};
};

// The override of 9 hides the style's 24 without changing it, which is why clearing the override
// brings 24 back.
TEST_F(ManagerFixture, GettersReadTheOverrideFirstAndTheStyleSecond) {
    const UID style =
        catalogue.AddStyle(ZqStyleKind::kCharacter, "Big", ListOf({{host::kTextAttrPointSizeBoss, 24}}));
    mgr.SetStyleUID(style);
    double size = 0;
    ASSERT_TRUE(mgr.GetRealAttribute(host::kTextAttrPointSizeBoss, &size));
    EXPECT_EQ(size, 24);
    ASSERT_TRUE(mgr.SetRealAttribute(host::kTextAttrPointSizeBoss, 9));
    ASSERT_TRUE(mgr.GetRealAttribute(host::kTextAttrPointSizeBoss, &size));
    EXPECT_EQ(size, 9);
    // Neither override nor style.
    EXPECT_FALSE(mgr.GetRealAttribute(host::kTextAttrTrackBoss, &size));
    mgr.ClearAttribute(host::kTextAttrPointSizeBoss);
    ASSERT_TRUE(mgr.GetRealAttribute(host::kTextAttrPointSizeBoss, &size));
    EXPECT_EQ(size, 24);
}

TEST_F(ManagerFixture, StyleAndOverridesReplaceWhatTheSetHeld) {
    const AttributeBossList size = ListOf({{host::kTextAttrPointSizeBoss, 9}});
    const AttributeBossList empty;
    struct Case {
        const AttributeBossList* overrides;
        int32 expected;
    };
    // Empty over empty, a list over empty, empty over a list, none over a list, a list over itself.
    const Case cases[] = {{&empty, 0}, {&size, 1}, {&empty, 0}, {&size, 1}, {nullptr, 0}, {&size, 1}};
    // The cases share one manager and each starts from the list the previous one left, so their
    // order is part of the test. The UID rises from 11 to 16, which would expose a stale style.
    UID style = 10;
    for (const Case& c : cases) {
        mgr.SetStyleAndOverrides(++style, c.overrides);
        EXPECT_EQ(mgr.GetStyleUID(), style);
        EXPECT_EQ(mgr.GetOverrides()->CountBossesWithData(), c.expected) << style;
    }
    // The manager gets its own list as the source. Emptying the target before reading the source
    // would lose the 9 that the last case left.
    mgr.SetStyleAndOverrides(style, mgr.GetOverrides());
    EXPECT_TRUE(mgr.OverridesEqual(&size));
}

// An agent that is no attribute set: style 7 and one size override.
struct FixedAgent : IK2AttributeAgent {
    UID style = 7;
    AttributeBossList list = ListOf({{host::kTextAttrPointSizeBoss, 9}});
    void SetStyle(const UID&) override {}
    const UID* GetStyle() const override { return &style; }
    const AttributeBossList* GetAttributes() const override { return &list; }
    // Gives no list to change, so the tests just read through this agent.
    AttributeBossList* GetMutableAttributes() override { return nullptr; }
};

TEST_F(ManagerFixture, StyleAndOverridesAreReadFromTheAgentInUse) {
    K2AttributeSet set;
    FixedAgent fixed;
    K2AttributeSetMgr borrowing(document.get(), &set);
    struct Case {
        const char* what;
        K2AttributeSetMgr* manager;
        IK2AttributeAgent* agent;  // what UseAttributeSet is given first, unless null
        UID style;
        const AttributeBossList* overrides;
    };
    mgr.SetStyleUID(3);
    set.SetStyle(4);
    // The lists are fetched while the table is built, before the loop switches agents, so the
    // first row holds the list of the set mgr owns. The last row puts mgr back on set, which the
    // direct change after the loop relies on.
    const Case cases[] = {
        {"owned set", &mgr, nullptr, 3, mgr.GetAgent()->GetAttributes()},
        {"set borrowed when made", &borrowing, nullptr, 4, set.GetAttributes()},
        {"set taken in use", &mgr, &set, 4, set.GetAttributes()},
        {"other agent taken in use", &mgr, &fixed, 7, &fixed.list},
        {"set taken in use again", &mgr, &set, 4, set.GetAttributes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.agent)
            c.manager->UseAttributeSet(c.agent);
        EXPECT_EQ(c.manager->GetStyleUID(), c.style);
        EXPECT_EQ(c.manager->GetOverrides(), c.overrides);
    }
    // The agent changed directly shows through.
    set.SetStyle(5);
    EXPECT_EQ(mgr.GetStyleUID(), 5);
    // Without an agent there is neither style nor list. The manager does not fall back to its
    // owned set, whose style was 3.
    mgr.UseAttributeSet(nullptr);
    EXPECT_EQ(mgr.GetStyleUID(), kInvalidUID);
    EXPECT_EQ(mgr.GetOverrides(), nullptr);
    // A manager moved into reads what the source read; the source keeps reading it too.
    K2AttributeSetMgr owner(document.get());
    owner.SetStyleUID(6);
    K2AttributeSetMgr moved(std::move(owner));
    EXPECT_EQ(moved.GetStyleUID(), 6);
    mgr = std::move(moved);
    EXPECT_EQ(mgr.GetStyleUID(), 6);
    mgr.UseAttributeSet(&fixed);
    EXPECT_EQ(mgr.GetStyleUID(), 7);
}

TEST_F(ManagerFixture, SettersCheckRangesAndReportTheirStatus) {
    struct Case {
        const char* what;
        bool (*set)(K2AttributeSetMgr&);
        bool ok;
        AttributeSetStatus status;
    };
    const Case cases[] = {
        {"size at the limit within slack",
         [](K2AttributeSetMgr& m) { return m.SetRealAttribute(host::kTextAttrPointSizeBoss, 1296 + 1e-9); },
         true, kAttributeSetOK},
        {"size too large",
         [](K2AttributeSetMgr& m) { return m.SetRealAttribute(host::kTextAttrPointSizeBoss, 1296.001); },
         false, kAttributeSetOutOfRange},
        {"int16 beyond 16 bits",
         [](K2AttributeSetMgr& m) {
             // 70000 cut to 16 bits would be 4464, so the value has to be judged before it is
             // narrowed.
             return m.SetInt16Attribute(host::kTextAttrStylisticAlternateBoss, 70000);
         },
         false, kAttributeSetOutOfRange},
        {"int32 outside the range",
         [](K2AttributeSetMgr& m) { return m.SetInt32Attribute(host::kTextAttrStylisticSetsBoss, -1); },
         false, kAttributeSetOutOfRange},
        {"class without that value",
         [](K2AttributeSetMgr& m) { return m.SetBoolAttribute(host::kTextAttrPointSizeBoss, true); }, false,
         kAttributeSetNoObject},
        {"empty face", [](K2AttributeSetMgr& m) { return m.SetFontStyleName(PMString()); }, false,
         kAttributeSetEmptyArgument},
        {"unknown kerning method", [](K2AttributeSetMgr& m) { return m.SetKerningMethod(PMString("Tight")); },
         false, kAttributeSetKerningMethodNotFound},
        {"kerning method in any case",
         [](K2AttributeSetMgr& m) { return m.SetKerningMethod(PMString("optical")); }, true, kAttributeSetOK},
        {"automatic kerning skips the range",
         [](K2AttributeSetMgr& m) { return m.SetKerningValueAttribute(host::kTextAttrPairKernBoss, 1e8); },
         true, kAttributeSetOK},
    };
    for (const Case& c : cases) {
        // A new manager for each case starts without overrides, so the count of 0 below speaks for
        // this one setter.
        K2AttributeSetMgr m(document.get());
        EXPECT_EQ(c.set(m), c.ok) << c.what;
        EXPECT_EQ(m.GetStatus(), c.status) << c.what;
        // A kerning method sets automatic kerning first; every other failure leaves nothing.
        if (!c.ok && c.status != kAttributeSetKerningMethodNotFound) {
            EXPECT_EQ(m.GetOverrides()->CountBossesWithData(), 0) << c.what;
        }
    }
}

// The unknown name makes the call fail, yet the automatic kerning written before the failure
// stays. A caller that wants the old kerning back has to save it first.
TEST_F(ManagerFixture, KerningMethodMakesKerningAutomaticEvenWhenNotFound) {
    EXPECT_FALSE(mgr.SetKerningMethod(PMString("Tight")));
    int32 kerning = 0;
    ASSERT_TRUE(mgr.GetKerning(&kerning));
    EXPECT_EQ(kerning, kReaderAutoKerning);
    ASSERT_TRUE(mgr.SetKerningMethod(PMString("Metrics")));
    EXPECT_TRUE(mgr.GetOverrides()->ContainsClass(host::kTextAttrPairKernMethodBoss));
    // A set value drops the method; automatic kerning keeps it.
    ASSERT_TRUE(mgr.SetKerning(100));
    ASSERT_TRUE(mgr.GetKerning(&kerning));
    EXPECT_EQ(kerning, 100);
    EXPECT_FALSE(mgr.GetOverrides()->ContainsClass(host::kTextAttrPairKernMethodBoss));
    ASSERT_TRUE(mgr.SetTracking(-50));
    ASSERT_TRUE(mgr.GetTracking(&kerning));
    EXPECT_EQ(kerning, -50);
}

// One stored number serves both kinds of leading. An increment is limited to -1080 to 1080 and
// then moved up by 3920, so it lies between 2840 and 5000: 2 becomes 3922, and 2000 is cut to 1080
// and becomes 5000. Reading subtracts 3920 again. An absolute 0 is stored as -1 and reads back as
// 0.
TEST_F(ManagerFixture, LeadingIsIncrementalOnlyAsAnOverrideFrom2840) {
    struct Case {
        bool incremental;
        double value;
        double stored, read;
        bool readIncremental;
    };
    const Case cases[] = {
        {true, 2000, 5000, 1080, true}, {true, -3000, 2840, -1080, true}, {true, 2, 3922, 2, true},
        {false, 0, -1, 0, false},       {false, 14, 14, 14, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mgr.SetLeading(c.incremental, c.value));
        double stored = 0, read = 0;
        // Starts as the opposite of the expected answer, so a getter that leaves it untouched
        // fails the test.
        bool incremental = !c.readIncremental;
        ASSERT_TRUE(mgr.GetRealAttribute(host::kTextAttrLeadBoss, &stored));
        EXPECT_EQ(stored, c.stored);
        ASSERT_TRUE(mgr.GetLeading(&read, &incremental));
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(incremental, c.readIncremental);
    }
    // A style's leading of 3000 stays absolute.
    mgr.Clear();
    // As an override, 3000 would mean an increment of 3000 - 3920 = -920. The Clear above is
    // needed because the last case's override of 14 would hide the style.
    mgr.SetStyleUID(
        catalogue.AddStyle(ZqStyleKind::kParagraph, "P", ListOf({{host::kTextAttrLeadBoss, 3000}})));
    double read = 0;
    bool incremental = true;
    ASSERT_TRUE(mgr.GetLeading(&read, &incremental));
    EXPECT_EQ(read, 3000);
    EXPECT_FALSE(incremental);
}

TEST_F(ManagerFixture, ValueConversionsOfTheEnumeratedSetters) {
    int32 value = 0;
    ASSERT_TRUE(mgr.SetFigureStyleAttribute(host::kTextAttrFigureStyleBoss, 2));
    ASSERT_TRUE(mgr.GetFigureStyleAttribute(host::kTextAttrFigureStyleBoss, &value));
    EXPECT_EQ(value, 2);
    // Figure style 9 and positional form 6 are not refused as out of range: the setters succeed
    // and 0 is read back. The earlier 2 proves that this 0 is no leftover.
    ASSERT_TRUE(mgr.SetFigureStyleAttribute(host::kTextAttrFigureStyleBoss, 9));
    ASSERT_TRUE(mgr.GetFigureStyleAttribute(host::kTextAttrFigureStyleBoss, &value));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(mgr.SetPositionalFormAttribute(host::kTextAttrPositionalFormBoss, 6));
    ASSERT_TRUE(mgr.GetPositionalFormAttribute(host::kTextAttrPositionalFormBoss, &value));
    EXPECT_EQ(value, 0);
    double fraction = 0;
    ASSERT_TRUE(mgr.SetPercentAttribute(host::kTextAttrShadeBoss, 0.5));
    ASSERT_TRUE(mgr.GetPercentAttribute(host::kTextAttrShadeBoss, &fraction));
    EXPECT_DOUBLE_EQ(fraction, 0.5);
    int32 which = -1;
    ASSERT_TRUE(mgr.SetScale(true, 1.5));
    ASSERT_TRUE(mgr.GetScale(&fraction, &which));
    EXPECT_EQ(which, 0);  // the horizontal scale is present: reset to 1
    EXPECT_EQ(fraction, 1.0);
}

TEST_F(ManagerFixture, TypeStyleFlagsFollowTheAttributes) {
    ASSERT_TRUE(mgr.SetPositionAttribute(host::kTextAttrPositionModeBoss, 7));
    EXPECT_EQ(mgr.GetTypeStyleFlags(nullptr), kTypeStyleSuperscript);

    K2AttributeSetMgr paragraph(document.get());
    K2AttributeSetMgr character(document.get());
    character.SetTypeStyleFlags(kTypeStyleSubscript | kTypeStyleUnderline, &paragraph);
    // Subscript and superscript share the position attribute, which holds one value. Toggling
    // number 5 therefore replaces subscript by superscript and leaves the underline alone.
    character.ToggleTypeStyle(5, &paragraph);
    EXPECT_EQ(character.GetTypeStyleFlags(&paragraph), kTypeStyleSuperscript | kTypeStyleUnderline);
    int32 position = 0;
    ASSERT_TRUE(character.GetPositionAttribute(host::kTextAttrPositionModeBoss, &position));
    EXPECT_EQ(position, 1);
    // Back to what the style gives: the override goes.
    character.SetTypeStyleFlags(kTypeStyleUnderline, &paragraph);
    EXPECT_FALSE(character.GetOverrides()->ContainsClass(host::kTextAttrPositionModeBoss));
    character.AddTypeStyle(9, &paragraph);
    int32 caps = 0;
    ASSERT_TRUE(character.GetCapitalizationAttribute(host::kTextAttrCapitalModeBoss, &caps));
    EXPECT_EQ(caps, 2);
}

TEST_F(ManagerFixture, TabStopsTravelAsOneTable) {
    EXPECT_FALSE(mgr.SetTabStopsAttribute(host::kTextAttrTabsBoss, nullptr));
    EXPECT_EQ(mgr.GetStatus(), kAttributeSetEmptyArgument);
    TabStop decimal;
    decimal.position = 72;
    // Alignment 5 aligns on a character, here a comma. The call also changes the default for tab
    // stops made later on this thread, which is why the test ends by setting it.
    SetTabStopAlignment(decimal, 5);
    SetTabStopLeader(decimal, u'.', u' ');
    TabStop right;
    right.position = 36;
    SetTabStopAlignment(right, 2);
    // A lone space counts as no leader, while a full stop followed by a space is kept as two
    // units.
    SetTabStopLeader(right, u' ', 0);
    EXPECT_EQ(decimal.alignment, TabStop::kTabAlignChar);
    EXPECT_EQ(decimal.alignChar, u',');
    EXPECT_EQ(TabStop().alignChar, u',');  // the thread's default follows
    EXPECT_EQ(decimal.leader, u". ");
    EXPECT_TRUE(right.leader.empty());
    TabStopTable table;
    // 72 goes in before 36, so finding 36 at index 0 of the stored table shows that stops are
    // ordered by position, not by insertion.
    table.Insert(decimal);
    table.Insert(right);
    ASSERT_TRUE(mgr.SetTabStopsAttribute(host::kTextAttrTabsBoss, &table));
    InterfacePtr<ITextAttrTabs> stored(static_cast<ITextAttrTabs*>(
        mgr.QueryAttribute(host::kTextAttrTabsBoss, PMIID{ITextAttrTabs::kDefaultIID})));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Get()[0].position, 36);
    // A copied list carries the same table.
    AttributeBossList copy(*mgr.GetOverrides());
    EXPECT_TRUE(copy.IsEqual(mgr.GetOverrides(), nullptr));
    // The default outlives this test; left at the comma, it would change the tab stops that later
    // tests on this thread create.
    TabStop::tl_DefaultAlignChar = u'.';
}

TEST(OpenTypeFeatures, TagsMapToClassesAndBack) {
    // The stylistic sets share class 7049, with the set's number as the bit: ss01 gives 2 and ss03
    // gives 8. Asking for ss03 with 0 gives the empty feature, like an unknown tag, but frac keeps
    // its class.
    EXPECT_EQ(OpenTypeFeatureFromTag(OpenTypeTag("ss03"), 1), (OpenTypeFeature{7049, 8}));
    EXPECT_EQ(OpenTypeFeatureFromTag(OpenTypeTag("ss03"), 0), OpenTypeFeature{});
    EXPECT_EQ(OpenTypeFeatureFromTag(OpenTypeTag("ss03"), 2), (OpenTypeFeature{7049, 1}));
    EXPECT_EQ(OpenTypeFeatureFromTag(OpenTypeTag("frac"), 0), (OpenTypeFeature{7021, 0}));
    EXPECT_EQ(OpenTypeFeatureFromTag(OpenTypeTag("told"), 1), (OpenTypeFeature{6956, 4}));
    EXPECT_EQ(OpenTypeFeatureFromTag(OpenTypeTag("xxxx"), 1), OpenTypeFeature{});
    // 10 is 2 + 8, so bits 1 and 3 are set. The index counts set bits from the lowest, and index 2
    // finds none left and gives 0.
    const OpenTypeFeature sets{7049, 10};
    EXPECT_EQ(OpenTypeTagOfFeature(sets, 0), OpenTypeTag("ss01"));
    EXPECT_EQ(OpenTypeTagOfFeature(sets, 1), OpenTypeTag("ss03"));
    EXPECT_EQ(OpenTypeTagOfFeature(sets, 2), 0u);
    EXPECT_EQ(OpenTypeTagOfFeature({6972, 5}, 0), OpenTypeTag("numr"));
}

TEST(OpenTypeFeatures, ListsSetToggleAndReplace) {
    OpenTypeFeatureList list;
    for (uint32 tag : {OpenTypeTag("frac"), OpenTypeTag("ss01"), OpenTypeTag("ss03"), OpenTypeTag("sups"),
                       OpenTypeTag("a2sc"), OpenTypeTag("init")})
        list.Set(OpenTypeFeatureFromTag(tag, 1));
    ASSERT_EQ(list.Count(), 5);  // five classes: the sets share one
    EXPECT_EQ(list.Find(7049)->value, 10);

    OpenTypeFeatureList requested;
    requested.Set({7021, 1});
    requested.Set({6972, 3});  // equal: becomes 0
    requested.Set({7049, 2});
    requested.Set({7041, 4});  // different: taken
    requested.Set({7048, 1});  // missing: appended as requested
    // Equal values cancel to 0 and a different value replaces the old one, but class 7049 is
    // switched bit by bit: 10 with 2 requested leaves 8, which is ss03 alone.
    list.Toggle(&requested);
    EXPECT_EQ(list.Find(7021)->value, 0);
    EXPECT_EQ(list.Find(6972)->value, 0);
    EXPECT_EQ(list.Find(7049)->value, 8);
    EXPECT_EQ(list.Find(7041)->value, 4);
    EXPECT_EQ(list.Find(7048)->value, 1);

    OpenTypeFeatureList keep;
    keep.Set({7041, 1});
    keep.Set({7020, 1});
    keep.Set({7049, 2});
    // The argument decides which classes remain and the list supplies their values: 7041 keeps its
    // 4 although the argument says 1, and 7020 ends at 0 instead of 1.
    list.ReplaceWith(keep);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Find(7041)->value, 4);
    EXPECT_EQ(list.Find(7020)->value, 0);
}

TEST_F(ManagerFixture, OpenTypeFeaturesGoThroughTheirTypedSetters) {
    OpenTypeFeatureList list;
    // The three values differ in kind: 1 switches frac on, 2 is one choice within class 6956, and
    // 8 is the bit of ss03.
    list.Set({7021, 1});
    list.Set({6956, 2});
    list.Set({7049, 8});
    ASSERT_TRUE(mgr.SetOpenTypeFeatures(list));
    OpenTypeFeatureList read;
    ASSERT_TRUE(mgr.GetOpenTypeFeatures(&read));
    EXPECT_EQ(read.Find(7021)->value, 1);
    EXPECT_EQ(read.Find(6956)->value, 2);
    EXPECT_EQ(read.Find(7049)->value, 8);
    mgr.ClearOpenTypeFeatures(nullptr);
    EXPECT_EQ(mgr.GetOverrides()->CountBossesWithData(), 0);
}

}  // namespace

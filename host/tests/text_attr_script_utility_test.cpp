/*
 * Checks TextAttrScriptUtility by changing the character and paragraph attributes of one story and
 * reading the values back. The fixture builds a new document for each test, names stretches of its
 * story as script references, and reads a point size through a new utility, so what one utility
 * applied is seen by another. Adding or removing an attribute only gathers it; the text changes
 * when ApplyScriptCmd runs the commands. The tests cover reports, the gathering and applying, and
 * the errors handed back.
 */
#include <gtest/gtest.h>

#include "host/attributes.h"
#include "host/error_utils.h"
#include "host/object_model.h"
#include "host/strands.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/text_attr_script_utility.h"
#include "host/text_commands.h"
#include "host/text_model.h"

namespace {

constexpr PMIID kRealIID{ITextAttrRealNumber::kDefaultIID};

// The pointer returned owns the object, so a test that passes Real(...).get() straight into a call
// relies on the temporary living to the end of that statement.
InterfacePtr<ITextAttrRealNumber> Real(ClassID cls, double value) {
    InterfacePtr<ITextAttrRealNumber> attribute(
        static_cast<ITextAttrRealNumber*>(CreateObject(cls, kRealIID)));
    attribute->Set(value);
    return attribute;
}

class TextAttrScriptUtilityTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so a planted command failure can't reach the
    // next test.
    ~TextAttrScriptUtilityTest() override { host::testing::ClearFaults(); }

    // Members are initialised in this order: db and story are both taken from doc and must stay
    // below it.
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    UID story = doc.AddStory(u"Hello world\rNext");

    ScriptObjectRef Text(int32 start, int32 end) const {
        return ScriptObjectRef::Text(UIDRef(db, story), start, end);
    }

    // The report's code and, when it answered one, the point size.
    std::pair<ErrorCode, double> PointSize(const ScriptObjectRef& object) const {
        // Stays null when no report is answered, which PointSize turns into -1, a size no case
        // here sets.
        IPMUnknown* value = nullptr;
        const ErrorCode code =
            TextAttrScriptUtility(object).GetAttributeReport(host::kTextAttrPointSizeBoss, kRealIID, &value);
        InterfacePtr<ITextAttrRealNumber> size(static_cast<ITextAttrRealNumber*>(value));
        return {code, size ? size->Get() : -1.0};
    }
    double PointSizeAt(int32 index) const { return PointSize(Text(index, index + 1)).second; }
};

TEST_F(TextAttrScriptUtilityTest, ReportsTheOneValueOverTheText) {
    // "Hello" becomes 20 and the rest keeps 12, so 3..8 meets both values and has no single one to
    // report.
    ASSERT_TRUE(doc.ApplyCharacterAttribute(story, 0, 5, Real(host::kTextAttrPointSizeBoss, 20).get()));
    // Typing at 8 would take 30.
    ASSERT_TRUE(doc.ApplyCharacterAttribute(story, 8, 8, Real(host::kTextAttrPointSizeBoss, 30).get()));
    struct Case {
        int32 start, end;
        ErrorCode code;
        double size;
    };
    // The text has 17 units with its closing CR, so 0..999 runs past the end, and 4..2 is
    // reversed; both are refused as not being text.
    const Case cases[] = {
        {0, 5, kSuccess, 20},
        {1, 3, kSuccess, 20},
        {6, 11, kSuccess, 12},  // no override: the class's default
        {3, 8, kTextAttrMixedValuesReport, -1},
        {0, 0, kSuccess, 20},  // at the start: the first character
        {5, 5, kSuccess, 20},  // the character before
        {6, 6, kSuccess, 12},
        {8, 8, kSuccess, 30},  // what the point was given
        {0, 999, kScriptNotTextError, -1},
        {4, 2, kScriptNotTextError, -1},
    };
    for (const Case& c : cases) {
        const auto [code, size] = PointSize(Text(c.start, c.end));
        EXPECT_EQ(code, c.code) << c.start << ".." << c.end;
        EXPECT_EQ(size, c.size) << c.start << ".." << c.end;
    }
    EXPECT_EQ(PointSize(ScriptObjectRef::Story(UIDRef(db, story))).first, kScriptNotTextError);
    // The reference is made while the story exists and used after its deletion, so the check has
    // to happen at the time of the report.
    const ScriptObjectRef text = Text(0, 2);
    db->DeleteUID(story);
    EXPECT_EQ(PointSize(text).first, kScriptNotTextError);
}

TEST_F(TextAttrScriptUtilityTest, AppliesAndRemovesInOneCommandPerStrand) {
    TextAttrScriptUtility utility(Text(2, 4));
    EXPECT_EQ(utility.AddAttribute(nullptr), kFailure);
    // A real object that is no attribute is refused just as null is.
    InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
    EXPECT_EQ(utility.AddAttribute(model.get()), kFailure);
    EXPECT_EQ(utility.ApplyScriptCmd(), kSuccess);  // nothing kept
    EXPECT_EQ(host::testing::CommandJournal().Total(), 0);

    InterfacePtr<ITextAttrRealNumber> size = Real(host::kTextAttrPointSizeBoss, 20);
    ASSERT_EQ(utility.AddAttribute(size.get()), kSuccess);
    size->Set(99);  // the utility kept a copy
    ASSERT_EQ(utility.AddAttribute(Real(host::kTextAttrIndentLeftBoss, 18).get()), kSuccess);
    // Leaves only the commands of the next ApplyScriptCmd to be counted: one for the character
    // strand and one for the paragraph strand.
    host::testing::CommandJournal().Clear();
    ASSERT_EQ(utility.ApplyScriptCmd(), kSuccess);
    EXPECT_EQ(host::testing::CommandJournal().Count(host::kApplyTextOverridesCmdBoss), 2);
    // The end is exclusive: 2..4 changes units 2 and 3, while 1 and 4 keep the default.
    EXPECT_EQ(PointSizeAt(1), 12);
    EXPECT_EQ(PointSizeAt(2), 20);
    EXPECT_EQ(PointSizeAt(3), 20);
    EXPECT_EQ(PointSizeAt(4), 12);
    // The paragraph attribute went to the whole paragraph.
    IPMUnknown* indent = nullptr;
    // Success over 0..11, where differing values would give the mixed report, shows the indent
    // reached beyond the 2..4 it was applied to.
    ASSERT_EQ(TextAttrScriptUtility(Text(0, 11))
                  .GetAttributeReport(host::kTextAttrIndentLeftBoss, kRealIID, &indent),
              kSuccess);
    EXPECT_EQ(InterfacePtr<ITextAttrRealNumber>(static_cast<ITextAttrRealNumber*>(indent))->Get(), 18);

    // Wider than the stretch formatted above, so removal also passes over units that hold no
    // override.
    TextAttrScriptUtility remover(Text(0, 5));
    remover.RemoveAttribute(host::kTextAttrPointSizeBoss);
    ASSERT_EQ(remover.ApplyScriptCmd(), kSuccess);
    EXPECT_EQ(PointSize(Text(0, 5)), std::make_pair(kSuccess, 12.0));
}

TEST_F(TextAttrScriptUtilityTest, ApplyAnswersTheCommandsFailure) {
    TextAttrScriptUtility utility(Text(0, 3));
    ASSERT_EQ(utility.AddAttribute(Real(host::kTextAttrPointSizeBoss, 20).get()), kSuccess);
    host::testing::FailCommand(host::kApplyTextOverridesCmdBoss, 0x1234);
    // The command's own code comes back, not a general kFailure.
    EXPECT_EQ(utility.ApplyScriptCmd(), 0x1234);
    // The failed command leaves the global error set; it is cleared before the test goes on.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(PointSizeAt(0), 12);

    TextAttrScriptUtility outside(Text(0, 999));
    // Adding doesn't look at the range; the bad end is found when applying.
    ASSERT_EQ(outside.AddAttribute(Real(host::kTextAttrPointSizeBoss, 20).get()), kSuccess);
    EXPECT_EQ(outside.ApplyScriptCmd(), kScriptNotTextError);
}

}  // namespace

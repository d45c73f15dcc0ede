// Paragraph formats read from XPress Tags reach the paragraphs of the story they are put into.

#include "output_fixture.h"

namespace {

struct OutputParagraphFormatTest : OutputContextTest {
    int32 PutTags(std::u16string_view text) { return Put(text, kPutXPressTags, true, false, false); }
    // The attribute is used without a check, so the index must lie in text that is already in the
    // story. The tests call Text() first or read after a put that ends in a return.
    double RealAt(int32 index, ClassID cls) const {
        return AttributeAt<ITextAttrRealNumber>(index, cls)->Get();
    }
    int32 WholeAt(int32 index, ClassID cls) const { return AttributeAt<ITextAttrInt16>(index, cls)->Get(); }
    bool FlagAt(int32 index, ClassID cls) const {
        return AttributeAt<ITextAttrBoolean>(index, cls)->Get() != kFalse;
    }
};

TEST_F(OutputParagraphFormatTest, ThePutsParagraphsTakeTheirFormats) {
    EXPECT_EQ(PutTags(u"<*p(10,-30,5,,6,3)*t(36,2,\"1.\")*ra(2,,,50)*d(1,3)*kt(A)>first\rplain\r"), 0);
    EXPECT_EQ(Text(), u"first\rplain\r");
    EXPECT_EQ(RealAt(0, host::kTextAttrIndentLeftBoss), 10);
    // The tag asks for -30, but a first line cannot start further left than the left indent of 10
    // allows, so it is held at -10.
    EXPECT_EQ(RealAt(0, host::kTextAttrIndentFirstLineBoss), -10);
    EXPECT_EQ(RealAt(0, host::kTextAttrIndentRightBoss), 5);
    EXPECT_EQ(RealAt(0, host::kTextAttrSpaceBeforeBoss), 6);
    EXPECT_EQ(RealAt(0, host::kTextAttrSpaceAfterBoss), 3);
    const TabStopTable tabs = AttributeAt<ITextAttrTabs>(0, host::kTextAttrTabsBoss)->Get();
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs[0].position, 36);
    EXPECT_EQ(tabs[0].alignment, TabStop::kTabAlignRight);
    // Only the full stop of the tag's two characters becomes the leader.
    EXPECT_EQ(tabs[0].leader, u".");
    EXPECT_TRUE(FlagAt(0, host::kTextAttrRuleAboveOnBoss));
    EXPECT_EQ(RealAt(0, host::kTextAttrRuleAboveWeightBoss), 2);
    EXPECT_EQ(RealAt(0, host::kTextAttrRuleAboveTintBoss), 50);
    // The tag gives the characters first and the lines second, so 1,3 reads as one character over
    // three lines.
    EXPECT_EQ(WholeAt(0, host::kTextAttrDropCapLinesBoss), 3);
    EXPECT_EQ(WholeAt(0, host::kTextAttrDropCapCharsBoss), 1);
    EXPECT_TRUE(FlagAt(0, host::kTextAttrKeepAllLinesBoss));
    // The formats stay with the paragraphs of their put.
    EXPECT_EQ(PutTags(u"<*p(20)>next\r"), 0);
    // Each of the first two paragraphs takes six units with its return, so 6 begins the second and
    // 12 the newly put one.
    EXPECT_EQ(RealAt(6, host::kTextAttrIndentLeftBoss), 10);
    EXPECT_EQ(RealAt(12, host::kTextAttrIndentLeftBoss), 20);
    // The first put's -10 does not carry over into the new paragraph.
    EXPECT_EQ(RealAt(12, host::kTextAttrIndentFirstLineBoss), 0);
}

}  // namespace

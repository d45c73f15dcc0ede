// Puts in XPress Tags mode through the real reader: style sheets defined in one put are known in
// the next, formatting stays within its put, nonstyled puts drop the tags, and a last paragraph
// without its end takes its paragraph style.

#include "host/styles.h"
#include "output_fixture.h"

namespace {

struct OutputXPressTagsTest : OutputContextTest {
    int32 PutTags(std::u16string_view text, bool nonstyled = false) {
        return Put(text, kPutXPressTags, true, false, nonstyled);
    }
    int32 AlignmentAt(int32 index) const {
        return AttributeAt<ITextAttrAlign>(index, host::kTextAttrAlignmentBoss)->Get();
    }
    std::u16string ParagraphStyleNameAt(int32 index) const {
        const U16String name = document->GetStyleName(ParagraphStyleAt(index));
        return std::u16string(name.begin(), name.end());
    }
};

TEST_F(OutputXPressTagsTest, AStyleSheetDefinedInOnePutIsKnownInTheNext) {
    EXPECT_EQ(PutTags(u"@Head=[S\"\",\"\"]<*C><z20>\r"), 0);
    EXPECT_EQ(PutTags(u"@Head:Title\r"), 0);
    EXPECT_EQ(PutTags(u"body\r"), 0);
    EXPECT_EQ(Text(), u"Title\rbody\r");
    // The story's agent adds no style to the document; the text takes the definition's look.
    EXPECT_EQ(ParagraphStyleNameAt(0), u"Normal");
    EXPECT_EQ(AlignmentAt(0), 1);
    EXPECT_EQ(SizeAt(0), 20);
}

TEST_F(OutputXPressTagsTest, FormattingStaysWithinItsPut) {
    EXPECT_EQ(PutTags(u"<z20>big"), 0);
    EXPECT_EQ(PutTags(u" plain<B>"), 0);
    EXPECT_EQ(PutTags(u" again\r"), 0);
    EXPECT_EQ(Text(), u"big plain again\r");
    EXPECT_EQ(SizeAt(0), 20);
    EXPECT_EQ(SizeAt(4), 12);
    EXPECT_EQ(SizeAt(11), 12);
}

TEST_F(OutputXPressTagsTest, NonstyledPutsDropTheTags) {
    EXPECT_EQ(PutTags(u"<z20>a<B>b\r", true), 0);
    EXPECT_EQ(Text(), u"ab\r");
    EXPECT_EQ(SizeAt(0), 12);
}

TEST_F(OutputXPressTagsTest, AnUnterminatedLastParagraphTakesItsParagraphStyle) {
    host::NewStyle(db, host::StyleKind::kParagraph, u"Body");
    EXPECT_EQ(PutTags(u"@Body:last"), 0);
    EXPECT_EQ(Text(), u"last");
    EXPECT_EQ(ParagraphStyleNameAt(0), u"Body");
}

}  // namespace

// Puts in XPress Tags mode through the real reader: style sheets defined in one put are known in
// the next, formatting stays within its put, nonstyled puts drop the tags, and a last paragraph
// without its end takes its paragraph style.

#include <string>

#include "host/attributes.h"
#include "host/plug_in.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/document_builder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "interpreter_fixture.h"
#include "language/output_context.h"
#include "language/xdocument.h"
#include "language/xstory.h"

namespace {

struct OutputXPressTagsTest : InterpreterTest {
    OutputXPressTagsTest() {
        EXPECT_TRUE(GetPlugIn()->Load(nullptr));
        storyUID = builder.AddStory(u"");
        builder.AddTextFrame(storyUID, {0, 0, 400, 600});
        model = InterfacePtr<ITextModel>(db, storyUID, UseDefaultIID());
        const TextRange start{0, 0};
        story = ZqCounted<XStory>::Adopt(new XStory(document.get(), storyUID, &start));
        output.InitForRun(story.get(), 0);
    }
    ~OutputXPressTagsTest() override {
        output.Release();
        story = ZqCounted<XStory>();
    }

    int32 Put(std::u16string_view text, bool nonstyled = false) {
        return output.PutText(text.data(), static_cast<int32>(text.size()), kPutXPressTags, true, false,
                              nonstyled);
    }
    std::u16string Text() {
        story->Flush(15);
        return model->GetText(0, model->GetPrimaryStoryThreadSpan() - 1);
    }
    template <class I>
    InterfacePtr<I> AttributeAt(int32 index, ClassID cls) const {
        InterfacePtr<ITextScanner> scanner(db, storyUID, UseDefaultIID());
        return InterfacePtr<I>(
            static_cast<I*>(scanner->QueryAttributeAt(index, cls, PMIID{I::kDefaultIID}, nullptr)));
    }
    double SizeAt(int32 index) const {
        return AttributeAt<ITextAttrRealNumber>(index, host::kTextAttrPointSizeBoss)->Get();
    }
    int32 AlignmentAt(int32 index) const {
        return AttributeAt<ITextAttrAlign>(index, host::kTextAttrAlignmentBoss)->Get();
    }
    std::u16string ParagraphStyleAt(int32 index) const {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            model->QueryStrand(host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
        const U16String name = document->GetStyleName(strand->GetStyleUID(index, nullptr));
        return std::u16string(name.begin(), name.end());
    }

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
    UID storyUID = kInvalidUID;
    InterfacePtr<ITextModel> model;
    ZqCounted<XStory> story;
    OutputContext output;
};

TEST_F(OutputXPressTagsTest, AStyleSheetDefinedInOnePutIsKnownInTheNext) {
    EXPECT_EQ(Put(u"@Head=[S\"\",\"\"]<*C><z20>\r"), 0);
    EXPECT_EQ(Put(u"@Head:Title\r"), 0);
    EXPECT_EQ(Put(u"body\r"), 0);
    EXPECT_EQ(Text(), u"Title\rbody\r");
    // The story's agent adds no style to the document; the text takes the definition's look.
    EXPECT_EQ(ParagraphStyleAt(0), u"Normal");
    EXPECT_EQ(AlignmentAt(0), 1);
    EXPECT_EQ(SizeAt(0), 20);
}

TEST_F(OutputXPressTagsTest, FormattingStaysWithinItsPut) {
    EXPECT_EQ(Put(u"<z20>big"), 0);
    EXPECT_EQ(Put(u" plain<B>"), 0);
    EXPECT_EQ(Put(u" again\r"), 0);
    EXPECT_EQ(Text(), u"big plain again\r");
    EXPECT_EQ(SizeAt(0), 20);
    EXPECT_EQ(SizeAt(4), 12);
    EXPECT_EQ(SizeAt(11), 12);
}

TEST_F(OutputXPressTagsTest, NonstyledPutsDropTheTags) {
    EXPECT_EQ(Put(u"<z20>a<B>b\r", true), 0);
    EXPECT_EQ(Text(), u"ab\r");
    EXPECT_EQ(SizeAt(0), 12);
}

TEST_F(OutputXPressTagsTest, AnUnterminatedLastParagraphTakesItsParagraphStyle) {
    host::NewStyle(db, host::StyleKind::kParagraph, u"Body");
    EXPECT_EQ(Put(u"@Body:last"), 0);
    EXPECT_EQ(Text(), u"last");
    EXPECT_EQ(ParagraphStyleAt(0), u"Body");
}

}  // namespace

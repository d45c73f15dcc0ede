// The output of a run: plain, host tagged and XPress Tags puts with their formatting confined to
// each put, what the story agent makes of boxes, hyperlinks and anchors, tables, masters, marks,
// and the messages for output that could not be written.

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "docmodel/hyperlink_record.h"
#include "docmodel/page_item_info.h"
#include "docmodel/tagged_text_scanner.h"
#include "foundation/text_stream.h"
#include "host/attributes.h"
#include "host/hyperlinks.h"
#include "host/plug_in.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/faults.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/temp_folder.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "interpreter_fixture.h"
#include "label_record.h"
#include "language/labels.h"
#include "language/output_context.h"
#include "language/story_scan_agent.h"
#include "language/xdocument.h"
#include "language/xstory.h"
#include "xpresstags/anchored_box_record.h"

namespace {

using host::testing::CommandJournal;

// A stand-in for the XPress Tags reader: it keeps the text of its first scan (the primer) and
// hands every later text to the test's script, or as text to the agent.
class FakeXPressReader : public CTaggedTextScanner {
public:
    using Script = std::function<void(ITagScannerAgent* agent, ZqTextAttributeMgr* attributes,
                                      const std::u16string& text)>;
    static inline int32 made = 0;
    static inline std::u16string primer;
    static inline std::vector<std::u16string> scanned;
    static inline Script script;
    static inline uint32 flags = 0;

    explicit FakeXPressReader(ZqDocument* document) : CTaggedTextScanner(document) { ++made; }
    static CTaggedTextScanner* Make(ZqDocument* document) { return new FakeXPressReader(document); }

    TagScanStatus Scan(ZqTextStream* stream, ITagScannerAgent* agent) override {
        std::u16string text;
        for (int32 c = stream->GetChar(); c >= 0; c = stream->GetChar())
            text.push_back(static_cast<char16_t>(c));
        if (!fPrimed) {
            fPrimed = true;
            primer = text;
            return 0;
        }
        scanned.push_back(text);
        flags = GetFlags();
        agent->BeginScan(&fAttributes);
        if (script)
            script(agent, &fAttributes, text);
        else
            agent->PutText(text.data(), static_cast<int32>(text.size()));
        agent->EndScan(&fAttributes);
        return 0;
    }

private:
    bool fPrimed = false;
};

// Registers the fake for the test and takes it away again.
struct FakeReaderRegistration {
    FakeReaderRegistration() {
        FakeXPressReader::made = 0;
        FakeXPressReader::primer.clear();
        FakeXPressReader::scanned.clear();
        FakeXPressReader::script = nullptr;
        fPrevious = RegisterXPressTagsScannerFactory(&FakeXPressReader::Make);
    }
    ~FakeReaderRegistration() {
        RegisterXPressTagsScannerFactory(fPrevious);
        FakeXPressReader::script = nullptr;
    }
    TaggedTextScannerFactory fPrevious;
};

struct OutputContextTest : InterpreterTest {
    OutputContextTest() {
        EXPECT_TRUE(GetPlugIn()->Load(nullptr));
        storyUID = builder.AddStory(u"");
        frame = builder.AddTextFrame(storyUID, {0, 0, 400, 600});
        model = InterfacePtr<ITextModel>(db, storyUID, UseDefaultIID());
        const TextRange start{0, 0};
        story = ZqCounted<XStory>::Adopt(new XStory(document.get(), storyUID, &start));
        output.InitForRun(story.get(), 0);
    }
    ~OutputContextTest() override {
        output.Release();
        story = ZqCounted<XStory>();
    }

    int32 Put(std::u16string_view text, int32 mode, bool styled = true, bool quoted = false,
              bool nonstyled = false) {
        return output.PutText(text.data(), static_cast<int32>(text.size()), mode, styled, quoted, nonstyled);
    }
    // The story's text once everything held back is in (the paragraph end that keeps new text
    // apart from the text after it gone).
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
    UID ParagraphStyleAt(int32 index) const {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            model->QueryStrand(host::kParaAttrStrandBoss, PMIID{IAttributeStrand::kDefaultIID})));
        return strand->GetStyleUID(index, nullptr);
    }

    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(XDocument::Create(db));
    UID storyUID = kInvalidUID;
    UID frame = kInvalidUID;
    InterfacePtr<ITextModel> model;
    ZqCounted<XStory> story;
    OutputContext output;
};

// Plain text.

TEST_F(OutputContextTest, APlainPutAnswers0AndAFailedOnePosts61) {
    EXPECT_EQ(Put(u"one <b>\r", kPutPlain), 0);
    EXPECT_EQ(Text(), u"one <b>\r");
    host::testing::FailCommand(host::kInsertTextCmdBoss, kFailure);
    EXPECT_EQ(Put(u"two\r", kPutPlain), -1);
    EXPECT_EQ(Warning(), u"E61(two\r)");
}

TEST_F(OutputContextTest, ModesBeyondTheThreeOutputNothing) {
    EXPECT_EQ(Put(u"x", 3), 0);
    EXPECT_EQ(Text(), u"");
    EXPECT_TRUE(alerts.warnings.empty());
}

// Host tagged text.

TEST_F(OutputContextTest, FormattingThatTagsSetHoldsForItsPutOnly) {
    EXPECT_EQ(Put(u"<cSize:20>big", kPutHostTagged), 0);
    EXPECT_EQ(Put(u" plain", kPutPlain), 0);
    EXPECT_EQ(Put(u" again\r", kPutHostTagged), 0);
    EXPECT_EQ(Text(), u"big plain again\r");
    EXPECT_EQ(SizeAt(0), 20);
    EXPECT_EQ(SizeAt(4), 12);
    EXPECT_EQ(SizeAt(11), 12);
}

TEST_F(OutputContextTest, StyleFlagsDecideWhatTagsDo) {
    struct Case {
        std::u16string_view text;
        bool styled, quoted, nonstyled;
        std::u16string_view expected;
        double size;
    };
    const Case cases[] = {
        {u"<cSize:20>a\r", true, false, false, u"a\r", 20},
        // Unstyled: tags are text, a backslash still escapes.
        {u"<cSize:20>\\<a\r", false, false, false, u"<cSize:20><a\r", 12},
        // Quoted: typographic quotes.
        {u"\"a\"\r", true, true, false, u"\u201Ca\u201D\r", 12},
        // Nonstyled: the tags go, their formatting with them.
        {u"<cSize:20>a\r", true, false, true, u"a\r", 12},
    };
    for (const Case& c : cases) {
        const int32 at = static_cast<int32>(Text().size());
        EXPECT_EQ(Put(c.text, kPutHostTagged, c.styled, c.quoted, c.nonstyled), 0);
        EXPECT_EQ(Text().substr(static_cast<std::size_t>(at)), c.expected);
        EXPECT_EQ(SizeAt(at), c.size);
    }
    EXPECT_TRUE(alerts.warnings.empty());
}

TEST_F(OutputContextTest, TextWithItsOwnEncodingLineGoesToTheHostImportWhole) {
    EXPECT_EQ(Put(u"<ASCII-MAC>\r<cSize:20>whole\r", kPutHostTagged), 0);
    EXPECT_EQ(Text(), u"whole\r");
    EXPECT_EQ(SizeAt(0), 20);
    // Unstyled, the line is read by the context's own reader as text.
    EXPECT_EQ(Put(u"<ASCII-MAC>x\r", kPutHostTagged, false), 0);
    EXPECT_EQ(Text(), u"whole\r<ASCII-MAC>x\r");
}

TEST_F(OutputContextTest, AFailedWholeImportPosts62) {
    EXPECT_EQ(Put(u"<ASCII-MAC>\rlost<cSize:", kPutHostTagged), -1);
    EXPECT_EQ(Warning(), u"E62(<ASCII-MAC>\rlost<cSize:)");
}

TEST_F(OutputContextTest, AMalformedTagIsNotReported) {
    EXPECT_EQ(Put(u"x<y", kPutHostTagged), 0);
    EXPECT_TRUE(alerts.warnings.empty());
}

TEST_F(OutputContextTest, TextTheStoryRefusesDuringAScanPosts61) {
    host::testing::FailCommand(host::kInsertTextCmdBoss, kFailure);
    EXPECT_EQ(Put(u"<cSize:20>a\rb", kPutHostTagged), -1);
    EXPECT_EQ(Warning(), u"E61(<cSize:20>a\rb)");
}

TEST_F(OutputContextTest, AParagraphStyleInAnUnterminatedLastParagraphStays) {
    const UID head = host::NewStyle(db, host::StyleKind::kParagraph, u"Head");
    EXPECT_EQ(Put(u"first\r<ParaStyle:Head>Title", kPutHostTagged), 0);
    // Whatever the story still holds back goes in with the run's end.
    output.Release();
    output.InitForRun(nullptr, 0);
    story = ZqCounted<XStory>();
    EXPECT_EQ(model->GetText(0, model->GetPrimaryStoryThreadSpan()), u"first\rTitle\r");
    EXPECT_EQ(ParagraphStyleAt(6), head);
    EXPECT_NE(ParagraphStyleAt(0), head);
}

TEST_F(OutputContextTest, TheLabelOnTheTextSurvivesStyleTags) {
    host::NewStyle(db, host::StyleKind::kCharacter, u"Em");
    host::NewStyle(db, host::StyleKind::kParagraph, u"Head");
    ApplyLabelToStory(story.get(), Label(u"price"));
    EXPECT_EQ(Put(u"<CharStyle:Em>a<ParaStyle:Head>b\r", kPutHostTagged), 0);
    Text();
    for (int32 index : {0, 1}) {
        InterfacePtr<ITextAttrLabel> label = AttributeAt<ITextAttrLabel>(index, host::kTextAttrLabelBoss);
        ASSERT_TRUE(label) << index;
        EXPECT_EQ(GetLabelName(label->Get()), u"price") << index;
    }
}

// XPress Tags and the readers.

TEST_F(OutputContextTest, ReadersAreMadeOncePerContextAndXPressTagsPrimed) {
    FakeReaderRegistration fake;
    EXPECT_EQ(Put(u"a", kPutXPressTags), 0);
    EXPECT_EQ(Put(u"b", kPutXPressTags), 0);
    EXPECT_EQ(FakeXPressReader::made, 1);
    EXPECT_EQ(FakeXPressReader::primer, u"<v2.0><e0>\r");
    EXPECT_EQ(FakeXPressReader::scanned, (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(Text(), u"ab");

    // Another context makes its own; encoding 1 primes it for Windows text.
    OutputContext nested;
    OutputContext parent;
    parent.InitForRun(story.get(), 1);
    nested.InitNested(story.get(), parent);
    EXPECT_EQ(nested.PutText(u"c", 1, kPutXPressTags, true, false, false), 0);
    EXPECT_EQ(FakeXPressReader::made, 2);
    EXPECT_EQ(FakeXPressReader::primer, u"<v2.0><e1>\r");
}

TEST_F(OutputContextTest, WithoutAnXPressTagsReaderThePutPosts63) {
    const TaggedTextScannerFactory previous = RegisterXPressTagsScannerFactory(nullptr);
    EXPECT_EQ(Put(u"<B>x", kPutXPressTags), -1);
    EXPECT_EQ(Warning(), u"E63(<B>x)");
    RegisterXPressTagsScannerFactory(previous);
}

TEST_F(OutputContextTest, TheTextFlagsReachTheReader) {
    FakeReaderRegistration fake;
    EXPECT_EQ(Put(u"x", kPutXPressTags, true, true), 0);
    EXPECT_EQ(FakeXPressReader::flags,
              CTaggedTextScanner::kRecognizeTags | CTaggedTextScanner::kTypographicQuotes);
    EXPECT_EQ(Put(u"y", kPutXPressTags, false, false), 0);
    EXPECT_EQ(FakeXPressReader::flags, 0u);
}

}  // namespace

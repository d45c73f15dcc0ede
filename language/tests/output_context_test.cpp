// The output of a run: plain, host tagged and XPress Tags puts with their formatting confined to
// each put, what the story agent makes of boxes, hyperlinks and anchors, tables, masters, marks,
// and the messages for output that could not be written.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "docmodel/downloads.h"
#include "docmodel/hyperlink_record.h"
#include "docmodel/layout_settings.h"
#include "docmodel/page_item_info.h"
#include "docmodel/tagged_text_scanner.h"
#include "foundation/file_uri.h"
#include "foundation/resolved_folders.h"
#include "foundation/text_source.h"
#include "host/attributes.h"
#include "host/file_manager.h"
#include "host/folders.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/pdf_place_prefs.h"
#include "host/plug_in.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/faults.h"
#include "host/testing/http_server.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/progress.h"
#include "host/testing/temp_folder.h"
#include "host/testing/utf8.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "interpreter_fixture.h"
#include "label_record.h"
#include "language/labels.h"
#include "language/output_context.h"
#include "language/story_scan_agent.h"
#include "language/xdocument.h"
#include "language/xstory.h"
#include "output_fixture.h"
#include "xpresstags/anchored_box_record.h"

namespace {

using host::testing::CommandJournal;

using host::testing::PrintUTF8;

// A stand-in for the XPress Tags reader: it keeps the header it was given and hands every text
// to the test's script, or as text to the agent.
class FakeXPressReader : public CTaggedTextScanner {
public:
    using Script = std::function<void(ITagScannerAgent* agent, ZqTextAttributeMgr* attributes,
                                      const std::u16string& text)>;
    struct Header {
        double formatVersion;
        int32 encodingIndex;
        bool operator==(const Header&) const = default;
    };
    // The record is static because the context makes its readers through the factory and the test
    // never holds the instance. FakeReaderRegistration resets all of it except the flags, which
    // each Scan overwrites.
    static inline int32 made = 0;
    static inline std::vector<Header> headers;
    static inline std::vector<std::u16string> scanned;
    static inline Script script;
    static inline uint32 flags = 0;

    explicit FakeXPressReader(ZqDocument* document) : CTaggedTextScanner(document) { ++made; }
    static CTaggedTextScanner* Make(ZqDocument* document) { return new FakeXPressReader(document); }

    void SetHeader(double formatVersion, int32 encodingIndex) override {
        headers.push_back({formatVersion, encodingIndex});
    }

    // Drains the source until GetChar answers a negative value, and records the text and flags
    // before the agent is called, so they are there whatever the script does. Each call adds one
    // entry to scanned. The status is 0 in every case, so a failed put with this reader has to
    // come from the agent's side.
    TagScanStatus Scan(ZqTextSource* source, ITagScannerAgent* agent) override {
        std::u16string text;
        for (int32 c = source->GetChar(); c >= 0; c = source->GetChar())
            text.push_back(static_cast<char16_t>(c));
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
};

// Registers the fake for the test and takes it away again.
struct FakeReaderRegistration {
    FakeReaderRegistration() {
        FakeXPressReader::made = 0;
        FakeXPressReader::headers.clear();
        FakeXPressReader::scanned.clear();
        FakeXPressReader::script = nullptr;
        // The factory registered before is kept so that the destructor can put it back.
        fPrevious = RegisterXPressTagsScannerFactory(&FakeXPressReader::Make);
    }
    ~FakeReaderRegistration() {
        RegisterXPressTagsScannerFactory(fPrevious);
        // Scripts capture locals or the fixture by reference, so none may stay behind once the
        // test is over.
        FakeXPressReader::script = nullptr;
    }
    TaggedTextScannerFactory fPrevious;
};

// Plain text.

TEST_F(OutputContextTest, APlainPutAnswers0AndAFailedOnePosts61) {
    EXPECT_EQ(Put(u"one <b>\r", kPutPlain), 0);
    EXPECT_EQ(Text(), u"one <b>\r");
    // The insert fails inside the put here, so the put itself answers -1 and the warning quotes
    // its text. Text still held back when the run ends fails later, with another message, as the
    // last test shows.
    host::testing::FailCommand(host::kInsertTextCmdBoss, kFailure);
    EXPECT_EQ(Put(u"two\r", kPutPlain), -1);
    EXPECT_EQ(Warning(), u"E61(two\r)");
}

TEST_F(OutputContextTest, ModesBeyondTheThreeOutputNothing) {
    // A value outside the enum is no error: the put answers 0, and neither the story nor the
    // warnings change.
    EXPECT_EQ(Put(u"x", static_cast<PutMode>(3)), 0);
    EXPECT_EQ(Text(), u"");
    EXPECT_TRUE(alerts.warnings.empty());
}

// Host tagged text.

TEST_F(OutputContextTest, FormattingThatTagsSetHoldsForItsPutOnly) {
    EXPECT_EQ(Put(u"<cSize:20>big", kPutHostTagged), 0);
    EXPECT_EQ(Put(u" plain", kPutPlain), 0);
    EXPECT_EQ(Put(u" again\r", kPutHostTagged), 0);
    EXPECT_EQ(Text(), u"big plain again\r");
    // The first put fills indexes 0 to 2, the second 3 to 8 and the third 9 onwards, so 4 and 11
    // lie in the later puts. Both show 12, the size of text that no tag has touched, although the
    // third put goes through the tag reader again.
    EXPECT_EQ(SizeAt(0), 20);
    EXPECT_EQ(SizeAt(4), 12);
    EXPECT_EQ(SizeAt(11), 12);
}

TEST_F(OutputContextTest, StyleFlagsDecideWhatTagsDo) {
    struct Case {
        std::u16string_view text;
        // The flags stand in the order PutText takes them: whether tags are read, whether quotes
        // become typographic, and whether formatting is dropped.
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
        // All the cases write into one story, so each remembers where its own text begins. The
        // first adds two units, which makes the second start at 2. Text() also flushes, so nothing
        // from an earlier case is still held back when the length is taken.
        const int32 at = static_cast<int32>(Text().size());
        EXPECT_EQ(Put(c.text, kPutHostTagged, c.styled, c.quoted, c.nonstyled), 0);
        EXPECT_EQ(Text().substr(static_cast<std::size_t>(at)), c.expected);
        EXPECT_EQ(SizeAt(at), c.size);
    }
    EXPECT_TRUE(alerts.warnings.empty());
}

TEST_F(OutputContextTest, TextWithItsOwnEncodingLineGoesToTheHostImportWhole) {
    EXPECT_EQ(Put(u"<ASCII-MAC>\r<cSize:20>whole\r", kPutHostTagged), 0);
    // The encoding line is used up by the import and leaves no text or empty paragraph behind.
    EXPECT_EQ(Text(), u"whole\r");
    EXPECT_EQ(SizeAt(0), 20);
    // Unstyled, the line is read by the context's own reader as text.
    EXPECT_EQ(Put(u"<ASCII-MAC>x\r", kPutHostTagged, false), 0);
    EXPECT_EQ(Text(), u"whole\r<ASCII-MAC>x\r");
}

TEST_F(OutputContextTest, AFailedWholeImportPosts62) {
    // The text breaks off inside a tag, which fails the import as a whole. The warning quotes the
    // put in full, encoding line included.
    EXPECT_EQ(Put(u"<ASCII-MAC>\rlost<cSize:", kPutHostTagged), -1);
    EXPECT_EQ(Warning(), u"E62(<ASCII-MAC>\rlost<cSize:)");
}

TEST_F(OutputContextTest, AMalformedTagIsNotReported) {
    // The stray bracket is never closed, yet the put answers 0. The next test has text that ends
    // inside a tag's value, after the colon, and there the put fails.
    EXPECT_EQ(Put(u"x<y", kPutHostTagged), 0);
    EXPECT_TRUE(alerts.warnings.empty());
}

TEST_F(OutputContextTest, ATagValueCutShortIsReported) {
    EXPECT_EQ(Put(u"big<cSize:12", kPutHostTagged), -1);
    EXPECT_EQ(alerts.warnings.size(), 1u);
}

TEST_F(OutputContextTest, TextTheStoryRefusesDuringAScanPosts61) {
    host::testing::FailCommand(host::kInsertTextCmdBoss, kFailure);
    EXPECT_EQ(Put(u"<cSize:20>a\rb", kPutHostTagged), -1);
    // The warning quotes the source as it was put, tags included, rather than the scanned text
    // that the story refused.
    EXPECT_EQ(Warning(), u"E61(<cSize:20>a\rb)");
}

TEST_F(OutputContextTest, AParagraphStyleInAnUnterminatedLastParagraphStays) {
    const UID head = host::NewStyle(db, host::StyleKind::kParagraph, u"Head");
    EXPECT_EQ(Put(u"first\r<ParaStyle:Head>Title", kPutHostTagged), 0);
    // Whatever the story still holds back goes in with the run's end.
    output.Release();
    // Initialising with a null story detaches the context before the fixture's own reference is
    // dropped on the next line.
    output.InitForRun(nullptr, 0);
    story = ZqCounted<XStory>();
    // Text() flushes through the story, which is gone by now, so the model is read directly. This
    // takes the whole span, including the final paragraph end that Text() leaves off.
    EXPECT_EQ(model->GetText(0, model->GetPrimaryStoryThreadSpan()), u"first\rTitle\r");
    // The first paragraph with its return takes indexes 0 to 5, so 6 is the first letter of the
    // title.
    EXPECT_EQ(ParagraphStyleAt(6), head);
    EXPECT_NE(ParagraphStyleAt(0), head);
}

TEST_F(OutputContextTest, TheLabelOnTheTextSurvivesStyleTags) {
    host::NewStyle(db, host::StyleKind::kCharacter, u"Em");
    host::NewStyle(db, host::StyleKind::kParagraph, u"Head");
    ApplyLabelToStory(story.get(), Label(u"price"));
    EXPECT_EQ(Put(u"<CharStyle:Em>a<ParaStyle:Head>b\r", kPutHostTagged), 0);
    // Called for its flush alone: attributes can be read from the model only once the held text
    // has gone in.
    Text();
    // Index 0 follows the character style tag and index 1 the paragraph style tag, so each kind of
    // style is seen to leave the label in place.
    for (int32 index : {0, 1}) {
        InterfacePtr<ITextAttrLabel> label = AttributeAt<ITextAttrLabel>(index, host::kTextAttrLabelBoss);
        ASSERT_TRUE(label) << index;
        EXPECT_EQ(GetLabelName(label->Get()), u"price") << index;
    }
}

// XPress Tags and the readers.

TEST_F(OutputContextTest, ReadersAreMadeOncePerContextWithTheRunsHeader) {
    using Header = FakeXPressReader::Header;
    FakeReaderRegistration fake;
    EXPECT_EQ(Put(u"a", kPutXPressTags), 0);
    EXPECT_EQ(Put(u"b", kPutXPressTags), 0);
    EXPECT_EQ(FakeXPressReader::made, 1);
    // Set once, before the first text, and never read from a line of text.
    EXPECT_EQ(FakeXPressReader::headers, (std::vector<Header>{{2.0, 0}}));
    EXPECT_EQ(FakeXPressReader::scanned, (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(Text(), u"ab");

    // Another context makes its own; encoding 1 sets it for Windows text, any other for Mac.
    struct Case {
        int32 runEncoding;
        int32 encodingIndex;
    };
    const Case cases[] = {{1, 1}, {0, 0}, {2, 0}};
    for (const Case& c : cases) {
        FakeXPressReader::headers.clear();
        OutputContext nested;
        OutputContext parent;
        parent.InitForRun(story.get(), c.runEncoding);
        // The nested context is given no encoding of its own, so the header its reader receives
        // must come from the run of its parent.
        nested.InitNested(story.get(), parent);
        EXPECT_EQ(nested.PutText(u"c", {kPutXPressTags, true, false, false}), 0);
        EXPECT_EQ(FakeXPressReader::headers, (std::vector<Header>{{2.0, c.encodingIndex}})) << c.runEncoding;
    }
    // One reader belongs to the fixture's context and one to each of the three nested contexts.
    // The parents put nothing and therefore make none, which gives 1 + 3 = 4.
    EXPECT_EQ(FakeXPressReader::made, 4);
}

TEST_F(OutputContextTest, WithoutAnXPressTagsReaderThePutPosts63) {
    const TaggedTextScannerFactory previous = RegisterXPressTagsScannerFactory(nullptr);
    EXPECT_EQ(Put(u"<B>x", kPutXPressTags), -1);
    EXPECT_EQ(Warning(), u"E63(<B>x)");
    // The registration is global, so without this the tests that run afterwards would find no
    // reader. The checks above are EXPECTs, which do not leave the test, so this line is reached
    // even when one fails.
    RegisterXPressTagsScannerFactory(previous);
}

TEST_F(OutputContextTest, TheTextFlagsReachTheReader) {
    FakeReaderRegistration fake;
    EXPECT_EQ(Put(u"x", kPutXPressTags, true, true), 0);
    EXPECT_EQ(FakeXPressReader::flags,
              CTaggedTextScanner::kRecognizeTags | CTaggedTextScanner::kTypographicQuotes);
    // The reader made by the first put is used again, so its flags have to be set anew for each
    // put; otherwise the two from before would still show here.
    EXPECT_EQ(Put(u"y", kPutXPressTags, false, false), 0);
    EXPECT_EQ(FakeXPressReader::flags, 0u);
}

// Anchored boxes, given to the agent by a stand-in reader.

struct AnchoredBoxTest : OutputContextTest {
    AnchoredBoxTest() {
        info.infoKind = ZqBasePageItemInfo::kImageItemInfo;
        const double bounds[] = {0, 0, 100, 100};
        std::copy(std::begin(bounds), std::end(bounds), info.bounds);
        box.anchored = 1;
        const std::vector<uint8> png = host::testing::PNGBytes(40, 30);
        picture = temp.MakeFile("pic.png", std::string(png.begin(), png.end()));
        temp.MakeFolder("folder");
        // The default script puts the text, offers the box and then ends the paragraph. It reads
        // info and box only when a put runs it, so a test can change both after construction, up
        // to its call of PutBox.
        FakeXPressReader::script = [this](ITagScannerAgent* agent, ZqTextAttributeMgr* attributes,
                                          const std::u16string& text) {
            agent->PutText(text.data(), static_cast<int32>(text.size()));
            answer = agent->BeginPageItem(&info, &box);
            agent->EndParagraph(attributes);
        };
    }
    // Puts a text with a box after it; the frame made, or 0.
    UID PutBox(bool nonstyled = false) {
        EXPECT_EQ(Put(u"a", kPutXPressTags, true, false, nonstyled), 0);
        // The inline item can be looked up only after the held text and the frame's character are
        // in the story.
        story->Flush(kFlushHeldText);
        // The letter from the put is at index 0, so the character that holds the frame is at index
        // 1.
        const ZqInlineItem holder(*story.get(), 1);
        return holder.GetUID() == kInvalidUID ? kInvalidUID : ZqPageItem::FromInlineItem(holder).GetUID();
    }
    // Answers the child only when there is exactly one, so a valid UID means that the frame has
    // its content and an invalid one that it is empty or missing.
    UID OnlyChild(UID uid) const {
        InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
        return hierarchy && hierarchy->GetChildCount() == 1 ? hierarchy->GetChildUID(0) : kInvalidUID;
    }
    std::u16string Path(std::string_view relative) const {
        const std::string path = temp.Path(relative);
        // Each byte becomes one unit, which is right for paths in ASCII.
        return std::u16string(path.begin(), path.end());
    }

    // Members are built before the fixture's constructor body runs, so the reset of the script in
    // here comes before the fixture installs its own.
    FakeReaderRegistration fake;
    host::testing::TempFolder temp;
    std::string picture;
    ZqImageItemInfo info;
    AnchoredBoxRecord box;
    // None of the tests expects 99 from the agent, so a script that never reached BeginPageItem
    // shows up as a wrong answer.
    int32 answer = 99;
};

TEST_F(AnchoredBoxTest, APictureIsPlacedIntoANewInlineFrameAndTheSettingsPutBack) {
    box.picturePath = Path("pic.png");
    // The page and crop differ from the values expected after the put, 1 and 0, so box settings
    // left in the place preferences would be noticed.
    box.pdfPage = 3;
    box.pdfCrop = 7;
    const UID boxFrame = PutBox();
    EXPECT_EQ(answer, 0);
    ASSERT_NE(boxFrame, kInvalidUID);
    EXPECT_NE(OnlyChild(boxFrame), kInvalidUID);
    // U+FFFC is the character that stands in the text for the inline frame.
    EXPECT_EQ(Text(), u"a\uFFFC");
    PDFPlaceSettings now;
    ASSERT_TRUE(GetPDFPlaceSettings(&now));
    EXPECT_EQ(now.page, 1);
    EXPECT_EQ(now.crop, 0);
    EXPECT_TRUE(alerts.warnings.empty());
}

TEST_F(AnchoredBoxTest, FitFlagsSizeTheFrameToThePicture) {
    box.picturePath = Path("pic.png");
    box.widthFitShrink = 1;
    box.heightFitShrink = 1;
    const UID boxFrame = PutBox();
    ASSERT_NE(boxFrame, kInvalidUID);
    const PMRect bounds = host::InnerBoundsInSpread(UIDRef(db, boxFrame));
    // The box asks for 100 by 100 and the picture is 40 by 30, so both sides have to shrink for
    // these values to come out.
    EXPECT_EQ(bounds.Width(), 40);
    EXPECT_EQ(bounds.Height(), 30);
}

TEST_F(AnchoredBoxTest, AMissingPictureGetsThePlaceholder) {
    box.picturePath = Path("gone.png");
    const UID boxFrame = PutBox();
    // A missing file is no failure for the reader: the answer is 0 and the frame still gets a
    // child. A cancelled download, by contrast, leaves the frame empty.
    EXPECT_EQ(answer, 0);
    ASSERT_NE(boxFrame, kInvalidUID);
    EXPECT_NE(OnlyChild(boxFrame), kInvalidUID);
    EXPECT_TRUE(alerts.warnings.empty());
}

TEST_F(AnchoredBoxTest, ACancelledDownloadAnswersMinus128) {
    SetDownloadLimits({.connectSeconds = 1, .lowSpeedSeconds = 1});
    host::SetFolder(kUserDomain, kTemporaryFolderType, temp.MakeFolder("tmp"));
    host::testing::LoopbackHTTPServer server;
    host::testing::HTTPAnswer slow;
    const std::vector<uint8> png = host::testing::PNGBytes(40, 30);
    slow.body.assign(png.begin(), png.end());
    // Pieces of 8 bytes with a pause of 100 ms between them keep the transfer going long enough
    // for the cancel to arrive while it is still under way.
    slow.pieceSize = 8;
    slow.pause = std::chrono::milliseconds(100);
    server.Answer("/slow.png", slow);
    const std::string url = server.URL("/slow.png");
    box.picturePath = std::u16string(url.begin(), url.end());
    host::testing::CancelProgressAtQuery(1);
    const UID boxFrame = PutBox();
    EXPECT_EQ(answer, userCanceledErr);
    ASSERT_NE(boxFrame, kInvalidUID);
    // The frame is already in the story when the download is cancelled, and it stays there without
    // content.
    EXPECT_EQ(OnlyChild(boxFrame), kInvalidUID);
}

TEST_F(AnchoredBoxTest, NonstyledPutsAndOtherBoxesMakeNothing) {
    box.picturePath = Path("pic.png");
    EXPECT_EQ(PutBox(true), kInvalidUID);
    // Skipping the box counts as success, so the reader carries on as if it had been placed.
    EXPECT_EQ(answer, 0);
    ZqTextItemInfo text;
    FakeXPressReader::script = [&](ITagScannerAgent* agent, ZqTextAttributeMgr*, const std::u16string&) {
        answer = agent->BeginPageItem(&text, &box);
    };
    EXPECT_EQ(Put(u"b", kPutXPressTags), 0);
    // Only the letter of the first put is there, with no frame character after it. The replaced
    // script ignores the text it is given, so the second put adds nothing.
    EXPECT_EQ(Text(), u"a");
}

TEST_F(AnchoredBoxTest, ABoxHyperlinkStartsAtTheLastAnchoredFrame) {
    HyperlinkSpec spec;
    spec.SetURL(u"https://example.com", 19);
    spec.name = PMString(u"box link", 8);
    FakeXPressReader::script = [&](ITagScannerAgent* agent, ZqTextAttributeMgr*, const std::u16string&) {
        agent->ApplyHyperlink(&spec, 0);  // no frame yet: nothing
        agent->PutText(u"a", 1);
        agent->BeginPageItem(&info, &box);
        agent->ApplyHyperlink(&spec, 0);
        agent->ApplyHyperlink(&spec, 1);  // other kinds make nothing
    };
    // The put's own text is empty, and what reaches the story comes from the script, so an empty
    // put must still run the reader.
    EXPECT_EQ(Put(u"", kPutXPressTags), 0);
    story->Flush(kFlushHeldText);
    const UID boxFrame = ZqPageItem::FromInlineItem(ZqInlineItem(*story.get(), 1)).GetUID();
    ASSERT_NE(boxFrame, kInvalidUID);
    HyperlinkSpec read;
    EXPECT_TRUE(ZqPageItem(document.get(), boxFrame).GetHyperlink(read));
    EXPECT_EQ(read.name, spec.name);
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    // Of the three calls only the middle one counts: the first comes before any frame, and the
    // last is of a kind that makes nothing here.
    EXPECT_EQ(table->GetHyperlinkCount(), 1);
}

TEST_F(AnchoredBoxTest, BaselineAnchoredFramesAreAlignedAtTheParagraphEnd) {
    box.anchoring.SetInlineAtBaseline();
    const UID boxFrame = PutBox();
    ASSERT_NE(boxFrame, kInvalidUID);
    // The frame is taller than the text: its line's baseline goes down to the frame's bottom.
    // Moving it onto the baseline again leaves it where it is, and its bottom is the baseline.
    const ZqInlineItem holder = ZqInlineItem::FromPageItem(ZqPageItem(document.get(), boxFrame));
    InterfacePtr<IAnchoredObjectData> settings(holder.GetRef(), UseDefaultIID());
    // The offset is copied before the second adjustment, while settings goes on reading the live
    // value for the comparison.
    const PMReal offset = settings->GetOffset().y;
    holder.AdjustBaselineOffset();
    EXPECT_NEAR(settings->GetOffset().y, offset, 1e-9);
    PMPoint topLeft, bottomRight;
    holder.GetBounds(&topLeft, &bottomRight);
    double ascent = 0, descent = 0;
    ASSERT_TRUE(story->GetLineMetrics(1, &ascent, &descent));
    EXPECT_NEAR(bottomRight.y - topLeft.y + offset, ascent, 1e-9);
}

TEST_F(AnchoredBoxTest, FilePathsResolveAgainstTheDocumentsFolder) {
    // A pipe exists but is not a regular file, and opening one to read can block until a writer
    // comes. It has to be refused with the same answer as a missing file.
    ASSERT_EQ(::mkfifo(temp.Path("pipe").c_str(), 0600), 0);
    // Each path walked in full, and through a run's folders, twice so that the folders are kept.
    ZqResolvedFolders folders;
    TextTSAgent walking(story.get(), false, false, nullptr, 0);
    TextTSAgent keeping(story.get(), false, false, nullptr, 0);
    // The document has not been saved yet, so there is no document file to pass along with the
    // folders.
    keeping.SetResolvedFolders(&folders, nullptr);
    struct Case {
        std::u16string path;
        int32 expected;
    };
    // 0 means the path is accepted, -1302 that it names a folder, and -43 that no regular file is
    // there, which covers the pipe and the device too. A relative name answers -37 while the
    // document has no folder to resolve it against. The web address is accepted without a local
    // file.
    const Case unsaved[] = {
        {Path("pic.png"), 0}, {Path("folder"), -1302}, {Path("gone.png"), -43},           {Path("pipe"), -43},
        {u"/dev/null", -43},  {u"pic.png", -37},       {u"https://example.com/a.png", 0},
    };
    for (TextTSAgent* agent : {&walking, &keeping, &keeping}) {
        for (const Case& c : unsaved) {
            URI uri;
            EXPECT_EQ(agent->ResolveFile(&uri, c.path.c_str()), c.expected) << PrintUTF8(c.path);
        }
    }
    // Saved beside the picture, the relative name finds it; a picture that comes during the run
    // is seen. One that goes after it was found is seen by the walk; the kept folders look for
    // each file once a run, and still take it as found.
    db->SetSysFile(IDFile(adobe::afl::APath(adobe::afl::AString(Path("book.hdoc")))));
    ZqFile documentFile;
    ASSERT_TRUE(document->GetDocumentFile(documentFile));
    // The keeping agent was given null for the document file before, so it has to be told now that
    // there is one. The walking agent is given nothing and still resolves the relative name.
    keeping.SetResolvedFolders(&folders, &documentFile);
    for (TextTSAgent* agent : {&walking, &keeping}) {
        URI uri;
        EXPECT_EQ(agent->ResolveFile(&uri, u"pic.png"), 0);
        EXPECT_EQ(uri.GetURI(), "file://" + temp.Path("pic.png"));
        EXPECT_EQ(agent->ResolveFile(&uri, u"folder"), -1302);
        // The answer for a missing file must not be kept, or the file made on the next line would
        // go unseen.
        EXPECT_EQ(agent->ResolveFile(&uri, u"new.png"), -43);
        temp.MakeFile("new.png", "x");
        EXPECT_EQ(agent->ResolveFile(&uri, u"new.png"), 0);
        // Besides testing a file that goes away, this clears the folder for the second agent,
        // whose round must also begin with the file missing.
        ASSERT_EQ(::unlink(temp.Path("new.png").c_str()), 0);
        EXPECT_EQ(agent->ResolveFile(&uri, u"new.png"), agent == &walking ? -43 : 0);
    }
}

// Hyperlinks and anchors.

TEST_F(OutputContextTest, AHyperlinkRunsFromItsStartMarkerToItsEnd) {
    HyperlinkSpec spec;
    spec.SetURL(u"https://example.com", 19);
    spec.name = PMString(u"site", 4);
    EXPECT_EQ(Put(u"go ", kPutPlain), 0);
    EXPECT_EQ(output.PutMarker(kHyperlinkStartMarker), 0);
    EXPECT_EQ(output.PutMarker(kHyperlinkStartMarker), 0);  // the first start holds
    EXPECT_EQ(Put(u"there", kPutPlain), 0);
    EXPECT_EQ(output.AddHyperlink(spec), 0);
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(table->GetHyperlinkCount(), 1);
    // An end without a start makes nothing; a shared destination gets an empty source.
    EXPECT_EQ(output.AddHyperlink(spec), -1);
    EXPECT_EQ(table->GetHyperlinkCount(), 1);
    HyperlinkSpec shared;
    shared.SetSharedDestination(PMString(u"dest", 4));
    shared.name = PMString(u"to dest", 7);
    // No marker was put before this one either, but a shared destination does not need one.
    EXPECT_EQ(output.AddHyperlink(shared), 0);
    EXPECT_EQ(table->GetHyperlinkCount(), 2);
    // Hyperlinks of other kinds belong to their items: the story and the table stay as they are.
    EXPECT_EQ(output.PutOtherHyperlink(u"other", 5), 0);
    EXPECT_EQ(table->GetHyperlinkCount(), 2);
}

TEST_F(OutputContextTest, TheAgentMakesHyperlinksAndTextAnchorsWhereTheTextSays) {
    FakeReaderRegistration fake;
    HyperlinkSpec spec;
    spec.SetURL(u"https://example.com", 19);
    spec.name = PMString(u"site", 4);
    HyperlinkSpec anchor;
    anchor.name = PMString(u"here", 4);
    FakeXPressReader::script = [&](ITagScannerAgent* agent, ZqTextAttributeMgr*, const std::u16string&) {
        agent->PutText(u"ab", 2);
        agent->ApplyHyperlink(&spec, -1);  // no start: dropped
        // A null spec with kind -1 marks the start, and the next spec of that kind closes the
        // hyperlink over the text put in between. Here that is the second pair of letters.
        agent->ApplyHyperlink(nullptr, -1);
        agent->PutText(u"cd", 2);
        agent->ApplyHyperlink(&spec, -1);
        agent->PlaceTextAnchor(anchor);
    };
    EXPECT_EQ(Put(u"", kPutXPressTags), 0);
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(table->GetHyperlinkCount(), 1);
    TextAnchorSpec found;
    // Two pairs of letters come before the anchor, so it sits at index 4.
    EXPECT_TRUE(story->GetTextAnchorAt(4, &found));
    EXPECT_EQ(found.name, anchor.name);
}

TEST_F(OutputContextTest, HyperlinksAndTextAnchorsMadeByTagsReachTheStory) {
    // No fake is registered here, so the real reader works through the tags. They mirror the
    // script of the test above and take up no room in the text, so the hyperlink count and the
    // anchor's index come out the same.
    EXPECT_EQ(Put(u"ab<&Ys>cd<&Ye(\"site\",\"https://example.com\")><&Ya\"here\">e", kPutXPressTags), 0);
    InterfacePtr<IHyperlinkTable> table(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(table->GetHyperlinkCount(), 1);
    TextAnchorSpec found;
    EXPECT_TRUE(story->GetTextAnchorAt(4, &found));
    EXPECT_EQ(found.name, PMString(u"here", 4));
}

TEST_F(OutputContextTest, TextAnchorsAnswer0) {
    TextAnchorSpec anchor;
    anchor.name = PMString(u"top", 3);
    EXPECT_EQ(Put(u"x", kPutPlain), 0);
    EXPECT_EQ(output.PlaceTextAnchor(anchor), 0);
}

// Tables.

TEST_F(OutputContextTest, TablesAreBegunContinuedAndClosedWithTheirRowsTrimmed) {
    const UID prototype = builder.AddStory(u"");
    const ZqTableModel wide(document.get(), builder.AddTable(prototype, 0, 3, 2));
    const ZqTableModel narrow(document.get(), builder.AddTable(builder.AddStory(u""), 0, 2, 1));

    // A range is a first row and a count. This one asks to fill rows 0 and 1 of the three in the
    // template, which leaves the third unfilled.
    RowRange rows{0, 2};
    const ZqTableModel table = output.BeginTable(wide, &rows);
    ASSERT_NE(table.GetUID(), kInvalidUID);
    EXPECT_TRUE(output.HasTable());
    EXPECT_EQ(rows, (RowRange{0, 2}));
    EXPECT_EQ(table.GetRowCount(), 3);

    // The same columns: the template's rows are appended, and those are the rows to fill.
    RowRange more{0, 2};
    const ZqTableModel continued = output.BeginTable(wide, &more);
    EXPECT_EQ(continued.GetUID(), table.GetUID());
    // The table had 3 rows, so the two appended ones begin at row 3 and bring it to 3 + 2 = 5. The
    // caller's range is rewritten from template rows to table rows.
    EXPECT_EQ(more, (RowRange{3, 2}));
    EXPECT_EQ(table.GetRowCount(), 5);

    // Other columns: the table ends, its unfilled template row going, and a new one starts
    // with all the template's rows.
    RowRange all{0, 0};
    const ZqTableModel other = output.BeginTable(narrow, &all);
    EXPECT_NE(other.GetUID(), table.GetUID());
    EXPECT_EQ(all, (RowRange{0, 2}));
    // The row dropped is the third of the first template, which was in neither range: 5 - 1 = 4.
    EXPECT_EQ(table.GetRowCount(), 4);
    output.CloseTable();
    EXPECT_FALSE(output.HasTable());
    // Both rows were in the range to fill, so closing the table trims nothing.
    EXPECT_EQ(other.GetRowCount(), 2);
}

// Marks, masters, page locations and the run's end.

TEST_F(OutputContextTest, MarkedPutsAreCounted) {
    EXPECT_FALSE(output.HasMarkedText());
    EXPECT_EQ(output.PutMarked(u"head", 4, u'H', false), 0);
    EXPECT_TRUE(output.HasMarkedText());
    EXPECT_EQ(Text(), u"head");
}

TEST_F(OutputContextTest, MastersAndPageLocationsAreThoseOfTheInsertionPointsFrame) {
    PageLocation location;
    ZqPageItem item;
    output.GetPageLocation(&location, &item);
    EXPECT_EQ(item.GetUID(), frame);
    EXPECT_EQ(location.pageIndex, 0);
    builder.AddMasterSpread(u"B", u"Master");
    EXPECT_EQ(output.ApplyMaster(0, false, true), 0);
    EXPECT_EQ(document->GetAppliedMasterIndex(0, 0), 0);
    // Without a frame at the insertion point no master can be applied.
    ZqCounted<XStory> loose =
        ZqCounted<XStory>::Adopt(new XStory(document.get(), builder.AddStory(u""), nullptr));
    OutputContext elsewhere;
    elsewhere.InitForRun(loose.get(), 0);
    // The item may be null when only the location is wanted.
    elsewhere.GetPageLocation(&location, nullptr);
    // -1 stands for no page, since this story has no frame.
    EXPECT_EQ(location.pageIndex, -1);
    EXPECT_EQ(elsewhere.ApplyMaster(0, false, true), -3);
    elsewhere.Release();
}

TEST_F(OutputContextTest, TextTheStoryRefusesAtTheRunsEndPosts64) {
    EXPECT_EQ(Put(u"held back", kPutPlain), 0);
    // The failure is set up only after the put has answered 0, so the run's end is the one place
    // left to report it.
    host::testing::FailCommand(host::kInsertTextCmdBoss, kFailure);
    // The fixture's destructor calls Release again, so a second call after a failed one has to be
    // harmless.
    output.Release();
    // Unlike 61 to 63, this message quotes no text: it belongs to the run's end and not to a
    // single put.
    EXPECT_EQ(Warning(), u"E64()");
}

}  // namespace

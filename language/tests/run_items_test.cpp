// Page items at run time: pictures, text frames, groups and tables of a prototype filled for
// each record.

#include <gtest/gtest.h>

#include <sodium.h>

#include "docmodel/page_item.h"
#include "evaluation_fixture.h"
#include "host/geometry.h"
#include "host/hyperlinks.h"
#include "host/inline_items.h"
#include "host/layout.h"
#include "host/testing/http_server.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/temp_folder.h"
#include "host/text_container.h"
#include "label_record.h"
#include "language/exec.h"
#include "language/labels.h"
#include "language/xpage_item.h"
#include "language/xstory.h"
#include "run_driver.h"

namespace {

std::u16string P(std::u16string_view code) { return Code(code); }

std::string Base64(const std::vector<uint8>& bytes) {
    // sodium_base64_encoded_len counts the closing NUL: 3 bytes give 5, and 4 are left once it is
    // cut off below.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);
    return text;
}

// Holds what the item tests share. beforeParse stays set after an import, so a test that imports
// twice gets the same item in both prototypes unless it sets a new hook.
struct RunItemsTest : RunDriver {
    // A picture frame anchored at the end of the prototype's text.
    void AnchorPicture(int32 index) {
        // The anchoring waits for the hook because Import makes the prototype story; storyUID is
        // read through this when the hook runs, while index is copied now.
        beforeParse = [this, index] {
            builder.AddPicture(host::NewInlineFrame(db, storyUID, index, 40, 30), 5, 5);
        };
    }
    std::string PictureFile(std::string_view name) {
        const std::vector<uint8> png = host::testing::PNGBytes(20, 10);
        return folder.MakeFile(name, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    static std::u16string FrameText(const ZqPageItem& frame) {
        InterfacePtr<ITextContainer> text(frame.QueryTextModel());
        if (!text)
            return u"?";
        int32 start = 0;
        const int32 length = text->GetTextRange(&start);
        InterfacePtr<ITextModel> model(text->QueryTextModel());
        // The range counts the story's closing character, which is cut off: 1! has length 3 and
        // gives two characters. A story with nothing else has length 1 and gives an empty text,
        // while a question mark stands for a frame with no text to read.
        return model && length > 0 ? model->GetText(start, length - 1) : u"?";
    }
    static bool HasPicture(const ZqPageItem& frame) { return frame.GetContentRef().GetUID() != kInvalidUID; }

    host::testing::TempFolder folder;
};

TEST_F(RunItemsTest, PictureFromAFileGoesIntoEachDuplicate) {
    const std::string path = PictureFile("one.png");
    AnchorPicture(0);
    options.ignoreMissingPictures = 0;
    // Field a is the first of the record, and \r ends a record, so the same path twice makes two
    // records and two duplicates of the frame.
    const std::u16string prototype = u"x" + P(u"set filename of picture 1 to a") + u"\r";
    EXPECT_EQ(Import(prototype, path + "\r" + path + "\r"), 0) << Warnings();
    const std::vector<ZqPageItem> frames = InlineFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(HasPicture(frames[0]));
    EXPECT_TRUE(HasPicture(frames[1]));
    EXPECT_EQ(agent.places.size(), 2u);
    EXPECT_EQ(agent.placesEnded, 2);
}

TEST_F(RunItemsTest, MissingPictureFailsOrIsSkipped) {
    AnchorPicture(0);
    const std::u16string prototype = u"x" + P(u"set filename of picture 1 to a");
    options.ignoreMissingPictures = 0;
    EXPECT_EQ(Import(prototype, "/no/such.png\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E33(/no/such.png) #1!");
    // With 1 the two missing pictures raise no warning, so the status is 0; they are summed up in
    // one text posted as an error, which Warnings leaves out.
    options.ignoreMissingPictures = 1;
    EXPECT_EQ(Import(prototype, "/no/such.png\r/no/other.png\r"), 0) << Warnings();
    EXPECT_EQ(alerts.errors, (std::vector<std::u16string>{u"2 skipped"}));
    // Import clears places at its start, so this speaks for the second run: a missing file is
    // found before the agent hears of a place.
    EXPECT_TRUE(agent.places.empty());
}

TEST_F(RunItemsTest, PictureContentFromBase64) {
    AnchorPicture(0);
    EXPECT_EQ(Import(P(u"set contents of picture 1 to a"), Base64(host::testing::PNGBytes(8, 8)) + "\r"), 0)
        << Warnings();
    const std::vector<ZqPageItem> frames = InlineFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(HasPicture(frames[0]));
    // An empty field fails the import, although setcontentvalue by itself accepts an empty value
    // and gives no bytes.
    EXPECT_EQ(Import(P(u"set contents of picture 1 to a"), "\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E56(1) #1!");
}

TEST_F(RunItemsTest, PictureSizeWithoutFileResizesTheFrame) {
    AnchorPicture(0);
    EXPECT_EQ(Import(P(u"set width of picture 1 to \"200mm\"") + P(u"set height of picture 1 to 0"), "1\r"),
              0)
        << Warnings();
    const std::vector<ZqPageItem> frames = InlineFrames();
    ASSERT_EQ(frames.size(), 1u);
    InterfacePtr<IGeometry> geometry(frames[0].GetRef(), UseDefaultIID());
    ASSERT_TRUE(geometry);
    // 200 mm are 200 / 25.4 * 72 = 566.929 points.
    EXPECT_NEAR(geometry->GetInnerBounds().Width(), 566.929, 0.01);
    // A height of 0 comes out as 0.25, so the frame keeps some height.
    EXPECT_NEAR(geometry->GetInnerBounds().Height(), 0.25, 0.01);
}

TEST_F(RunItemsTest, TextFrameRunsItsOwnPrototype) {
    beforeParse = [this] {
        // The frame's story has code of its own and reads the same record: from one,1 the outer
        // text takes one and the frame takes field b, giving 1!.
        const UID inner = builder.AddStory(Code(u"put b") + u"!");
        host::AddTextFrame(db, host::NewInlineFrame(db, storyUID, 7, 80, 20), inner);
    };
    EXPECT_EQ(Import(P(u"put a") + u"\r", "one,1\rtwo,2\r"), 0) << Warnings();
    const std::vector<ZqPageItem> frames = InlineFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(FrameText(frames[0]), u"1!");
    EXPECT_EQ(FrameText(frames[1]), u"2!");
    EXPECT_EQ(agent.itemsProcessed.size(), 2u);
}

TEST_F(RunItemsTest, NestedExitEndsTheRunAndExitRepeatIsReported) {
    beforeParse = [this] {
        // exit inside the frame's story ends the whole run, not just the frame: no duplicate is
        // left in the target, and the status is still 0.
        const UID inner = builder.AddStory(Code(u"exit"));
        host::AddTextFrame(db, host::NewInlineFrame(db, storyUID, 7, 80, 20), inner);
    };
    EXPECT_EQ(Import(P(u"put a") + u"\r", "one\rtwo\r"), 0) << Warnings();
    EXPECT_EQ(InlineFrames().size(), 0u);
    beforeParse = [this] {
        // The frame's story has no repeat of its own for exit repeat to leave, so a warning is
        // posted and the import fails.
        const UID inner = builder.AddStory(Code(u"exit repeat"));
        host::AddTextFrame(db, host::NewInlineFrame(db, storyUID, 7, 80, 20), inner);
    };
    EXPECT_EQ(Import(P(u"put a") + u"\r", "one\rtwo\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E69() #1!");
}

TEST_F(RunItemsTest, ContentValues) {
    // Base64 is decoded, with line breaks passed over; a value with characters outside that
    // alphabet is kept as its UTF-8 bytes, so the accented e gives C3 A9.
    struct Case {
        std::u16string value;
        std::vector<uint8> bytes;
    } cases[] = {
        {u"QUJD", {'A', 'B', 'C'}},
        {u"QU\r\nJD", {'A', 'B', 'C'}},
        {u"{x}", {'{', 'x', '}'}},
        {u"\u00E9", {0xC3, 0xA9}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        // Starts non-empty to show that the old bytes are replaced, also by an empty value.
        std::vector<uint8> bytes{9, 9};
        EXPECT_EQ(setcontentvalue(bytes, c.value), 0) << Utf8Of(c.value);
        EXPECT_EQ(bytes, c.bytes) << Utf8Of(c.value);
    }
    std::vector<uint8> bytes;
    // Three characters do not fill a Base64 group of four and carry no padding. As all three
    // belong to the alphabet, the value is refused and not taken as plain text.
    EXPECT_NE(setcontentvalue(bytes, u"QUJ"), 0);
}

}  // namespace

namespace {

TEST_F(RunItemsTest, GroupChildrenAreFilledInOrder) {
    const std::string first = PictureFile("first.png");
    const std::string second = PictureFile("second.png");
    beforeParse = [this] {
        // The group is 40 by 20 with its origin in the middle, so the children's bounds are its
        // left half, x from -20 to 0, and its right half, x from 0 to 20.
        const UID group = host::NewInlineFrame(db, storyUID, 0, 40, 20);
        builder.AddPicture(host::NewLayoutNode(db, group, host::kSplineItemBoss, {-20, -10, 0, 10}), 5, 5);
        builder.AddPicture(host::NewLayoutNode(db, group, host::kSplineItemBoss, {0, -10, 20, 10}), 5, 5);
    };
    options.ignoreMissingPictures = 0;
    // Pictures are numbered through the group's children in their order, so picture 1 is the left
    // one and takes field a.
    EXPECT_EQ(Import(u"x" + P(u"set filename of picture 1 to a") + P(u"set filename of picture 2 to b"),
                     first + "," + second + "\r"),
              0)
        << Warnings();
    const std::vector<ZqPageItem> frames = InlineFrames();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].GetChildCount(), 2);
    EXPECT_TRUE(HasPicture(ZqPageItem::FromChild(frames[0], 0)));
    EXPECT_TRUE(HasPicture(ZqPageItem::FromChild(frames[0], 1)));
    EXPECT_EQ(agent.places.size(), 2u);
}

TEST_F(RunItemsTest, TextAnchorsTakeTheirNameFromTheRecord) {
    // The anchor's name is itself a field reference, so each duplicate is named from its own
    // record.
    beforeParse = [this] { host::NewTextDestination(db, storyUID, 0, PMString("\u00ABa\u00BB")); };
    EXPECT_EQ(Import(u"x", "first\rsecond\r"), 0) << Warnings();
    const std::u16string text = Output();
    ZqCounted<ZqStory> target = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), targetUID));
    std::vector<std::u16string> names;
    for (std::size_t n = 0; n < text.size(); ++n) {
        TextAnchorSpec spec;
        if (target->GetTextAnchorAt(static_cast<int32>(n), &spec))
            names.emplace_back(spec.name.View());
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"first", u"second"}));
}

TEST_F(RunItemsTest, PictureInARepeatIsPlacedAtTheEndOfEachPass) {
    const std::string path = PictureFile("p.png");
    const std::u16string loop = P(u"repeat 2 times");
    // The frame goes right behind the repeat code, at its length, and so inside the loop; at 0 it
    // would stand before the loop. One record with two passes then gives two frames and two
    // places.
    AnchorPicture(static_cast<int32>(loop.size()));
    options.ignoreMissingPictures = 0;
    EXPECT_EQ(Import(loop + P(u"set filename of picture 1 to a") + P(u"end repeat"), path + "\r"), 0)
        << Warnings();
    const std::vector<ZqPageItem> frames = InlineFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(HasPicture(frames[0]));
    EXPECT_TRUE(HasPicture(frames[1]));
    EXPECT_EQ(agent.places.size(), 2u);
}

}  // namespace

namespace {

TEST_F(RunItemsTest, PicturesFromURLsComeThroughTheDownloadCache) {
    host::testing::LoopbackHTTPServer server;
    const std::vector<uint8> png = host::testing::PNGBytes(20, 10);
    host::testing::HTTPAnswer answer;
    answer.headers = {{"Content-Type", "image/png"}};
    answer.body = std::string(reinterpret_cast<const char*>(png.data()), png.size());
    server.Answer("/p.png", answer);
    const std::string downloads = folder.MakeFolder("downloads");
    const std::u16string folderText(downloads.begin(), downloads.end());
    SetDownloadsFolder(options, folderText.data(), static_cast<int32>(folderText.size()));
    options.ignoreMissingPictures = 0;
    AnchorPicture(0);
    const std::string url = server.URL("/p.png");
    EXPECT_EQ(Import(u"x" + P(u"set url of picture 1 to a"), url + "\r" + url + "\r"), 0) << Warnings();
    EXPECT_EQ(agent.places.size(), 2u);
    // Two places but one request: the second record took the picture from the downloads.
    EXPECT_EQ(server.RequestCount("/p.png"), 1);
    // A URL that answers nothing is reported with its reason.
    EXPECT_EQ(Import(u"x" + P(u"set url of picture 1 to a"), server.URL("/none.png") + "\r"), kImportFailed);
    EXPECT_EQ(Warnings().substr(0, 4), "E32(");
}

}  // namespace

namespace {

TEST_F(RunItemsTest, LabelsTakeTheFieldValue) {
    beforeParse = [this] {
        const UID frame = host::NewInlineFrame(db, storyUID, 0, 40, 30);
        builder.AddPicture(frame, 5, 5);
        // The label's text names field b, so 1,first gives the duplicate the label first.
        XPageItem(document.get(), frame).SetLabel(Label(u"b"));
    };
    EXPECT_EQ(Import(u"x", "1,first\r2,second\r"), 0) << Warnings();
    const std::vector<ZqPageItem> frames = InlineFrames();
    ASSERT_EQ(frames.size(), 2u);
    std::vector<std::u16string> labels;
    for (const ZqPageItem& frame : frames) {
        LabelRecord record;
        ASSERT_TRUE(XPageItem(frame).GetLabel(&record));
        const U16String name = GetLabelName(record);
        labels.emplace_back(name.data(), name.size());
    }
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"first", u"second"}));
    // A value too long for a label is reported with the label's text.
    EXPECT_EQ(Import(u"x", "1," + std::string(256, 'v') + "\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E50(b) #1!");
}

TEST_F(RunItemsTest, TextFramesTakeFilesAndContents) {
    const std::string text = folder.MakeFile("t.txt", "from a file");
    beforeParse = [this] {
        host::AddTextFrame(db, host::NewInlineFrame(db, storyUID, 0, 80, 20), builder.AddStory(u""));
    };
    EXPECT_EQ(Import(u"x" + P(u"set filename of textframe 1 to a"), text + "\r"), 0) << Warnings();
    std::vector<ZqPageItem> frames = InlineFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(FrameText(frames[0]), u"from a file");
    // The braces and the space are outside the Base64 alphabet, so the value is kept as text; four
    // plain letters such as QUJD would be decoded.
    EXPECT_EQ(Import(u"x" + P(u"set contents of textframe 1 to a"), "{plain text}\r"), 0) << Warnings();
    frames = InlineFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(FrameText(frames[0]), u"{plain text}");
    EXPECT_EQ(Import(u"x" + P(u"set fit of textframe 1 to 4"), "1\r"), kImportFailed);
    EXPECT_EQ(Warnings(), "E53(1) #1!");
}

TEST_F(RunItemsTest, PictureImportSettingsReachTheAgent) {
    const std::string path = PictureFile("p.png");
    AnchorPicture(0);
    options.ignoreMissingPictures = 0;
    EXPECT_EQ(Import(u"x" + P(u"set pictureimportpage of picture 1 to 2") +
                         P(u"set pictureimportcrop of picture 1 to 3") + P(u"set filename of picture 1 to a"),
                     path + "\r"),
              0)
        << Warnings();
    // The agent gets the language's own numbers, 2 and 3; turning them into the host's crops is
    // left to the agent.
    EXPECT_EQ(agent.places, (std::vector<std::pair<int32, int32>>{{2, 3}}));
    // The default crop set while records run reaches pictures of the next record.
    EXPECT_EQ(Import(u"x" + P(u"set filename of picture 1 to a") + P(u"set pictureimportcrop to 1"),
                     path + "\r" + path + "\r"),
              0)
        << Warnings();
    // 0 and -1 stand for a picture with nothing to force. In record 1 the picture still gets the
    // old default; the new one is not reset between records, so record 2 gets crop 1. Page 2 and
    // crop 3 of the import before are gone.
    EXPECT_EQ(agent.places, (std::vector<std::pair<int32, int32>>{{0, -1}, {0, 1}}));
}

}  // namespace

namespace {

TEST_F(RunItemsTest, TableEndingAFramesPrototypeIsTrimmed) {
    UID inner = kInvalidUID;
    beforeParse = [this, &inner] {
        inner = builder.AddStory(u"");
        host::AddTextFrame(db, host::NewInlineFrame(db, storyUID, 0, 200, 100), inner);
        const UID table = builder.AddTable(inner, 0, 2, 1);
        builder.SetCellText(table, 0, 0, Code(u"put a"));
    };
    EXPECT_EQ(Import(u"x", "1\r"), 0) << Warnings();
    const std::vector<ZqPageItem> frames = InlineFrames();
    ASSERT_EQ(frames.size(), 1u);
    ZqCounted<XStory> frameStory = ZqCounted<XStory>::Adopt(XPageItem(frames[0]).GetStory());
    ASSERT_TRUE(frameStory);
    const std::u16string text = FrameText(frames[0]);
    // The index in the frame's text serves as the position in its story, which holds because the
    // frame shows the story from the start.
    const std::size_t at = text.find(kTextChar_Table);
    ASSERT_NE(at, std::u16string::npos) << Utf8Of(text);
    const ZqTableModel table =
        ZqTableModel::FromInlineItem(ZqInlineItem(*frameStory.get(), static_cast<int32>(at)));
    // The empty last row of the prototype's table is a template row: it goes when the frame's
    // prototype ends.
    EXPECT_EQ(table.GetRowCount(), 1);
}

}  // namespace

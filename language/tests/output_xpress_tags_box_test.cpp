// Box tags in XPress Tags puts through the real reader: an anchored picture box becomes an inline
// frame with its picture placed from a path relative to the document's folder, with its PDF page
// and crop, sized by its fit flags and fitted by its fitting mode; a picture that cannot be found
// gets the missing-picture placeholder; every other box, and any box of a nonstyled put, leaves
// the story as it is.

#include <sys/stat.h>

#include <string>

#include "docmodel/layout_settings.h"
#include "docmodel/page_item_info.h"
#include "host/layout.h"
#include "host/pdf_place_prefs.h"
#include "host/testing/command_journal.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/temp_folder.h"
#include "output_fixture.h"

namespace {

struct OutputBoxTagsTest : OutputContextTest {
    OutputBoxTagsTest() {
        // Two pages, each 200 by 100 points, cropped to 100 by 50.
        const std::vector<uint8> pdf =
            host::testing::PDFBytes(PMRect{0, 0, 200, 100}, PMRect{0, 0, 100, 50}, 0, 2);
        temp.MakeFile("pic.pdf", std::string(pdf.begin(), pdf.end()));
        // The document lives beside the picture, which it names by a relative path.
        const std::string book = temp.Path("book.hdoc");
        db->SetSysFile(
            IDFile(adobe::afl::APath(adobe::afl::AString(std::u16string(book.begin(), book.end())))));
    }

    // Puts the text; the frame inline at `index` of what it added to the story, or 0.
    UID PutAndFindFrame(std::u16string_view text, int32 index = 1, bool nonstyled = false) {
        const auto start = static_cast<int32>(Text().size());
        EXPECT_EQ(Put(text, kPutXPressTags, true, false, nonstyled), 0);
        story->Flush(kFlushHeldText);
        const ZqInlineItem holder(*story.get(), start + index);
        return holder.GetUID() == kInvalidUID ? kInvalidUID : ZqPageItem::FromInlineItem(holder).GetUID();
    }
    UID Content(UID frameUID) const {
        InterfacePtr<IHierarchy> hierarchy(db, frameUID, UseDefaultIID());
        return hierarchy && hierarchy->GetChildCount() == 1 ? hierarchy->GetChildUID(0) : kInvalidUID;
    }
    PMRect Bounds(UID frameUID) const { return host::InnerBoundsInSpread(UIDRef(db, frameUID)); }
    ZqImageItemInfo Loaded(UID frameUID) const {
        ZqImageItemInfo info;
        info.Load(ZqPageItem(document.get(), frameUID));
        return info;
    }

    host::testing::TempFolder temp;
};

// The list of "&pb" with the picture element and any others by index.
std::u16string PictureBox(const std::u16string& picture, const std::u16string& before = u"",
                          const std::u16string& size = u"250,250") {
    return u"<&pb(" + size + u",,,,,,,,," + before + u",,,,,,," + picture + u")>";
}

TEST_F(OutputBoxTagsTest, AnAnchoredPictureIsPlacedInlineWithItsPageAndCrop) {
    struct Case {
        std::u16string picture;
        double width, height;  // of the frame, which follows its picture
    };
    const Case cases[] = {
        // The media box (crop code 0) of page 2, and the crop box (4).
        {u"(\"pic.pdf\",2,0)", 200, 100},
        {u"(\"pic.pdf\",2,4)", 100, 50},
        // By default page 1 cropped to its art box, which is its crop box.
        {u"\"pic.pdf\"", 100, 50},
    };
    for (const Case& c : cases) {
        // S in both sizes' letters: the frame follows the picture.
        const UID frameUID = PutAndFindFrame(u"a" + PictureBox(c.picture, u"", u"(250,S),(250,S)") + u"\r");
        ASSERT_NE(frameUID, kInvalidUID);
        EXPECT_NE(Content(frameUID), kInvalidUID);
        EXPECT_EQ(Bounds(frameUID).Width(), c.width);
        EXPECT_EQ(Bounds(frameUID).Height(), c.height);
    }
    // The box's page and crop hold for its own place only.
    PDFPlaceSettings now;
    ASSERT_TRUE(GetPDFPlaceSettings(&now));
    EXPECT_EQ(now.page, 1);
    EXPECT_TRUE(alerts.warnings.empty());
}

TEST_F(OutputBoxTagsTest, ThePlaceTakesTheBoxsPageAndCrop) {
    host::testing::CommandJournal().Clear();
    ASSERT_NE(PutAndFindFrame(u"a" + PictureBox(u"(\"pic.pdf\",2,0)")), kInvalidUID);
    std::vector<std::string> settings;
    for (const host::testing::JournalEntry& entry : host::testing::CommandJournal().Entries()) {
        if (entry.kind == host::testing::JournalEntry::kCommand &&
            entry.cls == host::kSetPDFPlacePrefsCmdBoss)
            settings.push_back(entry.description);
    }
    // Page 2 cropped to its media box, then the session's settings back.
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0], "page=2 crop=6");
    EXPECT_EQ(settings[1], "page=1 crop=0");
}

TEST_F(OutputBoxTagsTest, FittingModeAndLimitsShapeThePicture) {
    // Fit the content to the frame: 50 by 50 from 100 by 50.
    UID frameUID = PutAndFindFrame(u"a" + PictureBox(u"\"pic.pdf\"", u"F", u"50,50"));
    ASSERT_NE(frameUID, kInvalidUID);
    ZqImageItemInfo info = Loaded(frameUID);
    EXPECT_DOUBLE_EQ(info.horizontalScale, 0.5);
    EXPECT_DOUBLE_EQ(info.verticalScale, 1);
    EXPECT_EQ(Bounds(frameUID).Width(), 50);

    // The width fits the frame and the height follows, with the limits as margins.
    frameUID = PutAndFindFrame(u"a" + PictureBox(u"\"pic.pdf\"", u"", u"(60,F,5),(250,S,5)"));
    ASSERT_NE(frameUID, kInvalidUID);
    info = Loaded(frameUID);
    EXPECT_DOUBLE_EQ(info.horizontalScale, 0.5);
    EXPECT_EQ(Bounds(frameUID).Width(), 60);
    EXPECT_EQ(Bounds(frameUID).Height(), 35);
}

TEST_F(OutputBoxTagsTest, AnUnresolvablePictureGetsTheMissingPicturePlaceholder) {
    ASSERT_EQ(::mkfifo(temp.Path("pipe.pdf").c_str(), 0600), 0);
    temp.MakeFolder("folder.pdf");
    for (const std::u16string path : {u"gone.pdf", u"pipe.pdf", u"folder.pdf", u"/dev/null"}) {
        const UID frameUID = PutAndFindFrame(u"a" + PictureBox(u"\"" + path + u"\""));
        ASSERT_NE(frameUID, kInvalidUID) << std::string(path.begin(), path.end());
        EXPECT_NE(Content(frameUID), kInvalidUID) << std::string(path.begin(), path.end());
    }
    EXPECT_TRUE(alerts.warnings.empty());
}

TEST_F(OutputBoxTagsTest, OtherBoxesAndNonstyledPutsLeaveTheStoryAlone) {
    const std::u16string picture = PictureBox(u"\"pic.pdf\"");
    EXPECT_EQ(PutAndFindFrame(u"a" + picture + u"b", 1, true), kInvalidUID);
    EXPECT_EQ(Text(), u"ab");
    // Boxes placed on the page, text boxes, empty boxes and lines make nothing, and a page box
    // does not place its picture into the anchored frame before it.
    const UID frameUID =
        PutAndFindFrame(u"c<&pb()><&pbu(" + std::u16string(19, u',') +
                        u"\"pic.pdf\")><&tb()>d<&te><&nb()><&lb()><&pbu2()><&nbu()><&lbu()>e");
    ASSERT_NE(frameUID, kInvalidUID);
    EXPECT_EQ(Text(), u"abc\uFFFCde");
    EXPECT_EQ(Content(frameUID), kInvalidUID);
}

}  // namespace

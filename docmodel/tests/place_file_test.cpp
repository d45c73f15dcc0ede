// Placing files and URIs into frames: local files, downloads with their links, captions and
// failures.

#include <string>
#include <vector>

#include "docmodel/page_item.h"
#include "download_fixture.h"
#include "foundation/uri_parts.h"
#include "host/captions.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/picture_import.h"
#include "host/tables.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/progress.h"
#include "host/text_model.h"

namespace {

using host::testing::HTTPAnswer;

// 2026-01-01 00:00:00 UTC.
constexpr std::time_t kPublished = 1767225600;
// Tests append this straight to the expected URL, so the leading space belongs to it. It spells
// out the same moment as kPublished, and the two must change together.
constexpr const char* kPublishedText = " {2026-01-01T00:00:00Z}";

// The size matters: the local placement test expects it back as the content bounds {0, 0, 40, 30}.
const std::vector<uint8> kPNG = host::testing::PNGBytes(40, 30);

// Each test places through Place and then follows the document from the frame to the child, its
// link, resource and caption. One document serves all placements of a test, so its download cache
// carries over from one Place to the next.
struct PlaceFileFixture : DownloadFixture {
    struct Placed {
        int32 status = 0;
        std::string message;
    };

    // Makes a new page item for each call, so only what the document keeps can link two
    // placements. With withFolder false the folder pointer is null, and with the default cell the
    // target itself is filled instead of a table cell.
    Placed Place(UID target, const URI& uri, uint8 linkDownloads = 1, bool withFolder = true,
                 GridID cell = kInvalidGridID) {
        Placed placed;
        U16String message;
        placed.status =
            ZqPageItem(document.get(), target, cell)
                .PlaceFile(uri, &message, linkDownloads, withFolder ? &downloads : nullptr, kAllLevels);
        // Each UTF-16 unit is narrowed to one char, which keeps the text whole only while it is
        // ASCII, as the expected messages are.
        placed.message.assign(message.begin(), message.end());
        return placed;
    }
    // Takes no cell, so tests that place into a table build the URI themselves and call the other
    // overload.
    Placed Place(UID target, const std::string& url, uint8 linkDownloads = 1, bool withFolder = true) {
        return Place(target, URIOf(url), linkDownloads, withFolder);
    }
    // Must run before Place asks for the target. The fixed modification time is what makes the
    // date in the caption predictable.
    void ServePicture(const std::string& target) {
        HTTPAnswer answer;
        answer.body.assign(kPNG.begin(), kPNG.end());
        answer.lastModified = kPublished;
        server.Answer(target, answer);
    }

    IDataBase* Db() const { return doc.GetDataBase(); }
    // An empty frame and a frame with two or more children both answer kInvalidUID. A valid answer
    // therefore also proves that a placement replaced the old content instead of adding to it.
    UID OnlyChild(UID uid) const {
        InterfacePtr<IHierarchy> hierarchy(Db(), uid, UseDefaultIID());
        return hierarchy && hierarchy->GetChildCount() == 1 ? hierarchy->GetChildUID(0) : kInvalidUID;
    }
    // Goes from the item to its link and from there to the resource, since state, URI and embedded
    // bytes are read from the resource and not from the item.
    InterfacePtr<ILinkResource> ResourceOf(UID item) const {
        InterfacePtr<ILinkManager> links(Db(), Db()->GetRootUID(), UseDefaultIID());
        InterfacePtr<ILink> link(Db(), links->FindLinkOfItem(item), UseDefaultIID());
        return InterfacePtr<ILinkResource>(Db(), link ? link->GetResourceUID() : kInvalidUID,
                                           UseDefaultIID());
    }
    // Counts over the whole document, so two linked items with a count of 1 must share their
    // resource.
    int32 ResourceCount() const {
        return InterfacePtr<ILinkManager>(Db(), Db()->GetRootUID(), UseDefaultIID())->GetResourceCount();
    }
    // The interface is used unchecked, so the item passed in has to exist and carry a caption,
    // even an empty one.
    std::string Caption(UID item) const {
        return InterfacePtr<ICaption>(Db(), item, UseDefaultIID())->GetCaption().GetUTF8String();
    }
    // Reads up to the total length, which includes the return that ends the story; expected texts
    // therefore close with \r.
    std::u16string Text(UID story) const {
        InterfacePtr<ITextModel> model(Db(), story, UseDefaultIID());
        return model->GetText(0, model->TotalLength());
    }
    int32 StoryCount() const {
        return InterfacePtr<IStoryList>(Db(), Db()->GetRootUID(), UseDefaultIID())->GetStoryCount();
    }
    // Tests use it both for the URI they place and for the one they expect, so the two are
    // compared in the same form.
    URI FileURIOf(const std::string& path) const {
        URI uri;
        SetURIFromIDFile(uri, FileAt(path));
        return uri;
    }

    UID frame = doc.AddGraphicFrame({100, 100, 300, 200});
};

TEST_F(PlaceFileFixture, ALocalPictureIsPlacedAndLinkedWithoutCaption) {
    const std::string path = temp.MakeFile("logo.png", std::string(kPNG.begin(), kPNG.end()));
    const Placed placed = Place(frame, FileURIOf(path));
    ASSERT_EQ(placed.status, 0) << placed.message;
    const UID image = OnlyChild(frame);
    ASSERT_NE(image, kInvalidUID);
    EXPECT_EQ(InterfacePtr<IImageContent>(Db(), image, UseDefaultIID())->GetContentBounds(),
              (PMRect{0, 0, 40, 30}));
    // The resource points at the file where it lies; nothing is copied into the download folder's
    // cache, as the empty cache below confirms.
    EXPECT_EQ(ResourceOf(image)->GetURI(), FileURIOf(path));
    EXPECT_EQ(Caption(image), "");
    EXPECT_TRUE(document->DownloadCache().empty());

    // Placed again, the new picture replaces the first.
    ASSERT_EQ(Place(frame, FileURIOf(path)).status, 0);
    // The first picture's UID is no longer valid, so it was deleted and not merely taken out of
    // the frame.
    EXPECT_FALSE(Db()->IsValidUID(image));
    EXPECT_NE(OnlyChild(frame), kInvalidUID);
}

TEST_F(PlaceFileFixture, FailuresLeaveTheDocumentAsItWasWithTheHostsText) {
    const Placed missing = Place(frame, FileURIOf(temp.Path("missing.png")));
    EXPECT_EQ(missing.status, -43);
    EXPECT_EQ(missing.message, "The file could not be found.");
    // Also a file URI, but one that names a host. It gets a status and text of its own, different
    // from those of a missing file.
    const Placed elsewhere = Place(frame, URIOf("file://elsewhere/a.png"));
    EXPECT_EQ(elsewhere.status, 29450);
    EXPECT_EQ(elsewhere.message, "Files of this URI's scheme cannot be placed.");
    EXPECT_EQ(OnlyChild(frame), kInvalidUID);
    // The failure is told through the status and message alone; no global error code stays set for
    // later work to trip over.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

    // Text cannot go into a graphic cell: the imported story goes again with the sequence.
    const UID story = doc.AddStory(u"a");
    const UID table = doc.AddTable(story, 0, 1, 1);
    doc.SetCellContent(table, 0, 0, host::kGraphicCellContentBoss);
    const GridID cell = InterfacePtr<ITableModel>(Db(), table, UseDefaultIID())->GetGridID({0, 0});
    // Counted after the test's own story is added, so an equal count afterwards means that the
    // story imported for a.txt is gone again.
    const int32 stories = StoryCount();
    const Placed refused = Place(table, FileURIOf(temp.MakeFile("a.txt", "text")), 1, true, cell);
    EXPECT_EQ(refused.status, kFailure);
    EXPECT_EQ(StoryCount(), stories);
}

TEST_F(PlaceFileFixture, ADownloadIsPlacedFromTheFolderWithItsCaption) {
    ServePicture("/pics/a.png");
    const Placed placed = Place(frame, server.URL("/pics/a.png"));
    ASSERT_EQ(placed.status, 0) << placed.message;
    const UID image = OnlyChild(frame);
    ASSERT_NE(image, kInvalidUID);
    // The path of the URL is kept below the folder: /pics/a.png is stored as pics/a.png. The link
    // goes to that stored file, while the caption names the URL it came from.
    EXPECT_EQ(ResourceOf(image)->GetURI(), FileURIOf(Stored("pics/a.png")));
    EXPECT_EQ(ResourceOf(image)->GetState(), kLinkResourceNormal);
    EXPECT_EQ(Caption(image), server.URL("/pics/a.png") + kPublishedText);
}

TEST_F(PlaceFileFixture, ACaptionNamesTheURLReachedAfterRedirects) {
    ServePicture("/b.png");
    server.Answer("/latest", host::testing::Redirect(302, "/b.png"));
    ASSERT_EQ(Place(frame, server.URL("/latest")).status, 0);
    // The request was for /latest, but the 302 led to /b.png, and that is the address in the
    // caption.
    EXPECT_EQ(Caption(OnlyChild(frame)), server.URL("/b.png") + kPublishedText);
}

TEST_F(PlaceFileFixture, WithoutLinkDownloadsThePictureIsEmbedded) {
    ServePicture("/a.png");
    // The 0 turns linking off. A folder is still passed, so the check that a.png is not stored
    // there shows that the flag decides and not the folder.
    ASSERT_EQ(Place(frame, server.URL("/a.png"), 0).status, 0);
    const UID image = OnlyChild(frame);
    InterfacePtr<ILinkResource> resource = ResourceOf(image);
    EXPECT_EQ(resource->GetState(), kLinkResourceEmbedded);
    EXPECT_EQ(resource->GetEmbeddedBytes(), kPNG);
    // Even when embedded, the resource keeps a URI, that of the temporary local copy in the
    // download cache.
    EXPECT_EQ(resource->GetURI(), document->DownloadCache().at(0).localURI);
    EXPECT_TRUE(document->DownloadCache().at(0).temporary);
    EXPECT_FALSE(std::filesystem::exists(Stored("a.png")));
    EXPECT_EQ(Caption(image), server.URL("/a.png") + kPublishedText);
}

TEST_F(PlaceFileFixture, WithoutAFolderTheLinkStandsForTheURLAndIsShared) {
    ServePicture("/pics/a.png");
    const UID second = doc.AddGraphicFrame({100, 300, 300, 400});
    // Linking is asked for, but there is no folder to keep the file in, so the link needs a URI
    // made from the URL.
    ASSERT_EQ(Place(frame, server.URL("/pics/a.png"), 1, false).status, 0);
    ASSERT_EQ(Place(second, server.URL("/pics/a.png"), 1, false).status, 0);
    URI standIn;
    MakeLocalFileURI(standIn, URIOf(server.URL("/pics/a.png")));
    EXPECT_EQ(standIn.GetURI(), "file:/127.0.0.1/pics/a.png");
    InterfacePtr<ILinkResource> first = ResourceOf(OnlyChild(frame));
    EXPECT_EQ(first->GetURI(), standIn);
    EXPECT_EQ(first->GetState(), kLinkResourceNormal);
    // Comparing the pointers shows one and the same resource object behind both links, not two
    // with equal URIs.
    EXPECT_EQ(ResourceOf(OnlyChild(second)).get(), first.get());
    EXPECT_EQ(ResourceCount(), 1);
    // The second placement is served without asking the server again.
    EXPECT_EQ(server.RequestCount("/pics/a.png"), 1);
}

TEST_F(PlaceFileFixture, ADownloadedTextReplacesAFramesStoryWithItsCaption) {
    HTTPAnswer text;
    text.body = "downloaded\ntext";
    text.lastModified = kPublished;
    server.Answer("/notes.txt", text);
    const UID story = doc.AddStory(u"old");
    const UID textFrame = doc.AddTextFrame(story, {0, 0, 200, 200});
    const Placed placed = Place(textFrame, server.URL("/notes.txt"));
    ASSERT_EQ(placed.status, 0) << placed.message;
    // The line feed became a paragraph return and the story's closing return follows the text. The
    // same story UID is read, so the content was exchanged and the story kept.
    EXPECT_EQ(Text(story), u"downloaded\rtext\r");
    // For text the caption sits on the story, not on the frame that was the target.
    EXPECT_EQ(Caption(story), server.URL("/notes.txt") + kPublishedText);
}

TEST_F(PlaceFileFixture, APictureInAGraphicCellGetsTheCaption) {
    ServePicture("/a.png");
    const UID story = doc.AddStory(u"a");
    const UID table = doc.AddTable(story, 0, 1, 1);
    doc.SetCellContent(table, 0, 0, host::kGraphicCellContentBoss);
    InterfacePtr<ITableModel> model(Db(), table, UseDefaultIID());
    ASSERT_EQ(Place(table, URIOf(server.URL("/a.png")), 1, true, model->GetGridID({0, 0})).status, 0);
    // The target was the table, but the picture ends up as a child of the cell's content item, and
    // the caption belongs to that picture.
    const UID picture = OnlyChild(model->GetCellContentUID({0, 0}));
    ASSERT_NE(picture, kInvalidUID);
    EXPECT_EQ(Caption(picture), server.URL("/a.png") + kPublishedText);
}

TEST_F(PlaceFileFixture, DownloadFailuresAnswerTheResolutionsStatusAndText) {
    const Placed missing = Place(frame, server.URL("/missing.png"));
    EXPECT_EQ(missing.status, kDownloadStatusError);
    EXPECT_EQ(missing.message, "HTTP/1.1 404 Not Found");
    // The failed answer is remembered: the second attempt gives the same text, and the request
    // count stays at 1.
    EXPECT_EQ(Place(frame, server.URL("/missing.png")).message, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(server.RequestCount("/missing.png"), 1);

    const Placed ftp = Place(frame, "ftp://127.0.0.1/a.png");
    EXPECT_EQ(ftp.status, kDownloadTransferError);
    // There is no HTTP answer to quote here, so the message is the text libcurl has for the error.
    EXPECT_EQ(ftp.message, curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL));

    // Downloaded bytes that are neither a picture nor text.
    HTTPAnswer binary;
    // The length is needed because the data starts with a zero byte; without it the string would
    // end up empty.
    binary.body = std::string("\0\1\2", 3);
    server.Answer("/binary", binary);
    const Placed unknown = Place(frame, server.URL("/binary"));
    // The download itself succeeds, so the status is about the kind of data and not about the
    // transfer.
    EXPECT_EQ(unknown.status, kUnknownFileKindError);
    EXPECT_EQ(unknown.message, "The data is of no kind that can be placed.");
    EXPECT_EQ(OnlyChild(frame), kInvalidUID);
}

TEST_F(PlaceFileFixture, ACancelledDownloadAnswers2) {
    HTTPAnswer slow;
    slow.body.assign(kPNG.begin(), kPNG.end());
    // A PNG is longer than 8 bytes, so it goes out in several pieces with pauses between them,
    // which leaves time for the progress to be queried during the transfer.
    slow.pieceSize = 8;
    slow.pause = std::chrono::milliseconds(100);
    server.Answer("/slow.png", slow);
    // Has to be set before Place, which does not return until the download is over.
    host::testing::CancelProgressAtQuery(1);
    EXPECT_EQ(Place(frame, server.URL("/slow.png")).status, kCancel);
    EXPECT_EQ(OnlyChild(frame), kInvalidUID);
}

}  // namespace

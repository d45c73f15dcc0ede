/*
 * Follows files through the two steps of placing. An import turns a file into a picture or story
 * outside any frame and reports its kind, and a separate call then puts that item into a holder.
 * PlacingFixture ties the steps together: Import stores the kind, and Place passes it on with the
 * last imported item, so an import has to come first. LinkUtilsFixture and CaptionFixture build on
 * it to test links, embedding and captions, partly by writing the document out and reading it
 * back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/captions.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/links.h"
#include "host/pdf_place_prefs.h"
#include "host/picture_import.h"
#include "host/placing.h"
#include "host/services.h"
#include "host/session.h"
#include "host/tables.h"
#include "host/testing/document_builder.h"
#include "host/testing/picture_bytes.h"
#include "host/testing/temp_folder.h"
#include "host/text_model.h"
#include "host/uri.h"
#include "host/utils_boss.h"

namespace {

using host::testing::TempFolder;

URI FileURI(const std::string& path) {
    return URI(WideString(u"file://" + std::u16string(path.begin(), path.end())));
}

// The string is built from a byte range and not from a C string, so zero bytes inside picture data
// are kept. Tests write the same name again to replace a file's contents.
std::string WriteFile(const TempFolder& temp, const std::string& name, const std::vector<uint8>& bytes) {
    return temp.MakeFile(name, std::string(bytes.begin(), bytes.end()));
}

struct PlacingFixture : ::testing::Test {
    InterfacePtr<IHierarchy> Hierarchy(UID uid) const {
        return InterfacePtr<IHierarchy>(db, uid, UseDefaultIID());
    }
    UID Child(UID uid, int32 index = 0) const { return Hierarchy(uid)->GetChildUID(index); }
    int32 ChildCount(UID uid) const { return Hierarchy(uid)->GetChildCount(); }
    // The import records its result on the document's root object, so this reads the document and
    // not the fixture. It answers kInvalidUID until an import has succeeded.
    UID LastImport() const {
        return InterfacePtr<ILastImport>(db, db->GetRootUID(), UseDefaultIID())->GetItemUID();
    }
    // Returns the whole story with its closing carriage return, so expected strings end in \r even
    // where the source text had none.
    std::u16string Text(UID story) const {
        InterfacePtr<ITextModel> model(db, story, UseDefaultIID());
        return model->GetText(0, model->TotalLength());
    }
    // Imports the file; answers the status and leaves the kind in `kind`.
    ErrorCode Import(const URI& uri) {
        // Reset first, so that a kind left by an earlier import cannot pass for the result of this
        // one.
        kind = -1;
        // Starts at a value other than the expected 0, which shows that the import writes this
        // output, whether it succeeds or fails.
        int16 unused = -1;
        const ErrorCode status = importer->ImportFile(db, uri, 0, 0, 0, 0, &kind, &unused);
        EXPECT_EQ(unused, 0);
        return status;
    }
    // The counter gives each picture a file name of its own, p1.png, p2.png and so on, so that two
    // imports do not end up sharing one link resource.
    ErrorCode ImportPNG(uint32 width = 40, uint32 height = 30) {
        return Import(FileURI(
            WriteFile(temp, "p" + std::to_string(++files) + ".png", host::testing::PNGBytes(width, height))));
    }
    // Uses the kind left by the latest Import call. Tests that need an item and a kind that do not
    // match call PlaceItem directly.
    ErrorCode Place(UID holder, UIDList* placed = nullptr) {
        return importer->PlaceItem(db, holder, LastImport(), kind, placed);
    }
    // A failure must show both in the returned status and in the global error code. The global
    // code is then set back to kSuccess so that it does not carry over into the next step of the
    // test.
    void ExpectFailed(ErrorCode status, ErrorCode expected) {
        EXPECT_EQ(status, expected);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), expected);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }

    TempFolder temp;
    host::testing::DocumentBuilder doc;
    // Members are initialised in the order they are declared: db needs doc, and links needs db, so
    // these lines cannot change places.
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IImportUtils> importer = UtilsBoss::QueryUtils<IImportUtils>();
    InterfacePtr<ILinkManager> links{db, db->GetRootUID(), UseDefaultIID()};
    int16 kind = -1;
    int files = 0;
};

TEST_F(PlacingFixture, TheImportManagerHasThreeSettings) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IPMUnknown> settings(registry->QueryServiceSettings(host::kImportManagerService));
    InterfacePtr<IImportSettings> values(settings.get(), UseDefaultIID());
    ASSERT_TRUE(values);
    EXPECT_EQ(values->GetOptionFlags(), 0);
    EXPECT_EQ(values->GetPolicy(), 0);
    EXPECT_EQ(values->GetDialogMode(), 0);
    // An ID with no such service is answered with null, not with an empty settings object.
    EXPECT_EQ(registry->QueryServiceSettings(ServiceID{29441}), nullptr);
}

TEST_F(PlacingFixture, APictureImportsAsALinkedImageInNoFrame) {
    const std::string path = WriteFile(temp, "logo.png", host::testing::PNGBytes(40, 30));
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    EXPECT_EQ(kind, kPlacedPicture);
    const UID image = LastImport();
    // The import alone gives the image no parent; it enters a frame only through PlaceItem.
    EXPECT_EQ(Hierarchy(image)->GetParentUID(), kInvalidUID);
    InterfacePtr<IImageContent> content(db, image, UseDefaultIID());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->GetPictureKind(), host::PictureKind::kPNG);
    // A picture of 40 by 30 pixels gets bounds of 40 by 30 with its corner at the origin.
    EXPECT_EQ(content->GetContentBounds(), (PMRect{0, 0, 40, 30}));
    InterfacePtr<ILink> link(db, links->FindLinkOfItem(image), UseDefaultIID());
    ASSERT_TRUE(link);
    InterfacePtr<ILinkResource> resource(db, link->GetResourceUID(), UseDefaultIID());
    EXPECT_EQ(resource->GetURI(), FileURI(path));
    // The resource is named after the picture's format; the file name logo.png appears only in the
    // URI.
    EXPECT_EQ(resource->GetName(), WideString(u"PNG"));
    EXPECT_EQ(resource->GetState(), kLinkResourceNormal);

    // The same file again shares the resource.
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    EXPECT_EQ(links->GetResourceCount(), 1);
    // The second import made another image with its own link, so there are two links on the one
    // resource.
    EXPECT_EQ(links->GetLinkCount(), 2);
}

TEST_F(PlacingFixture, APDFImportsWithThePlacePreferencesPageAndCrop) {
    // The preferences belong to the session's workspace and not to the document, and the import
    // picks them up from there without being handed them.
    InterfacePtr<IPDFPlacePrefs> prefs(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
    prefs->SetPageNumber(2);
    prefs->SetCrop(6);  // the media box
    const std::string path =
        WriteFile(temp, "doc.pdf", host::testing::PDFBytes({0, 0, 300, 200}, {10, 10, 110, 60}, 0, 2));
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    EXPECT_EQ(InterfacePtr<IImageContent>(db, LastImport(), UseDefaultIID())->GetContentBounds(),
              (PMRect{0, 0, 300, 200}));
    prefs->SetCrop(3);  // the crop box
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    // The crop box runs from (10, 10) to (110, 60), so it is 110 - 10 = 100 wide and 60 - 10 = 50
    // high. The bounds are moved to the origin and do not keep the box's offset of 10.
    EXPECT_EQ(InterfacePtr<IImageContent>(db, LastImport(), UseDefaultIID())->GetContentBounds(),
              (PMRect{0, 0, 100, 50}));
}

// Within one outermost command sequence (an import is one) a picture file is read once: placed
// again it is taken as first read, though it was replaced and then removed meanwhile; the next
// sequence reads it afresh. A PDF's page or crop chosen anew reads it again.
TEST_F(PlacingFixture, APicturePlacedAgainInOneSequenceIsTakenAsFirstRead) {
    // Looks up the last import at each call, so it has to be called after the import it is meant
    // to check.
    const auto bounds = [&] {
        return InterfacePtr<IImageContent>(db, LastImport(), UseDefaultIID())->GetContentBounds();
    };
    const std::string path = WriteFile(temp, "photo.png", host::testing::PNGBytes(40, 30));
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    // The new file has another size, so reading it again would show up as bounds of 80 by 60.
    WriteFile(temp, "photo.png", host::testing::PNGBytes(80, 60));
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    EXPECT_EQ(bounds(), (PMRect{0, 0, 40, 30}));
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // A nested sequence does not start afresh, because only the outermost one counts. The file is
    // gone by now, so this import can succeed only from what was read at first.
    ICommandSequence* inner = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    EXPECT_EQ(kind, kPlacedPicture);
    EXPECT_EQ(bounds(), (PMRect{0, 0, 40, 30}));
    CmdUtils::EndCommandSequence(inner);
    CmdUtils::EndCommandSequence(sequence);
    // With the outer sequence ended, the import has to go to the disk again and gives the status
    // of a missing file.
    ExpectFailed(Import(FileURI(path)), -43);

    WriteFile(temp, "photo.png", host::testing::PNGBytes(80, 60));
    sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    EXPECT_EQ(bounds(), (PMRect{0, 0, 80, 60}));
    CmdUtils::EndCommandSequence(sequence);
    // Without a sequence each place reads the file.
    WriteFile(temp, "photo.png", host::testing::PNGBytes(20, 10));
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    EXPECT_EQ(bounds(), (PMRect{0, 0, 20, 10}));
    WriteFile(temp, "photo.png", host::testing::PNGBytes(30, 20));
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    EXPECT_EQ(bounds(), (PMRect{0, 0, 30, 20}));

    InterfacePtr<IPDFPlacePrefs> prefs(GetExecutionContextSession()->GetWorkspace(), UseDefaultIID());
    prefs->SetCrop(6);  // the media box
    const std::string pdf =
        WriteFile(temp, "doc.pdf", host::testing::PDFBytes({0, 0, 300, 200}, {10, 10, 110, 60}));
    sequence = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(Import(FileURI(pdf)), kSuccess);
    EXPECT_EQ(bounds(), (PMRect{0, 0, 300, 200}));
    // The file stays the same between these two imports, so the change from 300 by 200 to 100 by
    // 50 comes from the crop setting alone.
    prefs->SetCrop(3);  // the crop box
    ASSERT_EQ(Import(FileURI(pdf)), kSuccess);
    EXPECT_EQ(bounds(), (PMRect{0, 0, 100, 50}));
    CmdUtils::EndCommandSequence(sequence);
}

TEST_F(PlacingFixture, ATextFileImportsAsAStoryInNoFrame) {
    const std::string path = temp.MakeFile("notes.txt", "first\nsecond");
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    EXPECT_EQ(kind, kPlacedText);
    // The line feed becomes a carriage return, and one more closes the last paragraph:
    // "first\nsecond" has 12 characters and the story 13.
    EXPECT_EQ(Text(LastImport()), u"first\rsecond\r");
    // A story gets no link to its file, whereas an imported picture does.
    EXPECT_EQ(links->FindLinkOfItem(LastImport()), kInvalidUID);
}

// Takes the bytes by value, so the caller's copy keeps its full length. The input must not be
// empty, since pop_back on an empty vector is undefined.
std::vector<uint8> CutShort(std::vector<uint8> bytes) {
    bytes.pop_back();
    return bytes;
}

TEST_F(PlacingFixture, WhatTheImportCannotRead) {
    struct Case {
        URI uri;
        ErrorCode status;
    };
    // The scheme is compared without regard to case, so HTTPS is treated like http. A file URI
    // that names a host is refused with the same status as an unsupported scheme. The length 3
    // given for binary.bin keeps its leading zero byte, where a plain C string would end at once.
    // The file cut.dat holds JPEG data under another extension and is still reported as a picture
    // cut short, so the contents decide the kind.
    const Case cases[] = {
        {URI(WideString(u"http://example.com/a.png")), host::kDownloadFirstError},
        {URI(WideString(u"HTTPS://example.com/a.png")), host::kDownloadFirstError},
        {URI(WideString(u"ftp://example.com/a.png")), host::kSchemeNotPlaceableError},
        {URI(WideString(u"file://elsewhere/a.png")), host::kSchemeNotPlaceableError},
        {FileURI(temp.Path("missing.png")), -43},
        {FileURI(temp.MakeFile("binary.bin", std::string("\0\1\2", 3))), kUnknownFileKindError},
        {FileURI(WriteFile(temp, "cut.png", CutShort(host::testing::PNGBytes(4, 4)))), kPictureCutShortError},
        {FileURI(WriteFile(temp, "cut.dat", CutShort(host::testing::JPEGBytes(4, 4)))),
         kPictureCutShortError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri.GetURI());
        ExpectFailed(Import(c.uri), c.status);
        // A failed import still writes the kind, so a caller never sees the -1 set beforehand
        // unless that is the value of kPlacedNothing.
        EXPECT_EQ(kind, kPlacedNothing);
    }
    // None of the failures above may leave an item recorded as imported.
    EXPECT_EQ(LastImport(), kInvalidUID);
}

TEST_F(PlacingFixture, APictureGoesIntoAnEmptyFrameOrReplacesAPicture) {
    const UID frame = doc.AddGraphicFrame({100, 100, 300, 200});
    ASSERT_EQ(ImportPNG(), kSuccess);
    const UID first = LastImport();
    UIDList placed;
    ASSERT_EQ(Place(frame, &placed), kSuccess);
    // The list names the item that now holds the content, which for a picture is the imported
    // image itself.
    EXPECT_EQ(placed, UIDList(db, first));
    ASSERT_EQ(ChildCount(frame), 1);
    EXPECT_EQ(Child(frame), first);
    // The picture's origin is moved to the top left corner of the frame's inner bounds and nothing
    // is scaled: 40 by 30 keeps its size in a frame of 200 by 100.
    const PMRect area = InterfacePtr<IGeometry>(db, frame, UseDefaultIID())->GetInnerBounds();
    EXPECT_EQ(InterfacePtr<ITransform>(db, first, UseDefaultIID())->GetInnerToParentMatrix(),
              PMMatrix::Translation(area.left, area.top));

    // The frame's picture as the holder: replaced, its link gone with it.
    ASSERT_EQ(ImportPNG(10, 10), kSuccess);
    const UID second = LastImport();
    ASSERT_EQ(Place(first), kSuccess);
    // Replacing deletes the old image; it does not go back to being an item without a parent.
    EXPECT_FALSE(db->IsValidUID(first));
    EXPECT_EQ(links->FindLinkOfItem(first), kInvalidUID);
    ASSERT_EQ(ChildCount(frame), 1);
    EXPECT_EQ(Child(frame), second);

    // A frame that holds something is no holder itself; a placed picture is not placed again.
    ASSERT_EQ(ImportPNG(), kSuccess);
    ExpectFailed(Place(frame), kFailure);
    // This image already sits in the frame, so it fails as an item that is placed, whatever the
    // holder.
    ExpectFailed(importer->PlaceItem(db, frame, second, kPlacedPicture, nullptr), kFailure);
    // The frame is new and empty and the last import is still unplaced, so the only thing wrong is
    // the kind: a picture is passed off as text.
    ExpectFailed(
        importer->PlaceItem(db, doc.AddGraphicFrame({0, 0, 10, 10}), LastImport(), kPlacedText, nullptr),
        kFailure);
}

TEST_F(PlacingFixture, APictureReplacesATextFrame) {
    const UID story = doc.AddStory(u"text");
    const UID frame = doc.AddTextFrame(story, {0, 0, 100, 100});
    // The holder is the text frame inside the graphic frame, not the outer frame that AddTextFrame
    // returned.
    const UID textFrame = Child(frame);
    ASSERT_EQ(ImportPNG(), kSuccess);
    ASSERT_EQ(Place(textFrame), kSuccess);
    EXPECT_FALSE(db->IsValidUID(textFrame));
    EXPECT_EQ(Child(frame), LastImport());
    // Only the text frame goes. The story stays in the document and is left with no frames.
    EXPECT_EQ(InterfacePtr<IFrameList>(db, story, UseDefaultIID())->GetFrameCount(), 0);
}

TEST_F(PlacingFixture, PicturesGoIntoGraphicCellsOnly) {
    const UID story = doc.AddStory(u"a");
    const UID table = doc.AddTable(story, 0, 1, 2);
    // Makes the second cell graphic and leaves the first as a text cell, so that one table has a
    // holder of each sort.
    doc.SetCellContent(table, 0, 1, host::kGraphicCellContentBoss);
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    const UID graphic = model->GetCellContentUID({0, 1});
    ASSERT_EQ(ImportPNG(), kSuccess);
    ASSERT_EQ(Place(graphic), kSuccess);
    EXPECT_EQ(Child(graphic), LastImport());
    // A new picture is imported because the previous one is placed by now and would be refused for
    // that reason alone.
    ASSERT_EQ(ImportPNG(), kSuccess);
    ExpectFailed(Place(model->GetCellContentUID({0, 0})), kFailure);
}

TEST_F(PlacingFixture, TextReplacesAStorysOrACellsTextOrMakesAFrameATextFrame) {
    const UID story = doc.AddStory(u"old text");
    const UID frame = doc.AddTextFrame(story, {0, 0, 100, 100});
    ASSERT_EQ(Import(FileURI(temp.MakeFile("a.txt", "new"))), kSuccess);
    // Kept so that the test can ask about the imported story afterwards, when its text has moved
    // into the existing story and it has been deleted.
    const UID imported = LastImport();
    UIDList placed;
    ASSERT_EQ(Place(Child(frame), &placed), kSuccess);
    EXPECT_EQ(Text(story), u"new\r");
    // For text that replaces text, the list names the story that received it and not the one that
    // was imported.
    EXPECT_EQ(placed, UIDList(db, story));
    EXPECT_FALSE(db->IsValidUID(imported));

    const UID table = doc.AddTable(story, 3, 2, 1);
    doc.SetCellText(table, 1, 0, u"cell");
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    ASSERT_EQ(Import(FileURI(temp.MakeFile("b.txt", "into the cell"))), kSuccess);
    ASSERT_EQ(Place(model->GetCellContentUID({1, 0})), kSuccess);
    int32 start = 0;
    int32 end = 0;
    InterfacePtr<ICellTextRanges> ranges(db, story, UseDefaultIID());
    // A cell's text lies in the same story as the text around it, so it is found by range. GetText
    // takes a position and a length, hence end - start.
    ASSERT_TRUE(ranges->GetCellTextRange(table, model->GetGridID({1, 0}), &start, &end));
    EXPECT_EQ(InterfacePtr<ITextModel>(db, story, UseDefaultIID())->GetText(start, end - start),
              u"into the cell\r");

    // An empty frame, and a frame's picture, give way to a text frame showing the imported story.
    const UID empty = doc.AddGraphicFrame({0, 200, 100, 300});
    const UID withPicture = doc.AddGraphicFrame({0, 400, 100, 500}, true);
    // The list is evaluated before the loop runs, so the second holder is the picture as it was
    // before being replaced. The checks then look at the owner, the frame that stays while its
    // content changes.
    for (const UID holder : {empty, Child(withPicture)}) {
        const UID owner = holder == empty ? empty : withPicture;
        ASSERT_EQ(Import(FileURI(temp.MakeFile("c.txt", "framed"))), kSuccess);
        const UID framed = LastImport();
        ASSERT_EQ(Place(holder), kSuccess);
        // Still one child: the text frame took the picture's place and was not added beside it.
        ASSERT_EQ(ChildCount(owner), 1);
        InterfacePtr<IMultiColumnTextFrame> textFrame(db, Child(owner), UseDefaultIID());
        ASSERT_TRUE(textFrame);
        // Here the imported story is the one shown, so its UID stays valid, unlike when its text
        // goes into an existing story or cell.
        EXPECT_EQ(textFrame->GetTextModelRef(), UIDRef(db, framed));
        EXPECT_EQ(InterfacePtr<IFrameList>(db, framed, UseDefaultIID())->GetFrameCount(), 1);
    }
}

struct LinkUtilsFixture : PlacingFixture {
    // An image linked to a new resource of the file.
    UID LinkedImage(const std::string& name) {
        // EXPECT is needed here, because ASSERT returns without a value and so works only in void
        // functions.
        EXPECT_EQ(Import(FileURI(WriteFile(temp, name, host::testing::PNGBytes(4, 4)))), kSuccess);
        return LastImport();
    }
    UID LinkOf(UID item) const { return links->FindLinkOfItem(item); }
    // The item must have a link, since the result of the lookup is used without a check.
    UID ResourceOf(UID item) const {
        return InterfacePtr<ILink>(db, LinkOf(item), UseDefaultIID())->GetResourceUID();
    }

    InterfacePtr<ILinkUtils> linkUtils = UtilsBoss::QueryUtils<ILinkUtils>();
    InterfacePtr<ILinkResourceUtils> resourceUtils = UtilsBoss::QueryUtils<ILinkResourceUtils>();
};

TEST_F(LinkUtilsFixture, LinksAreFoundByItemByResourceAndByQuery) {
    const UID a = LinkedImage("a.png");
    const UID b = LinkedImage("b.png");
    EXPECT_EQ(linkUtils->GetLinkOfItem(db, a), LinkOf(a));
    // No item has the UID 9999. The answer is kInvalidUID and not an error.
    EXPECT_EQ(linkUtils->GetLinkOfItem(db, 9999), kInvalidUID);
    UIDList all;
    // A query with nothing set matches both links, and they come back in the order they were made.
    links->QueryLinks(LinkQuery(), host::kDocumentLinkClient, all);
    EXPECT_EQ(all.UIDs(), (std::vector<UID>{LinkOf(a), LinkOf(b)}));
    LinkQuery other;
    other.SetLinkType(5);
    // The list still holds the two links from the query before, so this also shows that a query
    // clears it.
    links->QueryLinks(other, host::kDocumentLinkClient, all);
    EXPECT_TRUE(all.IsEmpty());
    UIDList users;
    EXPECT_TRUE(links->QueryLinksByResourceUID(ResourceOf(b), 0, users));
    EXPECT_EQ(users.UIDs(), std::vector<UID>{LinkOf(b)});
    // An unknown resource is told apart by the false result, and the list is emptied in that case
    // too.
    EXPECT_FALSE(links->QueryLinksByResourceUID(9999, 0, users));
    EXPECT_TRUE(users.IsEmpty());
}

TEST_F(LinkUtilsFixture, SharingAResourceDropsTheOneNoLinkUses) {
    const UID a = LinkedImage("a.png");
    const UID b = LinkedImage("b.png");
    // Read beforehand, because once b shares a's resource the same call answers a's.
    const UID bResource = ResourceOf(b);
    // The link asked about is not counted: with one link on the resource the answer is 0, and with
    // two, as after the sharing below, it is 1.
    EXPECT_EQ(resourceUtils->CountOtherLinksOfResource(UIDRef(db, LinkOf(a))), 0);
    // The first item gives the resource and the second takes it over.
    ASSERT_EQ(linkUtils->ShareLinkResource(db, a, b), kSuccess);
    EXPECT_EQ(ResourceOf(b), ResourceOf(a));
    EXPECT_FALSE(db->IsValidUID(bResource));
    EXPECT_EQ(links->GetResourceCount(), 1);
    EXPECT_EQ(resourceUtils->CountOtherLinksOfResource(UIDRef(db, LinkOf(a))), 1);
    ExpectFailed(linkUtils->ShareLinkResource(db, a, 9999), kFailure);
}

TEST_F(LinkUtilsFixture, EmbeddingKeepsTheFilesBytesWithTheDocument) {
    const std::vector<uint8> png = host::testing::PNGBytes(4, 4);
    const std::string path = WriteFile(temp, "a.png", png);
    ASSERT_EQ(Import(FileURI(path)), kSuccess);
    const UID image = LastImport();
    const UID link = LinkOf(image);
    EXPECT_TRUE(resourceUtils->CanRelink(UIDRef(db, link)));
    ASSERT_EQ(resourceUtils->EmbedLinks(UIDList(db, link), 1, 1), kSuccess);
    EXPECT_FALSE(resourceUtils->CanRelink(UIDRef(db, link)));
    // With the file removed, embedding again can succeed only if an embedded resource is not read
    // from the disk.
    std::remove(path.c_str());
    EXPECT_EQ(resourceUtils->EmbedLinks(UIDList(db, link), 1, 1), kSuccess);  // embedded already

    ErrorCode error = kSuccess;
    // Writing the document and reading it back shows that the bytes travel with it. The resource
    // is looked up by its old UID, which the round trip keeps.
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    InterfacePtr<ILinkResource> resource(read.get(), ResourceOf(image), UseDefaultIID());
    EXPECT_EQ(resource->GetState(), kLinkResourceEmbedded);
    EXPECT_EQ(resource->GetEmbeddedBytes(), png);
    // The resource keeps its URI after embedding, though the file it points to no longer exists.
    EXPECT_EQ(resource->GetURI(), FileURI(path));

    // A file that is gone cannot be embedded.
    const UID other = LinkedImage("b.png");
    std::remove(temp.Path("b.png").c_str());
    ExpectFailed(resourceUtils->EmbedLinks(UIDList(db, LinkOf(other)), 1, 1), -43);
}

struct CaptionFixture : PlacingFixture {
    // Both caption commands take their input the same way, an item list plus a string on the
    // command's own IStringData, so only the command's class differs between calls.
    ErrorCode SetCaption(ClassID command, const UIDList& items, const char* text) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
        cmd->SetItemList(items);
        InterfacePtr<IStringData>(cmd.get(), UseDefaultIID())->Set(PMString(text));
        return CmdUtils::ProcessCommand(cmd.get());
    }
    // Takes the database as a parameter so that the same check works on a document that was read
    // back.
    std::string Caption(IDataBase* in, UID item) const {
        return InterfacePtr<ICaption>(in, item, UseDefaultIID())->GetCaption().GetUTF8String();
    }
};

TEST_F(CaptionFixture, StoriesAndPicturesKeepTheirCaptions) {
    const UID story = doc.AddStory(u"text");
    const UID picture = Child(doc.AddGraphicFrame({0, 0, 10, 10}, true));
    EXPECT_EQ(Caption(db, story), "");
    ASSERT_EQ(SetCaption(host::kSetStoryCaptionCmdBoss, UIDList(db, story), "http://a/b.txt {2026}"),
              kSuccess);
    ASSERT_EQ(SetCaption(host::kSetItemCaptionCmdBoss, UIDList(db, picture), "http://a/b.png {2026}"),
              kSuccess);
    EXPECT_EQ(Caption(db, story), "http://a/b.txt {2026}");
    EXPECT_EQ(Caption(db, picture), "http://a/b.png {2026}");

    // Each command takes its own kind of item, and changes nothing when one is not.
    UIDList mixed(db, story);
    mixed.Append(picture);
    ExpectFailed(SetCaption(host::kSetStoryCaptionCmdBoss, mixed, "x"), kFailure);
    ExpectFailed(SetCaption(host::kSetItemCaptionCmdBoss, mixed, "x"), kFailure);
    EXPECT_EQ(Caption(db, story), "http://a/b.txt {2026}");

    ErrorCode error = kSuccess;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(Caption(read.get(), story), "http://a/b.txt {2026}");
    EXPECT_EQ(Caption(read.get(), picture), "http://a/b.png {2026}");
}

}  // namespace

/*
 * Checks how pictures are recognised, measured and placed, using small picture files built in
 * memory. The first tests call the readers directly: one finds kind and size in the header, one
 * walks the bytes to the end mark, and one measures a PDF page. The fixture tests then run the
 * same kinds of bytes through commands, in the order a caller needs: make an empty image in a
 * frame, fill it from a stream, then fit it. Commands that are expected to fail leave the image
 * without a picture. The last test covers the in-memory stream that feeds the fill command.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/cmd_utils.h"
#include "host/document_file.h"
#include "host/error_utils.h"
#include "host/layout.h"
#include "host/pdf_place_prefs.h"
#include "host/picture_bounds.h"
#include "host/picture_import.h"
#include "host/pm_stream.h"
#include "host/session.h"
#include "host/testing/document_builder.h"
#include "host/testing/picture_bytes.h"
#include "host/utils_boss.h"

namespace {

using host::PictureHeader;
using host::PictureKind;
using host::testing::GIFBytes;
using host::testing::JPEGBytes;
using host::testing::PDFBytes;
using host::testing::PNGBytes;
using host::testing::TIFFBytes;

// Hands back the header even when reading fails, so a test can check that its kind is then
// kUnknown. The result of the read goes to `read` when the caller passes one.
PictureHeader Header(const std::vector<uint8>& bytes, bool* read = nullptr) {
    PictureHeader header;
    const bool ok = host::ReadPictureHeader(bytes.data(), bytes.size(), header);
    if (read)
        *read = ok;
    return header;
}

// Both byte orders of TIFF are covered, and each size has a different width and height so that
// swapped fields would show.
TEST(ReadPictureHeader, ReadsEachKindsSizeFromItsHeader) {
    struct Case {
        const char* name;
        std::vector<uint8> bytes;
        PictureKind kind;
        int32 width;
        int32 height;
    };
    // 70000 does not fit in 16 bits, so that case needs the TIFF width read as a 32-bit value. A
    // PDF reports 0 x 0 here because its size depends on the page and box chosen, which
    // ReadPDFPageBounds takes as arguments.
    const Case cases[] = {
        {"PNG", PNGBytes(640, 480), PictureKind::kPNG, 640, 480},
        {"GIF", GIFBytes(300, 2), PictureKind::kGIF, 300, 2},
        {"JPEG", JPEGBytes(1024, 768), PictureKind::kJPEG, 1024, 768},
        {"TIFF, little-endian", TIFFBytes(70000, 9, false), PictureKind::kTIFF, 70000, 9},
        {"TIFF, big-endian", TIFFBytes(12, 34, true), PictureKind::kTIFF, 12, 34},
        {"PDF", PDFBytes({0, 0, 10, 10}, {0, 0, 10, 10}), PictureKind::kPDF, 0, 0},
    };
    for (const Case& c : cases) {
        bool read = false;
        const PictureHeader header = Header(c.bytes, &read);
        EXPECT_TRUE(read) << c.name;
        EXPECT_EQ(header.kind, c.kind) << c.name;
        EXPECT_EQ(header.width, c.width) << c.name;
        EXPECT_EQ(header.height, c.height) << c.name;
    }
    // A JPEG's size may follow other segments and fill bytes.
    std::vector<uint8> padded = JPEGBytes(5, 6);
    // Offset 20 is a segment boundary ahead of the frame header. The inserted bytes are one fill
    // byte (0xFF), a comment marker (0xFF 0xFE) and a length of 4, which counts its own two bytes
    // plus "hi". A reader that miscounts either part loses its place and misses the width.
    padded.insert(padded.begin() + 20, {0xFF, 0xFF, 0xFE, 0x00, 0x04, 'h', 'i'});
    EXPECT_EQ(Header(padded).width, 5);
}

// Each case must fail and also leave the kind at kUnknown, so callers that look at the kind alone
// are not misled by a half-read header.
TEST(ReadPictureHeader, RefusesUnknownCutAndEmptyPictures) {
    const std::vector<uint8> png = PNGBytes(8, 8);
    const std::vector<uint8> jpeg = JPEGBytes(8, 8);
    // The first 20 bytes hold no frame header. Adding a scan header and an end marker gives a JPEG
    // that reaches its scan without having stated a size.
    std::vector<uint8> jpegWithoutFrame(jpeg.begin(), jpeg.begin() + 20);
    jpegWithoutFrame.insert(jpegWithoutFrame.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
    // Byte 4 is the low byte of the little-endian directory offset, so the directory now starts at
    // 240 or later.
    std::vector<uint8> tiffPastEnd = TIFFBytes(8, 8, false);
    tiffPastEnd[4] = 0xF0;  // the directory lies beyond the bytes
    // The directory starts at byte 8 with its entry count, low byte first. At least 255 entries of
    // 12 bytes each would need 3060 bytes.
    std::vector<uint8> tiffManyEntries = TIFFBytes(8, 8, false);
    tiffManyEntries[8] = 0xFF;  // more entries than the bytes hold
    // Two markers of two bytes each come first, so byte 4 is the high byte of the first segment's
    // length. The length becomes at least 0xFF00, or 65280.
    std::vector<uint8> jpegLongSegment = jpeg;
    jpegLongSegment[4] = 0xFF;  // a segment longer than the bytes
    // The PNG cut to 20 bytes ends just after its width (bytes 16 to 19), with the height gone. A
    // height of 0x80000000 is one more than an int32 can hold and would turn negative if it were
    // accepted. A zero width or height counts as unreadable too.
    const std::vector<std::vector<uint8>> cases = {
        {},
        {'B', 'M', 0, 0},
        std::vector<uint8>(png.begin(), png.begin() + 20),
        PNGBytes(0, 8),
        PNGBytes(8, 0x80000000u),
        GIFBytes(0, 1),
        std::vector<uint8>(jpeg.begin(), jpeg.begin() + 25),
        jpegWithoutFrame,
        jpegLongSegment,
        TIFFBytes(0, 8, true),
        tiffPastEnd,
        tiffManyEntries,
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        bool read = true;
        EXPECT_EQ(Header(cases[i], &read).kind, PictureKind::kUnknown) << i;
        EXPECT_FALSE(read) << i;
    }
    // A null pointer is refused even when the size claims there are bytes.
    PictureHeader header;
    EXPECT_FALSE(host::ReadPictureHeader(nullptr, 4, header));
}

// Takes the kind from the bytes' own header, so it is false both when the header cannot be read
// and when the walk does not reach the end.
bool EndsWhole(const std::vector<uint8>& bytes) {
    PictureHeader header;
    return host::ReadPictureHeader(bytes.data(), bytes.size(), header) &&
           host::PictureEndsWhole(bytes.data(), bytes.size(), header.kind);
}

// Takes `bytes` by value, so the caller's picture stays unchanged.
std::vector<uint8> Cat(std::vector<uint8> bytes, std::initializer_list<uint8> more) {
    bytes.insert(bytes.end(), more);
    return bytes;
}

// A little-endian TIFF of one strip `length` bytes long at `offset`, padded to `size` bytes.
std::vector<uint8> TIFFWithStrip(uint8 offset, uint8 length, std::size_t size) {
    // The header puts the directory at byte 8, and the directory announces 4 entries.
    std::vector<uint8> bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 4, 0};
    // The second byte of each entry is 1, so the tags are 256 + 0, 1, 17 and 23: 256, 257, 273 and
    // 279. Each entry is 12 bytes: tag, type 4 (32-bit), count 1 and the value. Width and length
    // are both 2.
    for (const uint8 tag : {0, 1, 17, 23})  // width, length, strip offsets, strip byte counts
        bytes.insert(bytes.end(), {tag, 1, 4, 0, 1, 0, 0, 0,
                                   tag == 17   ? offset
                                   : tag == 23 ? length
                                               : uint8{2},
                                   0, 0, 0});
    // A next-directory offset of 0 ends the chain. The bytes so far come to 8 + 2 + 4 * 12 + 4 =
    // 62, so a `size` below 62 would cut into the directory.
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    bytes.resize(size);
    return bytes;
}

// Each kind's structure is walked to its end mark: the whole picture ends whole, and every
// picture cut before its last byte (before its end-of-file mark for a PDF) does not, whatever
// marks its middle holds.
TEST(PictureEndsWhole, AWholePictureEndsWholeAndEveryCutOneDoesNot) {
    const std::vector<uint8> jpeg = JPEGBytes(8, 8);
    // A scan whose data holds a stuffed zero, a restart marker and a fill byte, and an end marker
    // inside a segment (a thumbnail's) before the scan.
    std::vector<uint8> jpegWithScan(jpeg.begin(), jpeg.end() - 2);
    // The 0xFF 0xE1 segment has length 4, which covers the length itself and the 0xFF 0xD9 inside
    // it. A cut right after that pair ends in what looks like an end marker, so only a walk that
    // skips segments by length can tell it is incomplete.
    jpegWithScan.insert(jpegWithScan.end(), {0xFF, 0xE1, 0x00, 0x04, 0xFF, 0xD9, 0xFF, 0xDA, 0x00, 0x02,
                                             0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD3, 0x56, 0xFF, 0xFF, 0xD9});
    // A global colour table, a control extension and an image with its own colour table.
    std::vector<uint8> gif = GIFBytes(2, 2);
    // 0x80 sets the colour table flag with size bits 0, which means 2 colours of 3 bytes. The six
    // bytes 0, 0, 0, 9, 9, 9 inserted below are that table.
    gif[10] = 0x80;
    // Removes the end mark 0x3B so that the new blocks can follow; the inserted bytes bring their
    // own.
    gif.pop_back();
    gif.insert(gif.end(), {0, 0, 0, 9, 9, 9,    0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x2C, 0,    0, 0,
                           0, 2, 0, 2, 0, 0x80, 1,    2,    3, 4, 5, 6, 2, 2, 0x4C, 0x01, 0, 0x3B});
    struct Case {
        const char* name;
        std::vector<uint8> bytes;
        std::size_t endMark;  // bytes from the end that a cut may leave out
    };
    const Case cases[] = {
        {"PNG", PNGBytes(8, 8), 0},
        {"JPEG", jpeg, 0},
        {"JPEG with a scan", jpegWithScan, 0},
        {"GIF", GIFBytes(2, 2), 0},
        {"GIF with an image", gif, 0},
        {"TIFF, little-endian", TIFFBytes(8, 8, false), 0},
        {"TIFF, big-endian", TIFFBytes(8, 8, true), 0},
        {"TIFF with a strip", TIFFWithStrip(60, 10, 70), 0},
        {"PDF", PDFBytes({0, 0, 10, 10}, {0, 0, 10, 10}), 1},
    };
    // The kind comes from the whole picture, so cuts too short to hold a header still go through
    // the walk for the right kind. Adding endMark on the left avoids an unsigned subtraction. For
    // the PDF it leaves out the cut that loses just the last byte.
    for (const Case& c : cases) {
        EXPECT_TRUE(EndsWhole(c.bytes)) << c.name;
        for (std::size_t size = 0; size + c.endMark < c.bytes.size(); ++size)
            EXPECT_FALSE(host::PictureEndsWhole(c.bytes.data(), size, Header(c.bytes).kind))
                << c.name << " cut to " << size;
    }
    // Data a directory points past the bytes; a block that no GIF has; an empty picture.
    EXPECT_FALSE(EndsWhole(TIFFWithStrip(60, 11, 70)));
    // This strip starts outside the 70 bytes. The one before it starts inside but ends at 60 + 11
    // = 71, one byte too far.
    EXPECT_FALSE(EndsWhole(TIFFWithStrip(200, 1, 70)));
    // The bytes still finish with 0x3B, so a check of the last byte alone would accept them. The
    // unknown block 0x99 has to stop the walk first.
    EXPECT_FALSE(EndsWhole(Cat(std::vector<uint8>(gif.begin(), gif.end() - 1), {0x99, 0x3B})));
    EXPECT_FALSE(host::PictureEndsWhole(nullptr, 0, PictureKind::kPNG));
    EXPECT_FALSE(host::PictureEndsWhole(jpeg.data(), jpeg.size(), PictureKind::kUnknown));
}

// Pages count from 1, so in this two-page file both 0 and 3 fail. Bounds are moved to the origin:
// the crop box from (50, 50) to (350, 250) reads as 300 x 200. An unknown crop value such as 99
// gives the crop box.
TEST(ReadPDFPageBounds, ChoosesThePageAndTheBox) {
    const std::vector<uint8> pdf = PDFBytes({0, 0, 600, 800}, {50, 50, 350, 250}, 0, 2);
    struct Case {
        int32 page;
        int32 crop;
        bool read;
        PMRect bounds;
    };
    const Case cases[] = {
        {1, IPDFPlacePrefs::kCropToPDF, true, {0, 0, 300, 200}},
        {2, IPDFPlacePrefs::kCropToMedia, true, {0, 0, 600, 800}},
        {1, IPDFPlacePrefs::kCropToArt, true, {0, 0, 300, 200}},  // no art box: the crop box
        {1, 99, true, {0, 0, 300, 200}},
        {3, IPDFPlacePrefs::kCropToPDF, false, {}},
        {0, IPDFPlacePrefs::kCropToPDF, false, {}},
    };
    for (const Case& c : cases) {
        PMRect bounds;
        EXPECT_EQ(host::ReadPDFPageBounds(pdf.data(), pdf.size(), c.page, c.crop, bounds), c.read) << c.page;
        if (c.read) {
            EXPECT_EQ(bounds, c.bounds) << c.page << " " << c.crop;
        }
    }
    // A page turned by 270 degrees swaps its sides, so 600 x 800 reads as 800 x 600, still
    // starting at the origin.
    const std::vector<uint8> turned = PDFBytes({0, 0, 600, 800}, {0, 0, 600, 800}, 270);
    PMRect bounds;
    ASSERT_TRUE(
        host::ReadPDFPageBounds(turned.data(), turned.size(), 1, IPDFPlacePrefs::kCropToMedia, bounds));
    EXPECT_EQ(bounds, (PMRect{0, 0, 800, 600}));
    // A valid first line with no PDF structure behind it must fail, not yield empty bounds.
    const std::vector<uint8> damaged{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 'x'};
    EXPECT_FALSE(host::ReadPDFPageBounds(damaged.data(), damaged.size(), 1, 0, bounds));
}

// The import command makes an image; the fill command reads a stream into it.
struct PictureCommandFixture : ::testing::Test {
    // Members are initialised in the order declared, so `doc` has to stay ahead of `db` and
    // `frame`, which are built from it.
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    UID frame = doc.AddGraphicFrame({0, 0, 100, 50});

    // Returns the new image's UID from the command's item list, which is read only after success.
    // On failure it returns kInvalidUID, and `status` tells why.
    UID MakeImage(UID parent, ClassID kind = host::kStreamImageItemKind, ErrorCode* status = nullptr) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kImportItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(cmd.get(), UseDefaultIID())->Set(db, kind, 2, parent);
        const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
        if (status)
            *status = result;
        return result == kSuccess ? cmd->GetItemList()[0] : kInvalidUID;
    }
    // The stream reads the caller's bytes and ends with this call, so whatever a test sees in the
    // image afterwards must be held by the image itself.
    ErrorCode Fill(UID image, const std::vector<uint8>& bytes) {
        std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kImportStreamCmdBoss));
        InterfacePtr<IImportStreamCmdData>(cmd.get(), UseDefaultIID())
            ->Set(UIDRef(db, image), stream.get(), 0, 0, 1, -1, 1);
        return CmdUtils::ProcessCommand(cmd.get());
    }
};

TEST_F(PictureCommandFixture, AnImageIsMadeInItsParentAndFilledFromAStream) {
    const UID image = MakeImage(frame);
    ASSERT_NE(image, kInvalidUID);
    EXPECT_EQ(InterfacePtr<IHierarchy>(db, frame, UseDefaultIID())->GetChildUID(0), image);
    ASSERT_EQ(Fill(image, GIFBytes(30, 20)), kSuccess);
    InterfacePtr<IImageContent> content(db, image, UseDefaultIID());
    EXPECT_EQ(content->GetPictureKind(), PictureKind::kGIF);
    EXPECT_EQ(content->GetContentBounds(), (PMRect{0, 0, 30, 20}));
    EXPECT_EQ(InterfacePtr<IGeometry>(db, image, UseDefaultIID())->GetInnerBounds(), (PMRect{0, 0, 30, 20}));
    // The frame's origin is its centre, so its top left corner lies at (-50, -25) for a 100 x 50
    // frame. Filling puts the picture there at its own size, without scaling or centring.
    EXPECT_EQ(InterfacePtr<ITransform>(db, image, UseDefaultIID())->GetInnerToParentMatrix(),
              PMMatrix::Translation(-50, -25));

    // The picture is saved with the document.
    ErrorCode error = kSuccess;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    // The image is looked up by its old UID, so this also needs UIDs to survive saving and
    // reading.
    InterfacePtr<IImageContent> readContent(read.get(), image, UseDefaultIID());
    EXPECT_EQ(readContent->GetPictureKind(), PictureKind::kGIF);
    EXPECT_EQ(readContent->GetContentBounds(), (PMRect{0, 0, 30, 20}));
}

// The global error code is set back to kSuccess after each expected failure, so that the next step
// does not start with the previous error.
TEST_F(PictureCommandFixture, CommandsRefuseWhatTheyCannotDo) {
    ErrorCode status = kSuccess;
    EXPECT_EQ(MakeImage(frame, ClassID{1234}, &status), kInvalidUID);
    EXPECT_EQ(status, kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(MakeImage(9999, host::kStreamImageItemKind, &status), kInvalidUID);
    EXPECT_EQ(status, kFailure);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    const UID image = MakeImage(frame);
    EXPECT_EQ(Fill(image, {'x', 'y'}), kUnknownFileKindError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(InterfacePtr<IImageContent>(db, image, UseDefaultIID())->GetPictureKind(),
              PictureKind::kUnknown);
    EXPECT_EQ(Fill(frame, PNGBytes(1, 1)), kFailure);  // a frame is no image
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    const std::vector<uint8> png = PNGBytes(4, 4);
    // Four bytes short, the PNG still has a readable header, so it fails as cut short and not as
    // an unknown kind. The image must stay without a picture, which the check below confirms.
    EXPECT_EQ(Fill(image, std::vector<uint8>(png.begin(), png.end() - 4)), kPictureCutShortError);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(InterfacePtr<IImageContent>(db, image, UseDefaultIID())->GetPictureKind(),
              PictureKind::kUnknown);
}

// The smaller of the two ratios wins: 100 / 20 = 5 and 50 / 40 = 1.25. The picture becomes 25 x
// 50, and half of that gives the offsets -12.5 and -25.
TEST_F(PictureCommandFixture, ContentIsFittedProportionallyAndCentred) {
    const UID image = MakeImage(frame);
    ASSERT_EQ(Fill(image, PNGBytes(20, 40)), kSuccess);
    InterfacePtr<ICommand> fit(CmdUtils::CreateCommand(host::kFitContentPropCmdBoss));
    fit->SetItemList(UIDList(db, image));
    ASSERT_EQ(CmdUtils::ProcessCommand(fit.get()), kSuccess);
    // 20 x 40 into 100 x 50: scaled by 1.25 and centred on the frame's centre (its origin).
    EXPECT_EQ(InterfacePtr<ITransform>(db, image, UseDefaultIID())->GetInnerToParentMatrix(),
              PMMatrix(1.25, 0, 0, 1.25, -12.5, -25));

    const UID empty = MakeImage(frame);  // no picture yet: nothing to fit
    fit.reset(CmdUtils::CreateCommand(host::kFitContentPropCmdBoss));
    fit->SetItemList(UIDList(db, empty));
    EXPECT_EQ(CmdUtils::ProcessCommand(fit.get()), kFailure);

    // The image's frame holds no fitting options: they read as 0, and applying them does nothing.
    InterfacePtr<IFrameFittingUtils> fitting = UtilsBoss::QueryUtils<IFrameFittingUtils>();
    // Starts at -1 so that reading 0 proves the call wrote it. The outputs passed as null are ones
    // this test does not ask for.
    int32 kind = -1;
    EXPECT_EQ(fitting->ApplyFittingOptions(UIDList(db, image), 0), 0);
    EXPECT_TRUE(fitting->GetFittingOptions(UIDList(db, image), nullptr, nullptr, &kind, nullptr, 0));
    EXPECT_EQ(kind, 0);
}

TEST(PointerStream, ReadsTheCallersBytes) {
    const uint8 bytes[] = {1, 2, 3};
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(bytes, sizeof bytes);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(stream->IsReading());
    std::vector<uint8> read;
    host::ReadStreamToEnd(stream.get(), read);
    EXPECT_EQ(read, (std::vector<uint8>{1, 2, 3}));
    // Seeking from the end of the data back to offset 1 must make the stream readable again,
    // giving the last two bytes.
    stream->Seek(1, kSeekFromStart);
    read.clear();
    host::ReadStreamToEnd(stream.get(), read);
    EXPECT_EQ(read, (std::vector<uint8>{2, 3}));
    EXPECT_EQ(StreamUtil::CreatePointerStreamRead(nullptr, 3), nullptr);
}

}  // namespace

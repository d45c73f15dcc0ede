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

PictureHeader Header(const std::vector<uint8>& bytes, bool* read = nullptr) {
    PictureHeader header;
    const bool ok = host::ReadPictureHeader(bytes.data(), bytes.size(), header);
    if (read)
        *read = ok;
    return header;
}

TEST(ReadPictureHeader, ReadsEachKindsSizeFromItsHeader) {
    struct Case {
        const char* name;
        std::vector<uint8> bytes;
        PictureKind kind;
        int32 width;
        int32 height;
    };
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
    padded.insert(padded.begin() + 20, {0xFF, 0xFF, 0xFE, 0x00, 0x04, 'h', 'i'});
    EXPECT_EQ(Header(padded).width, 5);
}

TEST(ReadPictureHeader, RefusesUnknownCutAndEmptyPictures) {
    const std::vector<uint8> png = PNGBytes(8, 8);
    const std::vector<uint8> jpeg = JPEGBytes(8, 8);
    std::vector<uint8> jpegWithoutFrame(jpeg.begin(), jpeg.begin() + 20);
    jpegWithoutFrame.insert(jpegWithoutFrame.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
    std::vector<uint8> tiffPastEnd = TIFFBytes(8, 8, false);
    tiffPastEnd[4] = 0xF0;  // the directory lies beyond the bytes
    std::vector<uint8> tiffManyEntries = TIFFBytes(8, 8, false);
    tiffManyEntries[8] = 0xFF;  // more entries than the bytes hold
    std::vector<uint8> jpegLongSegment = jpeg;
    jpegLongSegment[4] = 0xFF;  // a segment longer than the bytes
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
    PictureHeader header;
    EXPECT_FALSE(host::ReadPictureHeader(nullptr, 4, header));
}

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
    const std::vector<uint8> turned = PDFBytes({0, 0, 600, 800}, {0, 0, 600, 800}, 270);
    PMRect bounds;
    ASSERT_TRUE(
        host::ReadPDFPageBounds(turned.data(), turned.size(), 1, IPDFPlacePrefs::kCropToMedia, bounds));
    EXPECT_EQ(bounds, (PMRect{0, 0, 800, 600}));
    const std::vector<uint8> damaged{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n', 'x'};
    EXPECT_FALSE(host::ReadPDFPageBounds(damaged.data(), damaged.size(), 1, 0, bounds));
}

// The import command makes an image; the fill command reads a stream into it.
struct PictureCommandFixture : ::testing::Test {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    UID frame = doc.AddGraphicFrame({0, 0, 100, 50});

    UID MakeImage(UID parent, ClassID kind = host::kStreamImageItemKind, ErrorCode* status = nullptr) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(host::kImportItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(cmd.get(), UseDefaultIID())->Set(db, kind, 2, parent);
        const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
        if (status)
            *status = result;
        return result == kSuccess ? cmd->GetItemList()[0] : kInvalidUID;
    }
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
    EXPECT_EQ(InterfacePtr<ITransform>(db, image, UseDefaultIID())->GetInnerToParentMatrix(),
              PMMatrix::Translation(-50, -25));

    // The picture is saved with the document.
    ErrorCode error = kSuccess;
    const std::vector<uint8> bytes = host::WriteDocumentBytes(db);
    std::unique_ptr<IDataBase> read = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(read) << error;
    InterfacePtr<IImageContent> readContent(read.get(), image, UseDefaultIID());
    EXPECT_EQ(readContent->GetPictureKind(), PictureKind::kGIF);
    EXPECT_EQ(readContent->GetContentBounds(), (PMRect{0, 0, 30, 20}));
}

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
}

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
    stream->Seek(1, kSeekFromStart);
    read.clear();
    host::ReadStreamToEnd(stream.get(), read);
    EXPECT_EQ(read, (std::vector<uint8>{2, 3}));
    EXPECT_EQ(StreamUtil::CreatePointerStreamRead(nullptr, 3), nullptr);
}

}  // namespace

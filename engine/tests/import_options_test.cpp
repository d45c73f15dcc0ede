/*
 * Checks how an ImportOptions record is given its defaults, written to a stream and read back.
 * Both Write and Read go through ReadWriteImportOptions, and the stream they hand it decides the
 * direction. StoredBytes builds the stored form by hand, so the byte layout is checked apart from
 * the code that produces it. Read fills its record with 0xEE beforehand, which makes a field that
 * the reading skips stand out. The later tests cover version handling, folder lengths, values that
 * change on a round trip, and data that ends too early.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/import_options.h"
#include "foundation/memory_xfer_bytes.h"
#include "import_options_stream/import_options_stream.h"

namespace {

// Little-endian bytes of a stored record, built field by field.
class StoredBytes {
public:
    // The cast to uint16 keeps the bit pattern of a negative value: -1 becomes 0xFFFF and is
    // stored as FF FF.
    StoredBytes& Int16(int16 value) {
        Put(static_cast<uint16>(value), 2);
        return *this;
    }
    StoredBytes& Int32(int32 value) {
        Put(static_cast<uint32>(value), 4);
        return *this;
    }
    // Stores the bare units with neither a length nor a terminator, so a caller that needs the
    // length puts it in front with Int16.
    StoredBytes& Units(std::u16string_view units) {
        for (char16_t unit : units)
            Int16(static_cast<int16>(unit));
        return *this;
    }
    const std::vector<uint8>& Bytes() const { return fBytes; }

private:
    // Emits the low byte first: 0x0207 with size 2 gives 07 02.
    void Put(uint32 value, int size) {
        for (int i = 0; i < size; ++i)
            fBytes.push_back(static_cast<uint8>(value >> (8 * i)));
    }
    std::vector<uint8> fBytes;
};

// Items 2 to 23 with values unlike the defaults.
StoredBytes& PutCommonFields(StoredBytes& bytes) {
    // The caller must already have stored the first word, since these fields follow it directly.
    // The order here is the stored order, and ExpectCommonFields holds the same values, so the two
    // must be changed together.
    return bytes
        .Int16(2)     // view mode
        .Int32(25)    // view frequency
        .Int32(3)     // first record
        .Int32(9)     // last record
        .Int32(4096)  // spare count
        .Int16(1)     // auto start
        .Int16(1)     // ignore missing pictures
        .Int16(0)     // default is styled
        .Int16(1)     // skip header update
        .Int16(0)     // skip overset report
        .Int16(1)     // format flag
        .Int16(1)     // doubled-quote setting
        .Int32(9)     // field separator
        .Int32(30)    // sub-field separator
        .Int32(10)    // record separator
        .Int32(-1)    // quote
        .Int32(0)     // CR replacement
        .Int32(11)    // VT replacement
        .Int16(2)     // character set
        .Int16(1)     // default is XPress-tagged
        .Int32(32)    // LF replacement
        .Int16(1);    // skip import summary
}

void ExpectCommonFields(const ImportOptions& options) {
    EXPECT_EQ(options.viewMode, 2);
    EXPECT_EQ(options.viewFrequency, 25);
    EXPECT_EQ(options.firstRecord, 3);
    EXPECT_EQ(options.lastRecord, 9);
    EXPECT_EQ(options.spareCount, 4096);
    EXPECT_EQ(options.autoStart, 1);
    EXPECT_EQ(options.ignoreMissingPictures, 1);
    EXPECT_EQ(options.defaultIsStyled, 0);
    EXPECT_EQ(options.skipHeaderUpdate, 1);
    EXPECT_EQ(options.skipOversetReport, 0);
    // The two stored 16-bit settings, both 1, come back as the two halves of one 32-bit value,
    // hence 0x10001.
    EXPECT_EQ(options.delimited.flags, 0x10001);
    EXPECT_EQ(options.delimited.fieldSeparator, 9);
    EXPECT_EQ(options.delimited.subfieldSeparator, 30);
    EXPECT_EQ(options.delimited.recordSeparator, 10);
    EXPECT_EQ(options.delimited.quote, -1);
    EXPECT_EQ(options.delimited.crReplacement, 0);
    EXPECT_EQ(options.delimited.vtReplacement, 11);
    EXPECT_EQ(options.delimited.characterSet, 2);
    EXPECT_EQ(options.defaultIsXPressTagged, 1);
    EXPECT_EQ(options.delimited.lfReplacement, 32);
    EXPECT_EQ(options.skipImportSummary, 1);
}

// Cuts the fixed array at the length DownloadsFolderLength finds, so zero units after the name do
// not take part in comparisons.
std::u16string Folder(const ImportOptions& options) {
    return std::u16string(options.downloadsFolder, static_cast<std::size_t>(DownloadsFolderLength(options)));
}

// Reads the bytes into a record that starts out filled with 0xEE, so that every field the
// reading leaves alone shows.
ImportOptions Read(const std::vector<uint8>& bytes, StreamState* state = nullptr) {
    // The stream reads straight from the caller's bytes, which must live until this returns. In
    // Read(Write(options)) the temporary vector does, as it lasts to the end of the full
    // expression.
    ImportOptions options;
    std::memset(static_cast<void*>(&options), 0xEE, sizeof options);
    auto stream = StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size());
    ReadWriteImportOptions(&options, stream.get());
    if (state)
        *state = stream->GetStreamState();
    return options;
}

// Takes the record by value because ReadWriteImportOptions wants a non-const pointer even when it
// writes. A sink without a block gives an empty vector.
std::vector<uint8> Write(ImportOptions options) {
    ZqMemoryXferBytes sink;
    auto stream = StreamUtil::CreateMemoryStreamWrite(&sink);
    ReadWriteImportOptions(&options, stream.get());
    stream->Close();
    const ZqMemoryBlock* block = sink.GetBlock();
    return block ? std::vector<uint8>(block->Bytes(), block->Bytes() + block->length) : std::vector<uint8>{};
}

TEST(ImportOptions, DefaultsFillEveryFieldAndZeroThePadding) {
    ImportOptions options;
    // The fill shows up in the memcmp below if the defaults miss a field, a folder unit behind the
    // name or a padding byte.
    std::memset(static_cast<void*>(&options), 0xEE, sizeof options);
    SetImportOptionsDefaults(&options);
    // Fields not set below are expected to be 0, lastRecord among them.
    ImportOptions expected{};
    expected.delimited = ZqDelimitedTextOptions{};
    expected.picturePosition = 1;
    expected.viewMode = 1;
    expected.viewFrequency = 10;
    expected.firstRecord = 1;
    expected.spareCount = 2048;
    expected.linkDownloads = 1;
    expected.downloadsLimit = 32767;
    // Copies the 9 letters without a terminator; the units after them are already zero from the
    // initialisation above.
    std::memcpy(expected.downloadsFolder, u"Downloads", 9 * sizeof(char16_t));
    expected.workbookFirstRecord = 1;
    EXPECT_EQ(std::memcmp(&options, &expected, sizeof options), 0);
    EXPECT_EQ(options.delimited.fieldSeparator, ',');
    EXPECT_EQ(options.delimited.quote, '"');
}

TEST(ImportOptions, WritesVersionTwoFieldByField) {
    ImportOptions options;
    SetImportOptionsDefaults(&options);
    options.picturePosition = 7;
    // Both halves are 1, and each is stored as its own 16-bit word: the last two values of the
    // second expected row.
    options.delimited.flags = 0x10001;
    options.ignoreMissingPictures = 5;  // stored as a boolean
    SetDownloadsFolder(options, u"Pics", 4);
    options.workbookFlag = 1;
    options.workbookFirstRecord = 2;
    options.workbookLastRecord = 8;
    StoredBytes expected;
    // 0x207 is version 2 in the high byte and picture position 7 in the low byte.
    expected.Int16(0x207).Int16(1).Int32(10).Int32(1).Int32(0).Int32(2048);
    expected.Int16(0).Int16(1).Int16(0).Int16(0).Int16(0).Int16(1).Int16(1);
    expected.Int32(',').Int32(29).Int32(13).Int32('"').Int32(13).Int32(10).Int16(0).Int16(0).Int32(-1).Int16(
        0);
    // The folder is stored as its length, 4, and then exactly 4 units, not as the whole fixed
    // array.
    expected.Int16(1).Int16(32767).Int16(4).Units(u"Pics");
    expected.Int16(1).Int16(0).Int32(2).Int32(8);
    EXPECT_EQ(Write(options), expected.Bytes());
}

// The first word holds the version above the picture position's low byte; positions that do not
// fit a byte keep their low byte and never change the version written.
TEST(ImportOptions, FirstWordCarriesVersionAndPosition) {
    struct Case {
        int16 position;
        int16 written;
    };
    // Worked cases: -1 is 0xFFFF, whose low byte gives 0x2FF. 0x300 has the low byte 0 and gives
    // 0x200, so its 3 does not leak into the version. -32768 is 0x8000 and gives 0x200 as well.
    const Case cases[] = {{0, 0x200}, {1, 0x201}, {255, 0x2FF}, {-1, 0x2FF}, {0x300, 0x200}, {-32768, 0x200}};
    for (const Case& c : cases) {
        ImportOptions options;
        SetImportOptionsDefaults(&options);
        options.picturePosition = c.position;
        const std::vector<uint8> bytes = Write(options);
        EXPECT_EQ(static_cast<int16>(bytes[0] | bytes[1] << 8), c.written) << c.position;
        EXPECT_EQ(options.picturePosition, c.position);  // writing changes nothing
        const ImportOptions back = Read(bytes);
        // The position comes back as a value from 0 to 255, so -1 returns as 255.
        EXPECT_EQ(back.picturePosition, c.written & 0xFF) << c.position;
        EXPECT_EQ(back.workbookLastRecord, 0) << c.position;
        EXPECT_EQ(Folder(back), u"Downloads") << c.position;
    }
}

// Which fields each version carries: older ones give the newer fields their defaults. A word
// with the high bit set counts as version 0; versions above 2 read as 2.
TEST(ImportOptions, ReadsEachVersionsFields) {
    struct Case {
        uint16 first;
        bool downloads;
        bool workbook;
    };
    // 0x00FF and 0x01FF have the largest low byte and must still count as versions 0 and 1. 0x0305
    // is version 3, read as 2. 0x8205 and 0xFF05 have the high bit set and so get no fields beyond
    // the common ones.
    const Case cases[] = {{0x0005, false, false}, {0x00FF, false, false}, {0x0105, true, false},
                          {0x01FF, true, false},  {0x0205, true, true},   {0x0305, true, true},
                          {0x8205, false, false}, {0xFF05, false, false}};
    for (const Case& c : cases) {
        StoredBytes stored;
        PutCommonFields(stored.Int16(static_cast<int16>(c.first)));
        // Just the fields that the version carries are stored. A reader that tried to take more
        // would run out of bytes, and the state check below would fail.
        if (c.downloads)
            stored.Int16(0).Int16(2).Int16(3).Units(u"Out");
        if (c.workbook)
            stored.Int16(1).Int16(1).Int32(4).Int32(6);
        StreamState state;
        const ImportOptions options = Read(stored.Bytes(), &state);
        SCOPED_TRACE(c.first);
        EXPECT_EQ(state, kStreamStateGood);
        EXPECT_EQ(options.picturePosition, c.first & 0xFF);
        ExpectCommonFields(options);
        EXPECT_EQ(options.linkDownloads, c.downloads ? 0 : 1);
        EXPECT_EQ(options.downloadsLimit, c.downloads ? 2 : 32767);
        EXPECT_EQ(Folder(options), c.downloads ? u"Out" : u"Downloads");
        EXPECT_EQ(options.workbookFlag, c.workbook ? 1 : 0);
        EXPECT_EQ(options.keepCellFormatting, c.workbook ? 1 : 0);
        EXPECT_EQ(options.workbookFirstRecord, c.workbook ? 4 : 1);
        EXPECT_EQ(options.workbookLastRecord, c.workbook ? 6 : 0);
        EXPECT_EQ(options.reserved, 0);
        // Units behind the name must be 0 and not the 0xEE fill: for "Out" these are the units
        // from index 3 on.
        for (int32 i = DownloadsFolderLength(options); i < kDownloadsFolderCapacity; ++i)
            EXPECT_EQ(options.downloadsFolder[i], 0) << i;
    }
}

// A stored folder length below 0 reads no units, one above 63 the first 63.
TEST(ImportOptions, ReadsStoredFolderLengths) {
    const std::u16string seventy(70, u'f');
    struct Case {
        int16 length;
        std::size_t unitsStored;
        std::size_t unitsRead;
    };
    // In the 70 case just 63 units follow the length, so a reader that went for all 70 would hit
    // the end of the data and lose the good state.
    const Case cases[] = {{0, 0, 0}, {63, 63, 63}, {70, 63, 63}, {-1, 0, 0}};
    for (const Case& c : cases) {
        StoredBytes stored;
        // Version 1 with position 0: the record ends with the folder, and the workbook fields must
        // take their defaults.
        PutCommonFields(stored.Int16(0x100));
        stored.Int16(1).Int16(5).Int16(c.length).Units(std::u16string_view(seventy).substr(0, c.unitsStored));
        StreamState state;
        const ImportOptions options = Read(stored.Bytes(), &state);
        EXPECT_EQ(state, kStreamStateGood) << c.length;
        EXPECT_EQ(Folder(options), seventy.substr(0, c.unitsRead)) << c.length;
        EXPECT_EQ(options.downloadsFolder[kDownloadsFolderCapacity - 1], 0) << c.length;
        EXPECT_EQ(options.workbookFirstRecord, 1) << c.length;
    }
}

TEST(ImportOptions, RoundTripKeepsTheRecordButForBooleansAndLongFolders) {
    ImportOptions options;
    SetImportOptionsDefaults(&options);
    // The flag halves are 3 and 2. Each is stored as a boolean, so 0x30002 returns as 0x10001.
    options.delimited = {0x30002, 9, 30, 10, -1, 0, 32, 11, 1};
    options.picturePosition = 0x1234;
    options.viewMode = 2;
    options.viewFrequency = -5;
    options.firstRecord = 3;
    options.lastRecord = 9;
    options.spareCount = 7;
    options.autoStart = 2;
    options.ignoreMissingPictures = -1;
    options.defaultIsStyled = 1;
    options.skipHeaderUpdate = 3;
    options.skipOversetReport = 1;
    options.skipImportSummary = 1;
    options.defaultIsXPressTagged = 4;
    options.linkDownloads = 0;
    options.downloadsLimit = -2;
    for (UTF16TextChar& unit : options.downloadsFolder)
        unit = u'\u00E9';  // no terminator at all
    options.workbookFlag = 9;
    options.keepCellFormatting = 1;
    options.workbookFirstRecord = 4;
    options.workbookLastRecord = 6;

    ImportOptions expected = options;
    expected.delimited.flags = 0x10001;
    expected.picturePosition = 0x34;
    // These hold 2, -1, 3, 4 and 9 and come back as 1. The other flags are already 0 or 1 and
    // return unchanged.
    for (int16* flag : {&expected.autoStart, &expected.ignoreMissingPictures, &expected.skipHeaderUpdate,
                        &expected.defaultIsXPressTagged, &expected.workbookFlag})
        *flag = 1;
    // With no terminator to be found, the first 63 units are stored, and the reading leaves the
    // last one 0.
    expected.downloadsFolder[kDownloadsFolderCapacity - 1] = 0;

    const ImportOptions back = Read(Write(options));
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
    EXPECT_EQ(Folder(back), std::u16string(63, u'\u00E9'));
}

// A record cut short leaves the stream at its end, which the owner reports as damage.
TEST(ImportOptions, ShortDataEndsTheStream) {
    ImportOptions options;
    SetImportOptionsDefaults(&options);
    std::vector<uint8> bytes = Write(options);
    // The cut takes one of the four bytes of workbookLastRecord, the last field of version 2, so
    // the data ends in the middle of a field.
    bytes.resize(bytes.size() - 1);
    StreamState state;
    Read(bytes, &state);
    EXPECT_EQ(state, kStreamStateEOF);
}

}  // namespace

#include "import_options_stream/import_options_stream.h"

#include <algorithm>

#include "host/stream_xfer.h"

namespace {

// A 16-bit field transferred as a boolean: written as 0 or 1, read as 0 or 1.
void XferFlag(IPMStream* stream, int16& field) {
    bool16 value = field != 0 ? kTrue : kFalse;
    XferBool16(stream, value);
    field = value;
}

// One half of a 32-bit word transferred as a boolean.
void XferFlagHalf(IPMStream* stream, int32& word, int shift) {
    int16 half = static_cast<int16>(static_cast<uint32>(word) >> shift & 0xFFFF);
    XferFlag(stream, half);
    if (stream->IsReading())
        word = static_cast<int32>((static_cast<uint32>(word) & ~(0xFFFFu << shift)) |
                                  static_cast<uint32>(static_cast<uint16>(half)) << shift);
}

void XferDownloads(ImportOptions* options, IPMStream* stream) {
    XferFlag(stream, options->linkDownloads);
    XferInt16(stream, options->downloadsLimit);
    int16 length = static_cast<int16>(DownloadsFolderLength(*options));
    XferInt16(stream, length);
    // A length below 0 reads as an empty folder, one above 63 as its first 63 units.
    const int32 count = std::clamp<int32>(length, 0, kDownloadsFolderCapacity - 1);
    UTF16TextChar units[kDownloadsFolderCapacity] = {};
    std::copy_n(options->downloadsFolder, count, units);
    for (int32 i = 0; i < count; ++i) {
        int16 unit = static_cast<int16>(units[i]);
        XferInt16(stream, unit);
        units[i] = static_cast<UTF16TextChar>(unit);
    }
    if (stream->IsReading())
        SetDownloadsFolder(*options, units, count);
}

}  // namespace

void ReadWriteImportOptions(ImportOptions* options, IPMStream* stream) {
    const bool reading = stream->IsReading() != kFalse;
    // The version goes above the position's low byte alone, so that no position, however
    // large or negative, can write a bogus version.
    int16 first = static_cast<int16>(kImportOptionsStoredVersion << 8 | (options->picturePosition & 0xFF));
    XferInt16(stream, first);
    // Only the low byte is stored; a write leaves the record as it was.
    if (reading)
        options->picturePosition = static_cast<int16>(first & 0xFF);
    // A negative word (high bit set) counts as version 0.
    const int32 version = first < 0 ? 0 : first >> 8;

    ZqDelimitedTextOptions& delimited = options->delimited;
    XferInt16(stream, options->viewMode);
    XferInt32(stream, options->viewFrequency);
    XferInt32(stream, options->firstRecord);
    XferInt32(stream, options->lastRecord);
    XferInt32(stream, options->spareCount);
    XferFlag(stream, options->autoStart);
    XferFlag(stream, options->ignoreMissingPictures);
    XferFlag(stream, options->defaultIsStyled);
    XferFlag(stream, options->skipHeaderUpdate);
    XferFlag(stream, options->skipOversetReport);
    XferFlagHalf(stream, delimited.flags, 0);
    XferFlagHalf(stream, delimited.flags, 16);
    XferInt32(stream, delimited.fieldSeparator);
    XferInt32(stream, delimited.subfieldSeparator);
    XferInt32(stream, delimited.recordSeparator);
    XferInt32(stream, delimited.quote);
    XferInt32(stream, delimited.crReplacement);
    XferInt32(stream, delimited.vtReplacement);
    int16 characterSet = static_cast<int16>(delimited.characterSet & 0xFFFF);
    XferInt16(stream, characterSet);
    if (reading)
        delimited.characterSet = static_cast<uint16>(characterSet);
    XferFlag(stream, options->defaultIsXPressTagged);
    XferInt32(stream, delimited.lfReplacement);
    XferFlag(stream, options->skipImportSummary);

    if (version >= 1) {
        XferDownloads(options, stream);
    } else {
        options->linkDownloads = 1;
        options->downloadsLimit = 0x7FFF;
        SetDownloadsFolder(*options, kDefaultDownloadsFolder, std::size(kDefaultDownloadsFolder) - 1);
    }

    if (version >= 2) {
        XferFlag(stream, options->workbookFlag);
        XferFlag(stream, options->keepCellFormatting);
        XferInt32(stream, options->workbookFirstRecord);
        XferInt32(stream, options->workbookLastRecord);
    } else {
        options->workbookFlag = 0;
        options->keepCellFormatting = 0;
        options->workbookFirstRecord = 1;
        options->workbookLastRecord = 0;
    }
    if (reading)
        options->reserved = 0;
}

// Splits arbitrary text into delimited records. The first eight bytes choose the options
// (separators, quote, replacements, header and quote-escape flags), the encoding and whether
// the record is fixed or growable; the rest is the data. The fields are read twice, from blocks
// of buffered bytes and a character at a time, and must be the same.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/delimited_record.h"
#include "foundation/memory_stream_agent.h"

namespace {

// Small codes map onto the usual separators so that records and fields really occur.
int32 SeparatorOf(uint8_t byte) {
    static constexpr int32 kCommon[] = {',', '\t', ';', '\r', '\n', '"', '\'', 29, -1, 0x200B};
    return byte < 200 ? kCommon[byte % 10] : byte;
}

// Every record's status and fields, read from blocks of bytes or a character at a time.
std::vector<U16String> ReadAll(const uint8_t* bytes, size_t length, ZqTextEncoding encoding,
                               int32 lineEndMode, const ZqDelimitedTextOptions& options, uint32 fixedCount,
                               bool blocks) {
    ZqMemoryStreamAgent agent(bytes, bytes + length, encoding);
    ZqDelimitedTextStream stream(std::make_unique<ZqTextStream>(&agent, encoding, lineEndMode), options);
    stream.SetReadsInBlocks(blocks);
    ZqDelimitedRecord record(fixedCount);
    std::vector<U16String> read;
    for (size_t reads = 0;; ++reads) {
        if (reads > length + 2)
            __builtin_trap();  // every record takes at least one character
        const DelimitedReadStatus status = record.Read(stream).GetStatus();
        if (fixedCount > 0 && record.GetFieldCount() != fixedCount)
            __builtin_trap();
        read.emplace_back(1, static_cast<UTF16TextChar>(status));
        for (uint32 i = 0; i < record.GetFieldCount(); ++i)
            read.push_back(record.GetField(i));
        if (status != kDelimitedRecordRead && status != kDelimitedTooManyFields)
            break;
    }
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8)
        return 0;
    ZqDelimitedTextOptions options;
    options.fieldSeparator = SeparatorOf(data[0]);
    options.subfieldSeparator = SeparatorOf(data[1]);
    options.recordSeparator = SeparatorOf(data[2]);
    options.quote = SeparatorOf(data[3]);
    options.crReplacement = static_cast<int8_t>(data[4]);
    options.lfReplacement = static_cast<int8_t>(data[5]);
    options.flags = (data[6] & 0x01) | ((data[6] & 0x02) << 15);
    const ZqTextEncoding encoding = data[6] >> 4 & 0x07;
    const uint32 fixedCount = data[7] & 0x07;

    const uint8_t* bytes = data + 8;
    const size_t length = size - 8;
    const int32 lineEndMode = (data[6] & 0x04) ? 0 : 1;
    if (ReadAll(bytes, length, encoding, lineEndMode, options, fixedCount, true) !=
        ReadAll(bytes, length, encoding, lineEndMode, options, fixedCount, false))
        __builtin_trap();
    return 0;
}

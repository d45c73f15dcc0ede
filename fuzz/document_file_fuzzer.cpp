// The document file reader on any bytes: an error or a database, never a crash or a hang. Each
// input is read as it is, and again with a checksum that matches it, so the fuzzer reaches the
// checks after the checksum too. A database that comes back is written again, which walks
// everything it holds.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "host/document_file.h"

namespace {

void ReadAndWriteBack(const uint8_t* data, size_t size) {
    ErrorCode error = kSuccess;
    std::unique_ptr<IDataBase> db = host::ReadDocumentBytes(data, size, &error);
    if (db)
        host::WriteDocumentBytes(db.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAndWriteBack(data, size);
    if (size < 4)
        return 0;
    std::vector<uint8_t> sealed(data, data + size);
    const auto crc =
        static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), sealed.data(), static_cast<uInt>(size - 4)));
    for (int i = 0; i < 4; ++i)
        sealed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    ReadAndWriteBack(sealed.data(), sealed.size());
    return 0;
}

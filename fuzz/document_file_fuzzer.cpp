// The document file reader on any bytes: an error or a database, never a crash or a hang. Each
// input is read as it is, and again with a checksum that matches it, so the fuzzer reaches the
// checks after the checksum too. A database that comes back is written again, which walks
// everything it holds.

#include <cstddef>
#include <cstdint>

#include "host/document_file.h"
#include "sealed_document.h"

namespace {

void ReadAndWriteBack(const uint8_t* data, size_t size) {
    ErrorCode error = kSuccess;
    std::unique_ptr<IDataBase> db = host::ReadDocumentBytes(data, size, &error);
    if (db)
        host::WriteDocumentBytes(db.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TryAsItIsAndSealed(data, size, ReadAndWriteBack);
    return 0;
}

#pragma once
// Data handed to an import from memory: the bytes in a transfer buffer and a host read stream
// over them, which live exactly as long as this object.

#include <memory>
#include <span>

#include "foundation/memory_xfer_bytes.h"
#include "host/pm_stream.h"

class ImportDataStream {
public:
    // A copy of the bytes, read from their start.
    explicit ImportDataStream(std::span<const uint8> bytes);
    ImportDataStream(const ImportDataStream&) = delete;
    ImportDataStream& operator=(const ImportDataStream&) = delete;

    IPMStream* Stream() const { return fStream.get(); }
    uint64 Length() const { return fBytes.GetLength(); }

private:
    ZqMemoryXferBytes fBytes;
    std::unique_ptr<IPMStream> fStream;
};

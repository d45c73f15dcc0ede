#pragma once
// A transfer buffer over bytes in memory: read from given bytes, or written into a vector.

#include <vector>

#include "host/pm_stream.h"

namespace host {

class ByteBuffer final : public IXferBytes {
public:
    // Reads `size` bytes that the caller keeps alive.
    ByteBuffer(const uint8* bytes, std::size_t size) : fRead(bytes), fSize(size) {}
    // Writes into `out` (appended at the position).
    explicit ByteBuffer(std::vector<uint8>& out) : fWrite(&out), fSize(out.size()) {}

    uint32 Read(void* buffer, uint32 count) override;
    uint32 Write(const void* buffer, uint32 count) override;
    uint64 Seek(int64 offset, SeekFromWhere from) override;
    void Flush() override {}
    StreamState GetStreamState() override { return fState; }
    void SetEndOfStream() override;

private:
    const uint8* fRead = nullptr;
    std::vector<uint8>* fWrite = nullptr;
    std::size_t fSize;
    std::size_t fPosition = 0;
    StreamState fState = kStreamStateGood;
};

}  // namespace host

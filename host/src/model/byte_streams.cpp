// Read streams over bytes in memory: bytes the caller keeps, or a plug-in resource's copy.

#include <vector>

#include "byte_buffer.h"
#include "host/pm_stream.h"

namespace {

// A read stream that owns its transfer buffer (and, for a resource, the bytes under it).
class ByteStream final : public IPMStream {
public:
    ByteStream(const uint8* bytes, std::size_t size) : fBuffer(bytes, size) {}
    // The buffer is built from the member and not from the parameter, which the move has emptied.
    explicit ByteStream(std::vector<uint8> copy)
        : fCopy(std::move(copy)), fBuffer(fCopy.data(), fCopy.size()) {}

    bool16 IsReading() const override { return kTrue; }
    bool16 IsWriting() const override { return kFalse; }
    StreamState GetStreamState() const override { return fStream->GetStreamState(); }
    void SetStreamState(StreamState state) override { fStream->SetStreamState(state); }
    uint64 Seek(int64 offset, SeekFromWhere from) override { return fStream->Seek(offset, from); }
    int32 XferByte(uint8* bytes, int32 count) override { return fStream->XferByte(bytes, count); }
    void Flush() override { fStream->Flush(); }
    void Close() override { fStream->Close(); }
    // The bytes come from memory, so there is no file to describe.
    const IFileStreamData* QueryFileStreamData() const override { return nullptr; }

private:
    // Members are built in the order declared: the copy, the buffer that points into it, then the
    // stream over the buffer. Reordering them would hand a later member something not yet built.
    std::vector<uint8> fCopy;
    host::ByteBuffer fBuffer;
    std::unique_ptr<IPMStream> fStream = StreamUtil::CreateMemoryStreamRead(&fBuffer);
};

}  // namespace

namespace StreamUtil {

// Bytes are not copied, so the caller must keep them alive as long as the stream. A null pointer
// gives no stream, while a size of zero with a valid pointer gives one that is at its end.
std::unique_ptr<IPMStream> CreatePointerStreamRead(const void* bytes, std::size_t size) {
    if (!bytes)
        return nullptr;
    return std::make_unique<ByteStream>(static_cast<const uint8*>(bytes), size);
}

// The first resource with the ID wins. Its bytes are copied into the stream, which then doesn't
// depend on the resource's storage; without a match the result is null.
std::unique_ptr<IPMStream> CreateResourceStreamRead(PluginID plugin, ResType type, int16 id) {
    for (const CompiledResource& resource : host::FindPlugInResources(plugin, type)) {
        if (resource.id == id)
            return std::make_unique<ByteStream>(
                std::vector<uint8>(resource.bytes, resource.bytes + resource.size));
    }
    return nullptr;
}

}  // namespace StreamUtil

namespace host {

// Appends to what the vector already holds, from the stream's current position. A null stream or
// one that isn't reading leaves the vector as it was.
void ReadStreamToEnd(IPMStream* stream, std::vector<uint8>& bytes) {
    if (!stream || !stream->IsReading())
        return;
    uint8 piece[4096];
    for (;;) {
        const int32 count = stream->XferByte(piece, sizeof piece);
        if (count <= 0)
            return;
        bytes.insert(bytes.end(), piece, piece + count);
        // A short piece means the end: 5000 bytes come as 4096 and 904. Exactly 4096 bytes take
        // one more call, which returns nothing and ends the loop.
        if (count < static_cast<int32>(sizeof piece))
            return;
    }
}

}  // namespace host

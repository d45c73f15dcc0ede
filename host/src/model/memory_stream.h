#pragma once
// A stream over a transfer buffer, reading or writing as it was made: what
// StreamUtil::CreateMemoryStreamRead and ...Write hand out, and what the host's own copies of
// persistent data make on the stack, so that a snapshot of one implementation costs no
// allocation for its stream.

#include "host/pm_stream.h"

namespace host {

class MemoryStream final : public IPMStream {
public:
    MemoryStream(IXferBytes* bytes, bool writing) : fBytes(bytes), fWriting(writing) {}
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    ~MemoryStream() override { Close(); }

    bool16 IsReading() const override { return fWriting ? kFalse : kTrue; }
    bool16 IsWriting() const override { return fWriting ? kTrue : kFalse; }
    StreamState GetStreamState() const override { return fState; }
    void SetStreamState(StreamState state) override { fState = state; }

    uint64 Seek(int64 offset, SeekFromWhere from) override {
        if (!fBytes)
            return 0;
        fState = kStreamStateGood;
        return fBytes->Seek(offset, from);
    }

    int32 XferByte(uint8* bytes, int32 count) override {
        if (!fBytes || !bytes || count <= 0)
            return 0;
        const uint32 wanted = static_cast<uint32>(count);
        const uint32 moved = fWriting ? fBytes->Write(bytes, wanted) : fBytes->Read(bytes, wanted);
        if (moved < wanted)
            fState = fWriting ? kStreamStateFailure : kStreamStateEOF;
        return static_cast<int32>(moved);
    }

    void Flush() override {
        if (fBytes)
            fBytes->Flush();
    }

    void Close() override {
        Flush();
        fBytes = nullptr;
    }

    const IFileStreamData* QueryFileStreamData() const override { return nullptr; }

private:
    IXferBytes* fBytes;
    bool fWriting;
    StreamState fState = kStreamStateGood;
};

}  // namespace host

#pragma once
// The stream agent over a host stream (IPMStream) that the caller keeps alive: positions count
// from where the host stream stood when the agent was made.

#include "foundation/stream_agent.h"
#include "host/pm_stream.h"

class ZqPMStreamStreamAgent : public ZqStreamAgent {
public:
    static constexpr int32 kBufferSize = 512;

    ZqPMStreamStreamAgent(IPMStream* stream, ZqTextEncoding encoding);
    // Writes out what the put area still holds.
    ~ZqPMStreamStreamAgent() override;

    // -50 without a stream, -39 at its end, -36 after a failure, else 0.
    int32 GetError() const;

    // The leaf name of the file behind the stream; empty when there is none.
    void GetName(U16String& name) const override;
    // The file behind the stream; cleared when there is none.
    void GetFile(ZqFile& file) const override;
    int32 Overflow(int32 byte) override;
    int32 Underflow() override;
    int64 Seek(int64 offset, uint16 origin, int32 which) override;
    // The bytes from the start position to the stream's end, measured without moving it.
    int64 GetLength() override { return fEnd - fStart; }

private:
    bool FlushPutArea();
    void RestartAreas(int64 bufferOffset);

    int64 fStart = 0;         // the host stream's position when the agent was made
    int64 fEnd = 0;           // its end position
    int64 fBufferOffset = 0;  // offset from the start of the buffer's first byte
    uint8 fBuffer[kBufferSize];
    IPMStream* fStream;  // not owned
};

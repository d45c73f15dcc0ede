#pragma once
// The stream agent over a file's data fork: a 512-byte buffer shared by the get and put areas,
// and for a fork opened to be read only, a 64 KB get area of its own, so that long reads take
// few refills.

#include <memory>

#include "foundation/file_agent_base.h"
#include "foundation/stream_agent.h"
#include "foundation/zq_file.h"

class ZqFileStreamAgent : public ZqStreamAgent, public ZqFileAgentBase {
public:
    static constexpr int32 kBufferSize = 512;
    static constexpr int32 kReadBufferSize = 64 * 1024;

    explicit ZqFileStreamAgent(ZqTextEncoding encoding);
    // Writes out what the put area still holds, then closes the fork.
    ~ZqFileStreamAgent() override;

    // Opens the file's data fork (see ZqFileAgentBase::Open) and keeps the file, opened or not;
    // the last error tells whether it opened.
    OSErr Open(const ZqFile& file, uint32 mode, int32 retries);

    // The file's POSIX path.
    void GetName(U16String& name) const override;
    void GetFile(ZqFile& file) const override { file.CopyFrom(fFile); }

    int32 Overflow(int32 byte) override;
    int32 Underflow() override;
    // Moves within the buffered bytes when it can, else positions the fork.
    int64 Seek(int64 offset, uint16 origin, int32 which) override;
    // The fork's size; 0 without an open fork.
    int64 GetLength() override;

private:
    // Writes out the put area when it holds bytes; false when that fails.
    bool FlushPutArea();
    void RestartAreas(int64 bufferPosition);

    int64 fBufferPosition = 0;  // fork position of the buffer's first byte
    uint8 fBuffer[kBufferSize];
    // The get area of a read-only fork; empty when the fork may be written, or memory ran out.
    std::unique_ptr<uint8[]> fReadBuffer;
    ZqFile fFile;
};

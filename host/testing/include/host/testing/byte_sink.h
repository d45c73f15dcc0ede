#pragma once
// A transfer buffer that keeps what a write stream writes, for tests that read it back.

#include <string>

#include "host/pm_stream.h"

namespace host::testing {

class ByteSink final : public IXferBytes {
public:
    std::string bytes;
    uint32 Read(void*, uint32) override { return 0; }
    uint32 Write(const void* buffer, uint32 count) override {
        bytes.append(static_cast<const char*>(buffer), count);
        return count;
    }
    uint64 Seek(int64, SeekFromWhere) override { return bytes.size(); }
    void Flush() override {}
    StreamState GetStreamState() override { return kStreamStateGood; }
    void SetEndOfStream() override {}
};

}  // namespace host::testing

#pragma once
// Read-only stream agents over bytes in memory: a range the caller keeps alive, or the
// characters of a standard 8-bit string.

#include <string>

#include "foundation/stream_agent.h"

class ZqMemoryStreamAgent : public ZqStreamAgent {
public:
    ZqMemoryStreamAgent(const void* begin, const void* end, ZqTextEncoding encoding);

    void GetName(U16String& name) const override { name.clear(); }
    void GetFile(ZqFile& file) const override;
    int32 Overflow(int32) override { return -1; }
    int32 Underflow() override;
    // With kGetPosition the get position moves (and with kPutPosition too the put position, to
    // the same offset); with kPutPosition alone the put position moves within its own area.
    int64 Seek(int64 offset, uint16 origin, int32 which) override;
    int32 Sync() override { return 0; }
    int64 GetLength() override { return GetEnd() - GetBegin(); }

protected:
    // Points the get area at a new range, keeping the read offset within it.
    void SetRange(const void* begin, const void* end);
};

// A memory agent over a standard string: its own copy, or a target string that a writing
// subclass appends to (re-pointing the areas as the string grows).
class ZqStringStreamAgent : public ZqMemoryStreamAgent {
public:
    ZqStringStreamAgent(std::string text, ZqTextEncoding encoding);
    ZqStringStreamAgent(std::string* target, ZqTextEncoding encoding);

protected:
    std::string* fTarget = nullptr;  // null when reading the agent's own copy
    std::string fText;
};

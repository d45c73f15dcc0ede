#pragma once
// The bytes that stop a run of field content in delimited text, found for a block of bytes at
// once: every byte outside printable ASCII (controls, DEL, CR, LF and the bytes of encoded
// characters), plus the separators in plain content and the quote in quoted content.

#include "host/ids.h"

class ZqDelimitedStops {
public:
    static constexpr int32 kBlockBytes = 64;

    ZqDelimitedStops() = default;
    // The printable ASCII bytes that plain and quoted content hold; other bytes are stops.
    ZqDelimitedStops(const bool (&plain)[128], const bool (&quoted)[128]);

    bool InPlain(int32 byte) const { return fPlain[byte & 0xFF]; }
    bool InQuoted(int32 byte) const { return fQuoted[byte & 0xFF]; }
    // Bit i of each mask set when byte i of the `count` bytes at `p` (at most kBlockBytes)
    // stops that content, and every bit from `count` on set too. Looks at 16 bytes at a time
    // when each content leaves out at most four printable bytes.
    void Find(const uint8* p, int32 count, uint64& plain, uint64& quoted) const;
    // The same a byte at a time: the path of machines without SSE2 and of other contents.
    void FindBytewise(const uint8* p, int32 count, uint64& plain, uint64& quoted) const;

private:
    bool fPlain[256] = {};
    bool fQuoted[256] = {};
    // The printable bytes that each content leaves out, each repeated 16 times; rows left
    // over hold zero bytes.
    uint8 fPlainStops[4][16] = {};
    uint8 fQuotedStops[4][16] = {};
    bool fVectors = false;
};

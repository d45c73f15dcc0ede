/*
 * Serves slices of fBytes through the base class's get area. Underflow loads the slice after the
 * current one, and Seek moves within the slice or loads another. Both count their loads, so a test
 * can tell whether a boundary was really crossed.
 */
#pragma once
// A read-only stream agent that holds its bytes in memory but hands them out a few at a time,
// as a file agent does with its buffer, so tests reach every buffer-boundary path with short
// inputs.

#include <algorithm>
#include <string>

#include "foundation/stream_agent.h"
#include "foundation/zq_file.h"

class ChunkedAgent : public ZqStreamAgent {
public:
    ChunkedAgent(std::string bytes, int64 chunkSize, ZqTextEncoding encoding = kZqEncodingMacRoman)
        : ZqStreamAgent(encoding), fBytes(std::move(bytes)), fChunkSize(chunkSize) {
        // The first slice is loaded here and not counted as a refill.
        Fill(0);
    }

    void GetName(U16String& name) const override { name.clear(); }
    void GetFile(ZqFile& file) const override { file.Clear(); }
    int32 Overflow(int32) override { return -1; }
    int32 Underflow() override {
        if (GetCurrent() < GetEnd())
            return *GetCurrent();
        // With 5 bytes and a chunk size of 2, slices start at 0, 2 and 4; the next starts at 5, is
        // empty and gives -1, yet still counts as a refill.
        Fill(fChunkStart + (GetEnd() - GetBegin()));
        ++fRefills;
        return GetCurrent() < GetEnd() ? *GetCurrent() : -1;
    }
    int64 Seek(int64 offset, uint16 origin, int32) override {
        const int64 position = fChunkStart + (GetCurrent() - GetBegin());
        const int64 base = origin == kFromStart ? 0 : origin == kFromCurrent ? position : Length();
        const int64 target = base + offset;
        if (target < 0 || target > Length())
            return -1;
        // The slice's end is included: a seek there loads nothing, and the next Underflow fetches
        // the following slice.
        if (target >= fChunkStart && target <= fChunkStart + (GetEnd() - GetBegin())) {
            SetGetCurrent(GetBegin() + (target - fChunkStart));
        } else {
            Fill(target);
            ++fSeeks;
        }
        return target;
    }
    int64 GetLength() override { return Length(); }

    int32 Refills() const { return fRefills; }
    int32 Seeks() const { return fSeeks; }

private:
    int64 Length() const { return static_cast<int64>(fBytes.size()); }
    void Fill(int64 start) {
        fChunkStart = start;
        auto* begin = reinterpret_cast<uint8*>(fBytes.data()) + start;
        // The last slice is cut to the bytes left.
        SetGetArea(begin, begin, begin + std::min(fChunkSize, Length() - start));
    }

    // The get area points into this string, so it must not change after construction.
    std::string fBytes;
    int64 fChunkSize;
    int64 fChunkStart = 0;
    int32 fRefills = 0;
    int32 fSeeks = 0;
};

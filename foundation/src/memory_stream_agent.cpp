/*
 * Serves a run of bytes already in memory through the stream agent's get area, so reading never
 * has to refill a buffer. SetRange installs the area, and the string variants call it once their
 * string is in place. Seek then moves the current position inside that area, with the same bounds
 * check for the get and the put side.
 */
#include "foundation/memory_stream_agent.h"

#include <algorithm>
#include <utility>

#include "foundation/zq_file.h"

namespace {

uint8* Mutable(const void* bytes) { return static_cast<uint8*>(const_cast<void*>(bytes)); }

// The position `offset` away from the origin within an area of `length` bytes whose current
// position is `current`; -1 when it falls outside the area.
int64 TargetIn(int64 length, int64 current, int64 offset, uint16 origin) {
    int64 base = 0;
    switch (origin) {
    case ZqStreamAgent::kFromStart:
        base = 0;
        break;
    case ZqStreamAgent::kFromCurrent:
        base = current;
        break;
    case ZqStreamAgent::kFromEnd:
        base = length;
        break;
    default:
        return -1;
    }
    const int64 target = base + offset;
    return target < 0 || target > length ? -1 : target;
}

}  // namespace

ZqMemoryStreamAgent::ZqMemoryStreamAgent(const void* begin, const void* end, ZqTextEncoding encoding)
    : ZqStreamAgent(encoding) {
    SetRange(begin, end);
}

// Keeps the read offset when the range changes, clamped to the new size: offset 10 in a new range
// of 4 bytes becomes 4. A null or reversed range leaves a null get area, and the range set after
// it starts at 0.
void ZqMemoryStreamAgent::SetRange(const void* begin, const void* end) {
    if (!begin || !end || end < begin) {
        SetGetArea(nullptr, nullptr, nullptr);
        return;
    }
    const int64 offset = GetBegin() ? GetCurrent() - GetBegin() : 0;
    uint8* first = Mutable(begin);
    uint8* last = Mutable(end);
    SetGetArea(first, first + std::min<int64>(offset, last - first), last);
}

void ZqMemoryStreamAgent::GetFile(ZqFile& file) const { file.Clear(); }

int32 ZqMemoryStreamAgent::Underflow() { return GetCurrent() < GetEnd() ? *GetCurrent() : -1; }

int64 ZqMemoryStreamAgent::Seek(int64 offset, uint16 origin, int32 which) {
    if ((which & kGetPosition) && GetBegin()) {
        // The two positions may differ, so one relative offset has no single target for both.
        if (origin == kFromCurrent && (which & kPutPosition))
            return -1;
        const int64 target = TargetIn(GetEnd() - GetBegin(), GetCurrent() - GetBegin(), offset, origin);
        if (target == -1)
            return -1;
        SetGetCurrent(GetBegin() + target);
        if ((which & kPutPosition) && PutBegin())
            SetPutCurrent(PutBegin() + std::min<int64>(target, PutEnd() - PutBegin()));
        return target;
    }
    // Only the exact put flag is accepted here, so a request for both positions without a get area
    // ends in -1.
    if (which == kPutPosition && PutBegin()) {
        const int64 target = TargetIn(PutEnd() - PutBegin(), PutCurrent() - PutBegin(), offset, origin);
        if (target != -1)
            SetPutCurrent(PutBegin() + target);
        return target;
    }
    return -1;
}

ZqStringStreamAgent::ZqStringStreamAgent(std::string text, ZqTextEncoding encoding)
    : ZqMemoryStreamAgent(nullptr, nullptr, encoding), fText(std::move(text)) {
    // Has to wait for the body: the base is constructed before fText and can only be given an
    // empty range.
    SetRange(fText.data(), fText.data() + fText.size());
}

ZqStringStreamAgent::ZqStringStreamAgent(std::string* target, ZqTextEncoding encoding)
    : ZqMemoryStreamAgent(nullptr, nullptr, encoding), fTarget(target) {
    if (fTarget)
        SetRange(fTarget->data(), fTarget->data() + fTarget->size());
}

/*
 * Adapts a host stream to the agent's get and put areas, which share one buffer. Offsets seen by
 * callers count from where the stream stood at construction, and fBufferOffset says where the
 * buffer begins on that scale. Reading refills the buffer through Underflow; writing empties it
 * through Overflow, which also serves as the flush. Seek and the destructor flush first, so
 * pending bytes reach the stream before the position is lost.
 */
#include "foundation/pm_stream_stream_agent.h"

#include <algorithm>

#include "foundation/zq_file.h"
#include "host/file_manager.h"
#include "host/files.h"

ZqPMStreamStreamAgent::ZqPMStreamStreamAgent(IPMStream* stream, ZqTextEncoding encoding)
    : ZqStreamAgent(encoding), fStream(stream) {
    if (fStream) {
        // The end can only be learned by seeking there, so the starting position is noted first
        // and restored afterwards.
        fStart = static_cast<int64>(fStream->Seek(0, kSeekFromCurrent));
        fEnd = static_cast<int64>(fStream->Seek(0, kSeekFromEnd));
        fStream->Seek(fStart, kSeekFromStart);
    }
    RestartAreas(0);
}

ZqPMStreamStreamAgent::~ZqPMStreamStreamAgent() { FlushPutArea(); }

void ZqPMStreamStreamAgent::RestartAreas(int64 bufferOffset) {
    fBufferOffset = bufferOffset;
    SetGetArea(fBuffer, fBuffer, fBuffer);
    // Only a writing stream gets a put area; it stops one byte short for Overflow's byte.
    if (fStream && fStream->IsWriting())
        SetPutArea(fBuffer, fBuffer + kBufferSize - 1);
    else
        SetPutArea(nullptr, nullptr);
}

int32 ZqPMStreamStreamAgent::GetError() const {
    if (!fStream)
        return paramErr;
    switch (fStream->GetStreamState()) {
    case kStreamStateEOF:
        return eofErr;
    case kStreamStateFailure:
        return ioErr;
    default:
        return noErr;
    }
}

void ZqPMStreamStreamAgent::GetName(U16String& name) const {
    name.clear();
    const IFileStreamData* data = fStream ? fStream->QueryFileStreamData() : nullptr;
    PMString leaf;
    if (data && FileUtils::GetFileName(data->GetFile(), leaf))
        name = U16FromPMString(leaf);
}

void ZqPMStreamStreamAgent::GetFile(ZqFile& file) const {
    file.Clear();
    if (const IFileStreamData* data = fStream ? fStream->QueryFileStreamData() : nullptr)
        file.SetFromAFile(data->GetFile());
}

// An empty put area counts as success, which also covers streams that have none, where both
// pointers are null.
bool ZqPMStreamStreamAgent::FlushPutArea() { return PutCurrent() == PutBegin() || Overflow(-1) != -1; }

int32 ZqPMStreamStreamAgent::Underflow() {
    if (GetCurrent() < GetEnd())
        return *GetCurrent();
    if (!fStream || !fStream->IsReading() || fStream->GetStreamState() == kStreamStateEOF)
        return -1;
    const int64 next = fBufferOffset + (GetEnd() - GetBegin());
    // Limits the read to what lies before fEnd: with fStart 100, fEnd 150 and nothing buffered
    // yet, at most 50 bytes are requested.
    const int64 remaining = fEnd - fStart - next;
    if (remaining <= 0)
        return -1;
    fStream->Seek(fStart + next, kSeekFromStart);
    const int32 count =
        fStream->XferByte(fBuffer, static_cast<int32>(std::min<int64>(kBufferSize, remaining)));
    if (count <= 0)
        return -1;
    fBufferOffset = next;
    SetGetArea(fBuffer, fBuffer, fBuffer + count);
    return fBuffer[0];
}

int32 ZqPMStreamStreamAgent::Overflow(int32 byte) {
    if (!fStream || !fStream->IsWriting())
        return -1;
    int32 count = static_cast<int32>(PutCurrent() - PutBegin());
    // The put area ends one byte before the buffer does, so this byte fits even when the area is
    // full. -1 means there is no byte, only a flush.
    if (byte != -1)
        PutBegin()[count++] = static_cast<uint8>(byte);
    if (count > 0 && fStream->XferByte(PutBegin(), count) != count)
        return -1;
    const int64 written = fBufferOffset + count;
    fEnd = std::max(fEnd, fStart + written);
    RestartAreas(written);
    return byte == -1 ? 0 : byte;
}

int64 ZqPMStreamStreamAgent::Seek(int64 offset, uint16 origin, int32) {
    if (!fStream || !FlushPutArea())
        return -1;
    // Has to follow the flush, which may have moved fBufferOffset and emptied the get area. The
    // get and put positions move together, so the third argument is ignored.
    const int64 buffered = GetEnd() - GetBegin();
    const int64 current = fBufferOffset + (GetCurrent() - GetBegin());
    int64 target = 0;
    switch (origin) {
    case kFromStart:
        target = offset;
        break;
    case kFromCurrent:
        target = current + offset;
        break;
    case kFromEnd:
        target = static_cast<int64>(fStream->Seek(0, kSeekFromEnd)) - fStart + offset;
        break;
    default:
        return -1;
    }
    // A target inside the buffer, or right at its end, needs no stream access: with offset 100 and
    // 40 bytes buffered, 100 to 140 qualify. A seek from the end is excluded because finding the
    // end has already moved the stream, which must be positioned again.
    if (origin != kFromEnd && target >= fBufferOffset && target <= fBufferOffset + buffered) {
        SetGetCurrent(GetBegin() + (target - fBufferOffset));
        return target;
    }
    if (target < 0)
        return -1;
    const int64 position = static_cast<int64>(fStream->Seek(fStart + target, kSeekFromStart)) - fStart;
    // A stream that stops anywhere but at the requested position counts as a failed seek.
    if (position != target)
        return -1;
    RestartAreas(target);
    return target;
}

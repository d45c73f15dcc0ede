/*
 * Passes bytes and seeks on to an agent and keeps failures as state bits that turn later calls
 * into no-ops. Without an agent the stream starts as kBad, and since the calls here test the state
 * first, they never use the null pointer.
 */
#include "foundation/byte_stream.h"

ZqStream::ZqStream(ZqStreamAgent* agent, int32 lineEndMode)
    : fState(agent ? kGood : kBad), fAgent(agent), fLineEndMode(lineEndMode) {}

void ZqStream::PutChar(int32 character) {
    if (fState != kGood || character < 0 || character > 255)
        return;
    if (fAgent->PutByte(character) == -1)
        fState |= kBad;
}

void ZqStream::Write(const void* bytes, int32 n) {
    if (fState != kGood || n < 1)
        return;
    if (fAgent->Write(bytes, n) < n)
        fState |= kBad;
}

void ZqStream::SeekTo(int64 position) { Seek(position, ZqStreamAgent::kFromStart); }

// A failed seek sets kFailed, which also blocks later writes, as they need kGood.
int64 ZqStream::Seek(int64 offset, uint16 origin) {
    if (fState & (kFailed | kBad))
        return -1;
    const int64 position = fAgent->Seek(offset, origin, ZqStreamAgent::kGetPosition);
    if (position == -1)
        fState |= kFailed;
    return position;
}

int64 ZqStream::Tell() {
    if (fState & (kFailed | kBad))
        return -1;
    return fAgent->Seek(0, ZqStreamAgent::kFromCurrent, ZqStreamAgent::kGetPosition);
}

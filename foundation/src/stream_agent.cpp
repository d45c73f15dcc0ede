/*
 * Reads and writes bytes through a get window and a put window in memory. Read and Write copy
 * blocks while the window has bytes or room, and otherwise move one byte through Underflow or
 * Overflow. PutBack and StepBack move back inside the get window and turn to Seek when they
 * cannot.
 */
#include "foundation/stream_agent.h"

#include <algorithm>
#include <cstring>

bool ZqStreamAgent::AcceptsEncoding(ZqTextEncoding, bool) { return true; }

int32 ZqStreamAgent::PutBack(int32 byte) {
    // A byte of -1 means stepping back over whatever is there; it is answered with 0, because -1
    // reports failure.
    if (fGetCurrent > fGetBegin && (byte == -1 || byte == fGetCurrent[-1])) {
        --fGetCurrent;
        return byte == -1 ? 0 : byte;
    }
    if (Seek(-1, kFromCurrent, kGetPosition) == -1)
        return -1;
    return Underflow();
}

int32 ZqStreamAgent::Uflow() {
    const int32 byte = Underflow();
    // The window is checked again because Underflow may answer a byte without buffering it, which
    // leaves nothing to step over.
    if (byte != -1 && fGetCurrent < fGetEnd)
        ++fGetCurrent;
    return byte;
}

int32 ZqStreamAgent::Read(void* buffer, int32 n) {
    auto* out = static_cast<uint8*>(buffer);
    int32 count = 0;
    while (count < n) {
        const int32 buffered = static_cast<int32>(std::min<int64>(fGetEnd - fGetCurrent, n - count));
        if (buffered > 0) {
            std::memcpy(out + count, fGetCurrent, static_cast<std::size_t>(buffered));
            fGetCurrent += buffered;
            count += buffered;
            continue;
        }
        const int32 byte = Uflow();
        if (byte == -1)
            break;
        out[count++] = static_cast<uint8>(byte);
    }
    return count;
}

int32 ZqStreamAgent::Write(const void* buffer, int32 n) {
    const auto* in = static_cast<const uint8*>(buffer);
    int32 count = 0;
    while (count < n) {
        const int32 room = static_cast<int32>(std::min<int64>(fPutEnd - fPutCurrent, n - count));
        if (room > 0) {
            std::memcpy(fPutCurrent, in + count, static_cast<std::size_t>(room));
            fPutCurrent += room;
            count += room;
            continue;
        }
        // Overflow takes this byte itself, so the count moves by one before the new room is
        // measured.
        if (Overflow(in[count]) == -1)
            break;
        ++count;
    }
    return count;
}

bool ZqStreamAgent::StepBack(int32 count) {
    if (fGetCurrent - fGetBegin >= count) {
        fGetCurrent -= count;
        return true;
    }
    return Seek(-count, kFromCurrent, kGetPosition) != -1;
}

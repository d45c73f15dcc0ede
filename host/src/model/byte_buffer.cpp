/*
 * Moves bytes between a caller and either fixed memory or a vector, through one position that
 * reading, writing and seeking share. The constructor used decides the direction: the other
 * pointer stays null, and a call the wrong way sets the failure state and moves nothing.
 */
#include "byte_buffer.h"

#include <algorithm>
#include <cstring>

namespace host {

uint32 ByteBuffer::Read(void* buffer, uint32 count) {
    if (!fRead) {
        fState = kStreamStateFailure;
        return 0;
    }
    // The inner minimum keeps the unsigned subtraction from wrapping. With size 10, position 8 and
    // count 5, 2 bytes move and the state becomes end of file.
    const std::size_t moved = std::min<std::size_t>(count, fSize - std::min(fPosition, fSize));
    if (moved > 0)
        std::memcpy(buffer, fRead + fPosition, moved);
    fPosition += moved;
    if (moved < count)
        fState = kStreamStateEOF;
    return static_cast<uint32>(moved);
}

uint32 ByteBuffer::Write(const void* buffer, uint32 count) {
    if (!fWrite) {
        fState = kStreamStateFailure;
        return 0;
    }
    const auto* bytes = static_cast<const uint8*>(buffer);
    if (fPosition == fWrite->size()) {
        // Appending, as nearly every write does: the vector grows by doubling, nothing is
        // filled first.
        fWrite->insert(fWrite->end(), bytes, bytes + count);
    } else {
        // A write that starts inside the data overwrites and grows only as needed: size 10,
        // position 8 and count 5 give 13 bytes.
        if (fWrite->size() < fPosition + count)
            fWrite->resize(fPosition + count);
        if (count > 0)
            std::memcpy(fWrite->data() + fPosition, bytes, count);
    }
    fPosition += count;
    fSize = fWrite->size();
    return count;
}

uint64 ByteBuffer::Seek(int64 offset, SeekFromWhere from) {
    const auto size = static_cast<int64>(fWrite ? fWrite->size() : fSize);
    // From the end, the offset's sign is ignored: with size 10, both 3 and -3 lead to 7.
    int64 target = offset;
    if (from == kSeekFromCurrent)
        target = static_cast<int64>(fPosition) + offset;
    else if (from == kSeekFromEnd)
        target = size - (offset > 0 ? offset : -offset);
    fPosition = static_cast<std::size_t>(std::clamp<int64>(target, 0, size));
    // Any seek clears an earlier end of file or failure, even one whose target was clamped.
    fState = kStreamStateGood;
    return fPosition;
}

void ByteBuffer::SetEndOfStream() {
    if (fWrite)
        fWrite->resize(fPosition);
    fSize = fPosition;
}

}  // namespace host

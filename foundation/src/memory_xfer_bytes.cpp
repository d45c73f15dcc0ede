/*
 * Gives a memory block the behaviour of a file: reads and writes at a moving position, seeking,
 * truncating and splicing. Growth goes through ResizeOwnBlock, which first replaces a block this
 * object must not free with a copy of its own. The state links the calls: a read that comes up
 * short or a failed write stops further writes until a seek, a truncation or a new block makes it
 * good again.
 */
#include "foundation/memory_xfer_bytes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32 kTransferGranularity = 4096;

// Overwrites the whole capacity of a block with zeros.
void WipeMemoryBlock(ZqMemoryBlock* block) {
    // Unlike a plain memset just before a free, explicit_bzero is not removed by the optimizer.
    if (block)
        explicit_bzero(block->Bytes(), block->capacity);
}

}  // namespace

ZqMemoryXferBytes::~ZqMemoryXferBytes() {
    // A block marked this way belongs to someone else, so it is neither wiped nor freed here.
    if (fDoNotFree)
        return;
    if (fSecret)
        WipeMemoryBlock(fBlock);
    FreeMemoryBlock(fBlock);
}

uint32 ZqMemoryXferBytes::Read(void* buffer, uint32 count) {
    if (!buffer || count == 0)
        return 0;
    const uint64 length = GetLength();
    if (!fBlock || fPosition >= length) {
        fState = kEndOfData;
        return 0;
    }
    // With 10 bytes left, a read of 12 moves 10 and sets kEndOfData, while a read of exactly 10
    // leaves the state good and the next read reports the end.
    uint64 available = length - fPosition;
    if (available < count)
        fState = kEndOfData;
    const uint32 moved = static_cast<uint32>(std::min<uint64>(available, count));
    std::memcpy(buffer, fBlock->Bytes() + fPosition, moved);
    fPosition += moved;
    return moved;
}

uint32 ZqMemoryXferBytes::Write(const void* buffer, uint32 count) {
    if (!buffer || fState != kGood)
        return 0;
    if (fReadOnly) {
        fState = kError;
        return 0;
    }
    const uint64 end = fPosition + count;
    if (end > GetLength() && !ResizeOwnBlock(end))
        return 0;
    if (count > 0)
        std::memcpy(fBlock->Bytes() + fPosition, buffer, count);
    fPosition = end;
    return count;
}

uint64 ZqMemoryXferBytes::Seek(int64 offset, SeekFromWhere from) {
    const uint64 length = GetLength();
    if (from == kSeekFromCurrent) {
        if (offset >= 0)
            fPosition = std::min<uint64>(fPosition + static_cast<uint64>(offset), length);
        else
            fPosition =
                static_cast<uint64>(-offset) >= fPosition ? 0 : fPosition - static_cast<uint64>(-offset);
    } else if (from == kSeekFromEnd) {
        // From the end, a positive offset counts backwards: 3 in a block of 10 bytes gives
        // position 7. Zero or a negative offset gives the end itself.
        fPosition = offset > 0 ? length - std::min<uint64>(static_cast<uint64>(offset), length) : length;
    } else {
        fPosition = offset <= 0 ? 0 : std::min<uint64>(static_cast<uint64>(offset), length);
    }
    fState = kGood;
    return fPosition;
}

void ZqMemoryXferBytes::SetEndOfStream() {
    if (!fReadOnly && fBlock)
        fBlock->length = static_cast<uint32>(std::min<uint64>(fPosition, fBlock->length));
    fState = kGood;
}

// Takes ownership of the new block and makes it read-only; a null block leaves the object empty
// and writable. The old block is released first, so an owned block must not be passed in again.
void ZqMemoryXferBytes::SetBlock(ZqMemoryBlock* block) {
    if (!fDoNotFree) {
        if (fSecret)
            WipeMemoryBlock(fBlock);
        FreeMemoryBlock(fBlock);
    }
    fBlock = block;
    fDoNotFree = 0;
    fReadOnly = block ? 1 : 0;
    fPosition = 0;
    fState = kGood;
}

bool ZqMemoryXferBytes::Reserve(uint64 n) {
    if (fReadOnly)
        return false;
    if (!ResizeOwnBlock(n))
        return false;
    fPosition = std::min(fPosition, n);
    return true;
}

// Swaps `count` bytes at `offset` for `n` new ones. With length 10, offset 2, count 3 and n 5, the
// tail of 5 bytes moves from 5 to 7 and the length becomes 12. A position of 7 follows its byte to
// 9, while a position inside the removed bytes falls back to 2. With null `bytes` the gap is
// opened but not filled.
bool ZqMemoryXferBytes::Replace(uint64 offset, uint64 count, const void* bytes, uint64 n) {
    if (fReadOnly) {
        fState = kError;
        return false;
    }
    const uint64 length = GetLength();
    const uint64 start = std::min(offset, length);
    const uint64 removed = std::min(count, length - start);
    const uint64 tail = length - start - removed;
    const uint64 newLength = length - removed + n;
    if (newLength > length && !ResizeOwnBlock(newLength))
        return false;
    if (!fBlock)
        return true;  // nothing was there and nothing comes in
    uint8* data = fBlock->Bytes();
    // The tail must move before the new bytes are copied, or a longer insertion would overwrite
    // it. The ranges can overlap, hence memmove.
    std::memmove(data + start + n, data + start + removed, tail);
    if (bytes && n > 0)
        std::memcpy(data + start, bytes, n);
    fBlock->length = static_cast<uint32>(newLength);
    if (fPosition >= start + removed)
        fPosition = fPosition + n - removed;
    else if (fPosition > start)
        fPosition = start;
    return true;
}

bool ZqMemoryXferBytes::ResizeOwnBlock(uint64 n) {
    if (fSecret && fBlock && n >= fBlock->capacity) {
        // Grown by copy, so that no reallocation leaves the old bytes behind unwiped.
        ZqMemoryBlock* grown = nullptr;
        if (!ResizeMemoryBlock(grown, n, kTransferGranularity)) {
            fState = kError;
            return false;
        }
        std::memcpy(grown->Bytes(), fBlock->Bytes(), fBlock->length);
        if (!fDoNotFree) {
            WipeMemoryBlock(fBlock);
            FreeMemoryBlock(fBlock);
        }
        fBlock = grown;
        fDoNotFree = 0;
        return true;
    }
    ZqMemoryBlock* block = fBlock;
    // Resizing might reallocate a block that its owner still points to, so the resize works on a
    // copy. fBlock is switched only after success; on failure the copy is freed and the old block
    // stays in use.
    const bool foreign = fDoNotFree && block && n >= block->capacity;
    if (foreign) {
        block = NewMemoryBlock(block->length, block->Bytes());
        if (!block) {
            fState = kError;
            return false;
        }
    }
    if (!ResizeMemoryBlock(block, n, kTransferGranularity)) {
        if (foreign)
            FreeMemoryBlock(block);
        fState = kError;
        return false;
    }
    fBlock = block;
    if (foreign)
        fDoNotFree = 0;
    return true;
}

#pragma once
// An in-memory byte buffer that the host's import and export filters read from and write to:
// a memory block exposed as the host's IXferBytes.

#include "foundation/memory_block.h"
#include "host/pm_stream.h"

class ZqMemoryXferBytes : public IXferBytes {
public:
    enum State : uint16 { kGood = 0, kEndOfData = 1, kError = 2 };

    ZqMemoryXferBytes() = default;
    ZqMemoryXferBytes(const ZqMemoryXferBytes&) = delete;
    ZqMemoryXferBytes& operator=(const ZqMemoryXferBytes&) = delete;
    // Frees the block unless it belongs to someone else.
    ~ZqMemoryXferBytes() override;

    uint32 Read(void* buffer, uint32 count) override;
    uint32 Write(const void* buffer, uint32 count) override;
    uint64 Seek(int64 offset, SeekFromWhere from) override;
    void Flush() override {}
    StreamState GetStreamState() override { return static_cast<StreamState>(fState); }
    // Unless read-only, the data ends at the position.
    void SetEndOfStream() override;
    // Drops the current block and adopts the given one (when not null) as read-only data that
    // this object owns; position and state return to 0.
    virtual void SetBlock(ZqMemoryBlock* block);

    // Unless read-only, makes the data n bytes long.
    bool Reserve(uint64 n);
    // From now on the bytes are secret: a block that must grow is copied into a new one and the
    // old one overwritten with zeros before it is freed, never moved by a reallocation, and
    // every block this object frees is overwritten first.
    void KeepSecret() { fSecret = 1; }
    // Replaces the bytes [offset, offset + count), clipped to the data, by n bytes copied from
    // `bytes` (left as they are when it is null). The position follows the bytes it stood on.
    bool Replace(uint64 offset, uint64 count, const void* bytes, uint64 n);

    const ZqMemoryBlock* GetBlock() const { return fBlock; }
    uint64 GetLength() const { return fBlock ? fBlock->length : 0; }
    uint64 GetPosition() const { return fPosition; }

protected:
    // Sets the data's length to n, first copying a block that belongs to someone else into one
    // of our own when it has to grow. False (state 2, nothing changed) on failure.
    bool ResizeOwnBlock(uint64 n);

    ZqMemoryBlock* fBlock = nullptr;
    uint64 fPosition = 0;
    uint16 fState = kGood;
    uint16 fDoNotFree = 0;  // the block belongs to someone else
    uint16 fReadOnly = 0;   // writes fail and the length never changes
    uint16 fSecret = 0;     // blocks are wiped before they are freed
};

#pragma once
// Memory for the lock's secret material: buffers that are overwritten with zeros before they are
// freed, raw deflate and inflate whose working memory is wiped the same way, and the nonce and
// password as the hash takes them.

#include <cstddef>

#include "foundation/memory_xfer_bytes.h"
#include "host/pm_string.h"

// A heap buffer of fixed size, wiped when it is freed. Null data when the allocation failed.
class LockSecretBuffer {
public:
    explicit LockSecretBuffer(std::size_t size);
    LockSecretBuffer(const LockSecretBuffer&) = delete;
    LockSecretBuffer& operator=(const LockSecretBuffer&) = delete;
    ~LockSecretBuffer();

    uint8* Data() const { return fData; }
    std::size_t Size() const { return fSize; }
    // Grows to `size` bytes (never shrinks) by allocating, copying, wiping and freeing the old
    // bytes; false, with the buffer as it was, when the allocation fails.
    bool Grow(std::size_t size);

private:
    uint8* fData = nullptr;
    std::size_t fSize = 0;
};

// The 24-byte nonce of a lock followed by the password in UTF-8: what the password hash covers.
// Room for every byte is reserved before anything is written, so nothing moves unwiped, and the
// bytes are wiped when it goes.
class NonceAndPasswordXferBytes final : public ZqMemoryXferBytes {
public:
    NonceAndPasswordXferBytes(const uint8* nonce, const PMString& password);
    ~NonceAndPasswordXferBytes() override;

    const uint8* Bytes() const { return fBlock ? fBlock->Bytes() : nullptr; }
};

// Raw deflate at level 9 of `length` bytes into `out`, which has `capacity` bytes; the bytes
// written, 0 on failure.
std::size_t DeflateLockContent(const uint8* in, std::size_t length, uint8* out, std::size_t capacity);
// The most bytes DeflateLockContent can write for `length` bytes.
std::size_t LockContentBound(std::size_t length);
// Inflates raw deflate data into exactly `length` bytes: true only when the data ends there.
bool InflateLockContent(const uint8* in, std::size_t inLength, uint8* out, std::size_t length);
// Inflates raw deflate data of unknown result length, at most `limit` bytes, into `out`.
bool InflateLockContentGrowing(const uint8* in, std::size_t inLength, LockSecretBuffer& out,
                               std::size_t* written, std::size_t limit);

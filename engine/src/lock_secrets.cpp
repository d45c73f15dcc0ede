/*
 * Packs and unpacks secret bytes through zlib without leaving copies of them in freed heap memory.
 * Each zlib stream comes from WipingStream, whose hooks record every block's size on allocation
 * and zero the block on release, so zlib's window and tables do not outlive the call.
 * LockContentBound gives the capacity DeflateLockContent needs; InflateLockContent serves callers
 * that know the result length, InflateLockContentGrowing those that know only a limit. No state is
 * kept between calls, and a stream that was set up is always ended before the function returns.
 */
#include "lock_secrets.h"

#include <sodium.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/host_strings.h"

namespace {

constexpr std::size_t kNonceBytes = 24;
// zlib's working memory carries its size in front, so that freeing it can wipe it.
constexpr std::size_t kSizeHeader = 16;
// Raw deflate: no zlib header or trailer.
constexpr int kRawWindowBits = -15;

voidpf WipingAlloc(voidpf, uInt items, uInt size) {
    // The limit is divided instead of multiplying the request, so the test itself cannot wrap; the
    // size != 0 part keeps the division from dividing by zero.
    if (size != 0 && items > (std::numeric_limits<std::size_t>::max() - kSizeHeader) / size)
        return Z_NULL;
    const std::size_t n = static_cast<std::size_t>(items) * size;
    auto* base = static_cast<uint8*>(std::malloc(n + kSizeHeader));
    if (!base)
        return Z_NULL;
    std::memcpy(base, &n, sizeof n);
    // zlib sees only the address past the header. WipingFree steps back by the same kSizeHeader,
    // so the two must change together.
    return base + kSizeHeader;
}

void WipingFree(voidpf, voidpf address) {
    if (!address)
        return;
    uint8* base = static_cast<uint8*>(address) - kSizeHeader;
    std::size_t n = 0;
    std::memcpy(&n, base, sizeof n);
    // The recorded size leaves out the header, so exactly the bytes zlib could write are zeroed,
    // and this has to happen while the block is still owned.
    sodium_memzero(address, n);
    std::free(base);
}

z_stream WipingStream() {
    z_stream stream{};
    // Both hooks must be in place before deflateInit2 or inflateInit2, which allocate at once;
    // with null hooks zlib would use its own allocator and free without wiping.
    stream.zalloc = &WipingAlloc;
    stream.zfree = &WipingFree;
    return stream;
}

}  // namespace

LockSecretBuffer::LockSecretBuffer(std::size_t size) {
    // malloc(0) may return null, so an empty buffer still takes one byte; null data then means
    // failure and nothing else.
    fData = static_cast<uint8*>(std::malloc(size == 0 ? 1 : size));
    fSize = fData ? size : 0;
}

LockSecretBuffer::~LockSecretBuffer() {
    if (fData)
        sodium_memzero(fData, fSize);
    std::free(fData);
}

bool LockSecretBuffer::Grow(std::size_t size) {
    if (size <= fSize)
        return true;
    // realloc could move the bytes and release the old block unwiped, hence the separate
    // allocation. Pointers taken from Data() are stale after a growth, and the bytes past the old
    // size are uninitialised.
    auto* grown = static_cast<uint8*>(std::malloc(size));
    if (!grown)
        return false;
    if (fData) {
        std::memcpy(grown, fData, fSize);
        sodium_memzero(fData, fSize);
        std::free(fData);
    }
    fData = grown;
    fSize = size;
    return true;
}

NonceAndPasswordXferBytes::NonceAndPasswordXferBytes(const uint8* nonce, const PMString& password) {
    KeepSecret();
    // A UTF-16 unit takes at most three bytes of UTF-8 (a pair takes four for two units).
    const int32 units = password.NumUTF16TextChars();
    // Eight UTF-16 units reserve 24 + 3 * 8 = 48 bytes. The cast widens before multiplying, so a
    // long password cannot overflow int32. When the reservation fails, neither nonce nor password
    // is written.
    if (!Reserve(kNonceBytes + 3 * static_cast<uint64>(units)))
        return;
    Write(nonce, kNonceBytes);
    WriteUTF16AsUTF8(this, password.GetUTF16Buffer(), units);
    // The hash covers exactly what was written.
    SetEndOfStream();
}

NonceAndPasswordXferBytes::~NonceAndPasswordXferBytes() {
    if (fBlock)
        sodium_memzero(fBlock->Bytes(), fBlock->capacity);
    SetBlock(nullptr);
}

std::size_t LockContentBound(std::size_t length) {
    z_stream stream = WipingStream();
    if (deflateInit2(&stream, 9, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    // deflateBound depends on the stream's settings, so the deflateInit2 arguments here must stay
    // equal to those in DeflateLockContent.
    const std::size_t bound = deflateBound(&stream, static_cast<uLong>(length));
    deflateEnd(&stream);
    return bound;
}

std::size_t DeflateLockContent(const uint8* in, std::size_t length, uint8* out, std::size_t capacity) {
    // zlib counts in uInt; a larger length would be cut by the casts below and only part of the
    // data packed.
    if (length > std::numeric_limits<uInt>::max() || capacity > std::numeric_limits<uInt>::max())
        return 0;
    z_stream stream = WipingStream();
    if (deflateInit2(&stream, 9, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    stream.next_in = const_cast<uint8*>(in);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(capacity);
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    // With Z_FINISH in a single call, Z_STREAM_END comes only when all output fitted. Even empty
    // input deflates to two bytes, so 0 cannot be mistaken for a result.
    return result == Z_STREAM_END ? written : 0;
}

bool InflateLockContent(const uint8* in, std::size_t inLength, uint8* out, std::size_t length) {
    if (inLength > std::numeric_limits<uInt>::max() || length > std::numeric_limits<uInt>::max())
        return false;
    z_stream stream = WipingStream();
    if (inflateInit2(&stream, kRawWindowBits) != Z_OK)
        return false;
    stream.next_in = const_cast<uint8*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(length);
    const int result = inflate(&stream, Z_FINISH);
    // Data that is too long never reaches Z_STREAM_END, and data that is too short fails the
    // count: 90 bytes inflated where 100 were expected gives false.
    const bool whole = result == Z_STREAM_END && stream.total_out == length;
    inflateEnd(&stream);
    return whole;
}

bool InflateLockContentGrowing(const uint8* in, std::size_t inLength, LockSecretBuffer& out,
                               std::size_t* written, std::size_t limit) {
    *written = 0;
    if (inLength > std::numeric_limits<uInt>::max())
        return false;
    z_stream stream = WipingStream();
    if (inflateInit2(&stream, kRawWindowBits) != Z_OK)
        return false;
    stream.next_in = const_cast<uint8*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    int result = Z_OK;
    while (result == Z_OK) {
        // A full buffer doubles, from at least 4096 up to the limit: an empty one with limit 10000
        // goes to 4096, 8192, then 10000. The next attempt cannot grow, and the break leaves
        // result at Z_OK, which the return counts as failure.
        if (stream.total_out == out.Size()) {
            const std::size_t grown = std::min(limit, std::max<std::size_t>(out.Size() * 2, 4096));
            if (grown <= out.Size() || !out.Grow(grown))
                break;  // past the limit, or out of memory
        }
        // Worked out anew each round, since Grow moves the bytes to another block.
        stream.next_out = out.Data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.Size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
        // Input that ends before the data does makes no more progress.
        if (result == Z_BUF_ERROR || (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            result = Z_DATA_ERROR;
    }
    *written = stream.total_out;
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

// The prototype lock's blobs and cipher. Locked content is the ICML of the prototype story,
// raw-deflated and enciphered with a secretbox under a key fixed in the plug-in and a nonce drawn
// for each lock: any copy of Corvel can decipher it to run an import, and the password, kept as
// an argon2id hash over the nonce and the password, guards unlocking.

#include "engine/prototype_lock.h"
#include "host/dates.h"
#include "host/pm_string_utils.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "docmodel/icml.h"
#include "engine/story_names.h"
#include "foundation/host_strings.h"
#include "host/application.h"
#include "host/clock.h"
#include "host/data_blobs.h"
#include "host/document.h"
#include "host/icml.h"
#include "host/persist_uid_data.h"
#include "host/pm_stream.h"
#include "host/session.h"
#include "host/utils_boss.h"
#include "lock_secrets.h"

namespace {

constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
static_assert(kNonceBytes == 24);
// Magic, plain length, tag.
constexpr std::size_t kContentHeader = 8 + crypto_secretbox_MACBYTES;
static_assert(kContentHeader == 24);
constexpr uint8 kMagic[4] = {'Z', 'q', 'L', 0};
// A stored hash string takes 1 to 127 characters after the nonce.
constexpr int32 kMinPasswordBlob = kNonceBytes + 1;
constexpr int32 kMaxPasswordBlob = kNonceBytes + 127;
constexpr std::size_t kHashBuffer = 128;
// The hash's cost: two passes over 64 MiB. A stored hash asking for more is refused.
constexpr unsigned long long kHashOperations = 2;
constexpr std::size_t kHashMemory = 67108864;
// No prototype deciphers to more than this, nor to more than raw deflate can make of its bytes.
constexpr std::size_t kMaxPlainLength = 256u << 20;
constexpr uint64 kMaxDeflateRatio = 1032;
// Legacy content without a hash is at least this long.
constexpr int32 kMinLegacyContent = 6;

constexpr uint8 kContentKey[crypto_secretbox_KEYBYTES] = {
    0x5b, 0x1f, 0x03, 0xc7, 0xa9, 0xe2, 0xd4, 0x80, 0x6f, 0x3a, 0x1c, 0x5e, 0x7b, 0x9d, 0x2f, 0x40,
    0x68, 0xac, 0x3e, 0x5d, 0x7f, 0x19, 0xb2, 0xc4, 0xe6, 0xa8, 0xd0, 0xf2, 0x14, 0x36, 0x58, 0xa7};

constexpr PrototypeLockKey kAllLockKeys[] = {kLockedContentKey, kLockPasswordKey, kLockerNumberKey,
                                             kLockerNameKey, kLockInfoKey};

LockPasswordVerifier gVerifier = nullptr;

int VerifyWithSodium(const char* hash, const char* password, unsigned long long length) {
    return crypto_pwhash_argon2id_str_verify(hash, password, length);
}

InterfacePtr<IDataBlobs> BlobsOf(IDocument* document) {
    return InterfacePtr<IDataBlobs>(document, UseDefaultIID());
}

void RemoveLockBlobs(IDataBlobs* blobs) {
    for (PrototypeLockKey key : kAllLockKeys)
        blobs->RemoveBlob(key);
}

uint32 ReadLittleEndian32(const uint8* bytes) {
    return static_cast<uint32>(bytes[0]) | static_cast<uint32>(bytes[1]) << 8 |
           static_cast<uint32>(bytes[2]) << 16 | static_cast<uint32>(bytes[3]) << 24;
}

void WriteLittleEndian32(uint8* bytes, uint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8>(value >> (8 * i));
}

// The locker number's blob: false when it holds fewer than 4 bytes.
bool ReadLockerNumber(IDataBlobs* blobs, int32* number) {
    uint8 bytes[4] = {};
    if (blobs->ReadBlob(kLockerNumberKey, bytes, sizeof bytes) < static_cast<int32>(sizeof bytes))
        return false;
    *number = static_cast<int32>(ReadLittleEndian32(bytes));
    return true;
}

// "Corvel 3.7", the application's name, version and build, the system's version and the time.
std::string LockInformation() {
    std::string info = "Corvel 3.7\n";
    if (IApplication* application = GetExecutionContextApplication()) {
        info += application->GetApplicationName().GetUTF8String() + " " +
                application->GetVersionString().GetUTF8String() + " " +
                application->GetBuildString().GetUTF8String() + "\n";
    }
    char line[96];
    InterfacePtr<ISystemInfo> system(GetExecutionContextSession(), UseDefaultIID());
    if (system) {
        const int32 second = system->GetMinorAndPatchVersion();
        std::snprintf(line, sizeof line, "Mac OS X %d.%d.%d\n", system->GetMajorVersion(), second / 10,
                      second % 10);
        info += line;
    }
    IDTime now;
    now.CurrentTime();
    int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    host::GetDateAndTime(now, &year, &month, &day, &hour, &minute, &second);
    std::snprintf(line, sizeof line, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    info += line;
    return info;
}

// Hashes the nonce and password into `hash` (zero-terminated): false on failure.
bool HashPassword(const NonceAndPasswordXferBytes& secret, char (&hash)[kHashBuffer]) {
    if (secret.GetLength() < kNonceBytes)
        return false;
    if (crypto_pwhash_argon2id_str(hash, reinterpret_cast<const char*>(secret.Bytes()), secret.GetLength(),
                                   kHashOperations, kHashMemory) != 0)
        return false;
    const std::size_t length = strnlen(hash, kHashBuffer);
    return length >= 1 && length <= 127;
}

// Writes the cipher's blobs: the nonce and hash, then the content. 0, or the error to answer.
CorvelErrorCode WriteCipherBlobs(IDataBlobs* blobs, const uint8* icml, uint32 length,
                                 const PMString& password) {
    uint8 nonce[kNonceBytes];
    randombytes_buf(nonce, sizeof nonce);
    NonceAndPasswordXferBytes secret(nonce, password);
    char hash[kHashBuffer] = {};
    const bool hashed = HashPassword(secret, hash);
    sodium_memzero(nonce, sizeof nonce);
    if (!hashed)
        return kCorvelCannotLockErrorCode;
    {
        const std::size_t hashLength = std::strlen(hash);
        LockSecretBuffer record(kNonceBytes + hashLength);
        if (!record.Data())
            return kCorvelCannotLockErrorCode;
        std::memcpy(record.Data(), secret.Bytes(), kNonceBytes);
        std::memcpy(record.Data() + kNonceBytes, hash, hashLength);
        if (blobs->WriteBlob(kLockPasswordKey, record.Data(), static_cast<int32>(record.Size())) != kSuccess)
            return kCorvelEncipherErrorCode;
    }
    const std::size_t bound = LockContentBound(length);
    LockSecretBuffer content(kContentHeader + bound);
    if (bound == 0 || !content.Data())
        return kCorvelCannotLockErrorCode;
    std::memcpy(content.Data(), kMagic, sizeof kMagic);
    WriteLittleEndian32(content.Data() + 4, length);
    const std::size_t compressed = DeflateLockContent(icml, length, content.Data() + kContentHeader, bound);
    if (compressed == 0 || compressed + kContentHeader >= 2147483647u)
        return kCorvelEncipherErrorCode;
    // In place: the compressed bytes at 24 become the tag at 8 and the ciphertext after it.
    if (crypto_secretbox_easy(content.Data() + 8, content.Data() + kContentHeader, compressed, secret.Bytes(),
                              kContentKey) != 0)
        return kCorvelEncipherErrorCode;
    const auto stored = static_cast<int32>(compressed + kContentHeader);
    if (blobs->WriteBlob(kLockedContentKey, content.Data(), stored) != kSuccess ||
        blobs->GetBlobSize(kLockedContentKey) != stored)
        return kCorvelEncipherErrorCode;
    return kSuccess;
}

// The stored hash string of a current lock, zero-terminated, and its nonce.
struct StoredHash {
    uint8 nonce[kNonceBytes];
    char hash[kHashBuffer];

    ~StoredHash() { sodium_memzero(this, sizeof *this); }
};

// Reads a password blob of a current lock: false for a short read.
bool ReadStoredHash(IDataBlobs* blobs, int32 size, StoredHash* stored) {
    LockSecretBuffer record(kMaxPasswordBlob + 1);
    if (!record.Data() || blobs->ReadBlob(kLockPasswordKey, record.Data(), size) != size)
        return false;
    std::memcpy(stored->nonce, record.Data(), kNonceBytes);
    std::memset(stored->hash, 0, sizeof stored->hash);
    std::memcpy(stored->hash, record.Data() + kNonceBytes, static_cast<std::size_t>(size) - kNonceBytes);
    return true;
}

bool IsCurrentLock(int32 passwordBlobSize) {
    return passwordBlobSize >= kMinPasswordBlob && passwordBlobSize <= kMaxPasswordBlob;
}

// Deciphers and inflates a current lock's content into `plain`.
bool DecipherContent(IDataBlobs* blobs, int32 passwordBlobSize, LockSecretBuffer& plain,
                     std::size_t* plainLength) {
    StoredHash stored;
    if (!ReadStoredHash(blobs, passwordBlobSize, &stored))
        return false;
    const int32 size = blobs->GetBlobSize(kLockedContentKey);
    if (size < static_cast<int32>(kContentHeader))
        return false;
    LockSecretBuffer content(static_cast<std::size_t>(size));
    if (!content.Data() || blobs->ReadBlob(kLockedContentKey, content.Data(), size) != size ||
        std::memcmp(content.Data(), kMagic, sizeof kMagic) != 0)
        return false;
    const uint32 length = ReadLittleEndian32(content.Data() + 4);
    const uint64 compressed = static_cast<uint64>(size) - kContentHeader;
    // No more than raw deflate can make of the bytes, and within the bound of every prototype.
    if (length == 0 || length > compressed * kMaxDeflateRatio + 64 || length > kMaxPlainLength)
        return false;
    if (crypto_secretbox_open_easy(content.Data() + kContentHeader, content.Data() + 8,
                                   static_cast<unsigned long long>(size) - 8, stored.nonce, kContentKey) != 0)
        return false;
    if (!plain.Grow(length) ||
        !InflateLockContent(content.Data() + kContentHeader, compressed, plain.Data(), length))
        return false;
    *plainLength = length;
    return true;
}

// Inflates the content of a lock without a hash into `plain`.
bool InflateLegacyContent(IDataBlobs* blobs, LockSecretBuffer& plain, std::size_t* plainLength) {
    const int32 size = blobs->GetBlobSize(kLockedContentKey);
    if (size < kMinLegacyContent)
        return false;
    LockSecretBuffer content(static_cast<std::size_t>(size));
    if (!content.Data() || blobs->ReadBlob(kLockedContentKey, content.Data(), size) != size)
        return false;
    // Plain ICML was never a lock.
    if (std::memcmp(content.Data(), "<?xml", 5) == 0)
        return false;
    // Raw deflate makes at most 1032 bytes of one: data claiming more is damaged.
    const uint64 limit = std::min<uint64>(kMaxPlainLength, static_cast<uint64>(size) * kMaxDeflateRatio + 64);
    return InflateLockContentGrowing(content.Data(), static_cast<std::size_t>(size), plain, plainLength,
                                     static_cast<std::size_t>(limit));
}

}  // namespace

bool InitLockCryptography() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void SetLockPasswordVerifier(LockPasswordVerifier verifier) { gVerifier = verifier; }

bool IsLockedPrototype(IDocument* document) {
    if (!document)
        return false;
    InterfacePtr<IPersistUIDData> reference(document->GetDocWorkSpace(), IID_ICORVELPROTOTYPEREF);
    InterfacePtr<IDataBlobs> blobs = BlobsOf(document);
    return reference && reference->GetUID() != kInvalidUID && blobs &&
           blobs->GetBlobSize(kLockedContentKey) > 0;
}

CorvelErrorCode LockPrototypeStory(IDocument* document, const UIDRef& story, const PMString& password) {
    if (password.IsEmpty() || !BlobsOf(document))
        return kCorvelCannotLockErrorCode;
    ZqICMLXferBytes sink(story);
    sink.KeepSecret();
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&sink, 0, 1);
    InterfacePtr<IICMLExportUtils> exporter = UtilsBoss::QueryUtils<IICMLExportUtils>();
    if (!stream || !exporter)
        return kCorvelCannotLockErrorCode;
    const ErrorCode exported = exporter->ExportStoryAsICML(UIDList(story), stream.get());
    if (exported != kSuccess)
        return exported;
    stream->Close();
    sink.SetEndOfStream();
    const ZqMemoryBlock* block = sink.GetBlock();
    if (!block || block->length == 0)
        return kCorvelCannotLockErrorCode;
    return WriteLockBlobs(document, block->Bytes(), block->length, password);
}

CorvelErrorCode WriteLockBlobs(IDocument* document, const uint8* icml, uint32 length,
                               const PMString& password) {
    InterfacePtr<IDataBlobs> blobs = BlobsOf(document);
    if (!blobs)
        return kCorvelCannotLockErrorCode;
    const bool locking = icml && length > 0;
    // An empty password, or no cryptography, locks nothing and leaves any lock there in place.
    if (locking && (password.IsEmpty() || !InitLockCryptography()))
        return kCorvelCannotLockErrorCode;
    RemoveLockBlobs(blobs.get());
    if (!locking)
        return kSuccess;
    // A lock that fails part way leaves no half lock behind.
    const CorvelErrorCode result = WriteCipherBlobs(blobs.get(), icml, length, password);
    if (result != kSuccess) {
        RemoveLockBlobs(blobs.get());
        return result;
    }
    IApplication* application = GetExecutionContextApplication();
    const PMString locker = application ? application->GetUserName() : PMString();
    if (!locker.IsEmpty()) {
        const std::string name = locker.GetUTF8String();
        blobs->WriteBlob(kLockerNameKey, name.data(), static_cast<int32>(name.size()));
    }
    const std::string info = LockInformation();
    blobs->WriteBlob(kLockInfoKey, info.data(), static_cast<int32>(info.size()));
    return kSuccess;
}

bool CheckLockPassword(IDocument* document, const PMString& password) {
    return IsLockedPrototype(document) && VerifyLockPassword(document, password);
}

bool VerifyLockPassword(IDocument* document, const PMString& password) {
    InterfacePtr<IDataBlobs> blobs = BlobsOf(document);
    if (!blobs || !InitLockCryptography())
        return false;
    const int32 size = blobs->GetBlobSize(kLockPasswordKey);
    if (!password.IsEmpty() && IsCurrentLock(size)) {
        StoredHash stored;
        if (!ReadStoredHash(blobs.get(), size, &stored))
            return false;
        // A hash that asks for another cost than locks are made with could ask for hours or
        // terabytes: it is refused before it is tried.
        if (crypto_pwhash_argon2id_str_needs_rehash(stored.hash, kHashOperations, kHashMemory) != 0)
            return false;
        NonceAndPasswordXferBytes secret(stored.nonce, password);
        if (secret.GetLength() < kNonceBytes)
            return false;
        const LockPasswordVerifier verify = gVerifier ? gVerifier : &VerifyWithSodium;
        return verify(stored.hash, reinterpret_cast<const char*>(secret.Bytes()), secret.GetLength()) == 0;
    }
    // Locks without a hash open with their locker's number, or with anything when it is 0; an
    // empty password opens only those whose number is 0.
    int32 number = 0;
    if (!ReadLockerNumber(blobs.get(), &number))
        return false;
    if (number == 0)
        return true;
    if (password.IsEmpty())
        return false;
    PMString decimal;
    host::AppendNumber(decimal, number);
    return password.Compare(kTrue, decimal) == 0;
}

CorvelErrorCode RemovePrototypeLock(IDocument* document, const PMString& password) {
    if (!IsLockedPrototype(document))
        return kCorvelNotLockedErrorCode;
    if (!VerifyLockPassword(document, password))
        return kCorvelWrongPasswordErrorCode;
    return WriteLockBlobs(document, nullptr, 0, password);
}

CorvelErrorCode DecipherLockedPrototype(UIDRef* story, IDataBase* db, IDocument* document) {
    *story = UIDRef();
    InterfacePtr<IDataBlobs> blobs = BlobsOf(document);
    if (!db || !blobs || !InitLockCryptography())
        return kCorvelDecipherErrorCode;
    LockSecretBuffer plain(0);
    std::size_t length = 0;
    const int32 passwordBlobSize = blobs->GetBlobSize(kLockPasswordKey);
    const bool read = IsCurrentLock(passwordBlobSize)
                          ? DecipherContent(blobs.get(), passwordBlobSize, plain, &length)
                      : passwordBlobSize == 0 ? InflateLegacyContent(blobs.get(), plain, &length)
                                              : false;
    if (!read)
        return kCorvelDecipherErrorCode;
    std::unique_ptr<IPMStream> stream = StreamUtil::CreatePointerStreamRead(plain.Data(), length);
    if (!stream)
        return kCorvelDecipherErrorCode;
    return ImportICMLIntoStory(story, stream.get(), db, UIDRef());
}

PMString GetLockerName(IDocument* document) {
    InterfacePtr<IDataBlobs> blobs = BlobsOf(document);
    const int32 size = blobs ? blobs->GetBlobSize(kLockerNameKey) : 0;
    if (size <= 0)
        return PMString();
    std::string bytes(static_cast<std::size_t>(size), ' ');
    const int32 read = blobs->ReadBlob(kLockerNameKey, bytes.data(), size);
    return MakePMStringFromUTF8(bytes.data(), read);
}

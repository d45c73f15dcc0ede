#pragma once
// A document's prototype locked with a password: the prototype story saved as ICML, compressed,
// enciphered and kept in data blobs of the document with a password hash, the locker's name and
// a line about the lock. An import deciphers it without a password; unlocking takes the password.

#include "engine/corvel_errors.h"
#include "foundation/corvel_ids.h"
#include "host/database.h"
#include "host/pm_string.h"

class IDocument;

// The data blobs of a lock, on the document's root.
enum PrototypeLockKey : uint32 {
    kLockedContentKey = 0xA6713,  // "ZqL\0", the ICML's length, the tag and the ciphertext
    kLockPasswordKey = 0xA6732,   // the cipher's nonce, then the password's hash string
    kLockerNumberKey = 0xA6714,   // a signed 32-bit number, read for locks without a hash
    kLockerNameKey = 0xA6715,     // the locker's name in UTF-8
    kLockInfoKey = 0xA6716,       // the program, application, system and time of the lock
};

// The command that locks (the host's boolean data, 4099, true) or unlocks the prototype of the
// document of its item list with the password of its string data (4103).
constexpr ClassID kLockPrototypeCmdBoss{kCorvelPrefix + 0x12};

// The lock's codes: it cannot be made; enciphering, storing or the banner failed; the
// prototype is not locked; wrong password; the locked content cannot be deciphered; the
// deciphered prototype cannot be put back.
// The prototype is locked and cannot be replaced.
constexpr CorvelErrorCode kCorvelLockedPrototypeErrorCode = kCorvelPrefix + 0x08;
constexpr CorvelErrorCode kCorvelCannotLockErrorCode = kCorvelPrefix + 0x09;
constexpr CorvelErrorCode kCorvelEncipherErrorCode = kCorvelPrefix + 0x0A;
constexpr CorvelErrorCode kCorvelNotLockedErrorCode = kCorvelPrefix + 0x0B;
constexpr CorvelErrorCode kCorvelWrongPasswordErrorCode = kCorvelPrefix + 0x0C;
constexpr CorvelErrorCode kCorvelDecipherErrorCode = kCorvelPrefix + 0x0D;
constexpr CorvelErrorCode kCorvelRestoreErrorCode = kCorvelPrefix + 0x0E;

// Prepares the cryptography once per process; false when it cannot run, after which locking,
// password checks and deciphering all refuse.
bool InitLockCryptography();

// The document names a prototype story and holds locked content.
bool IsLockedPrototype(IDocument* document);
// Saves the story as ICML and locks it with the password (WriteLockBlobs).
CorvelErrorCode LockPrototypeStory(IDocument* document, const UIDRef& story, const PMString& password);
// Removes the lock's blobs, then, given ICML bytes, writes a new lock of them. Without bytes
// the removal is all (0). An empty password locks nothing: kCorvelCannotLockErrorCode before
// anything is removed. A lock that fails part way removes what it wrote.
CorvelErrorCode WriteLockBlobs(IDocument* document, const uint8* icml, uint32 length,
                               const PMString& password);
// IsLockedPrototype and VerifyLockPassword.
bool CheckLockPassword(IDocument* document, const PMString& password);
// The password opens the document's lock.
bool VerifyLockPassword(IDocument* document, const PMString& password);
// With the right password, removes the lock's blobs: 0, kCorvelNotLockedErrorCode,
// kCorvelWrongPasswordErrorCode, or kCorvelCannotLockErrorCode without blobs.
CorvelErrorCode RemovePrototypeLock(IDocument* document, const PMString& password);
// A new story of `db` holding the locked prototype as it was locked: 0 with the story in
// *story, else kCorvelDecipherErrorCode or the ICML import's error, with no story left.
CorvelErrorCode DecipherLockedPrototype(UIDRef* story, IDataBase* db, IDocument* document);
// The name of the user who locked; empty when the lock names none.
PMString GetLockerName(IDocument* document);

// The check of a password against a stored hash string: 0 when it matches. Tests and fuzz
// targets put their own in place of the real one, which takes 64 MiB a call; null restores it.
using LockPasswordVerifier = int (*)(const char* hash, const char* password, unsigned long long length);
void SetLockPasswordVerifier(LockPasswordVerifier verifier);

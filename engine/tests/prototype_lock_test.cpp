// Locked prototypes: the blobs a lock writes, byte for byte through the fixed key; password
// checks and deciphering of current, legacy and damaged locks; the lock command with its banner
// and its unlock; imports that run a locked prototype.

#include <gtest/gtest.h>
#include <sodium.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/corvel_facade.h"
#include "engine/corvel_utils.h"
#include "engine/prototype_lock.h"
#include "engine/story_names.h"
#include "engine_testing/text_files.h"
#include "host/application.h"
#include "host/cmd_utils.h"
#include "host/command_data.h"
#include "host/data_blobs.h"
#include "host/document.h"
#include "host/error_utils.h"
#include "host/plug_in.h"
#include "host/pm_stream.h"
#include "host/story_edit_locks.h"
#include "host/strands.h"
#include "host/styles.h"
#include "host/testing/command_journal.h"
#include "host/testing/document_builder.h"
#include "host/testing/utf8.h"
#include "host/text_commands.h"
#include "host/text_model.h"
#include "host/utils_boss.h"
#include "locked_prototype_fixture.h"

namespace {

using locked_prototype_testing::LockedPrototypeFixture;
using locked_prototype_testing::P;
using locked_prototype_testing::Text;

using host::testing::PrintUTF8;

// The tests open content blobs with their own copy of the 32-byte secretbox key instead of asking
// the engine for it. If the engine sealed under other bytes, crypto_secretbox_open_easy would fail
// its authentication and the byte-for-byte test with it.
const uint8 kFixedKey[32] = {0x5b, 0x1f, 0x03, 0xc7, 0xa9, 0xe2, 0xd4, 0x80, 0x6f, 0x3a, 0x1c,
                             0x5e, 0x7b, 0x9d, 0x2f, 0x40, 0x68, 0xac, 0x3e, 0x5d, 0x7f, 0x19,
                             0xb2, 0xc4, 0xe6, 0xa8, 0xd0, 0xf2, 0x14, 0x36, 0x58, 0xa7};

// Window bits of -15 give a bare deflate stream without zlib header or checksum. The lock test
// compares this output byte for byte with what the engine sealed, so level, memory level and
// strategy must stay the engine's own.
std::vector<uint8> RawDeflate(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound depends on the settings of the initialised stream, so it has to follow
    // deflateInit2. With that much room a single Z_FINISH call completes the stream.
    std::vector<uint8> out(deflateBound(&z, text.size()));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Inflates in one call into a fixed 1 MiB buffer. A cut stream, or a text longer than the buffer,
// does not reach Z_STREAM_END and fails the expectation here, though whatever was written is still
// returned.
std::string RawInflate(const uint8* data, std::size_t size) {
    z_stream z{};
    inflateInit2(&z, -15);
    std::string out(1 << 20, '\0');
    z.next_in = const_cast<uint8*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// Every password check in these tests compares with the stored hash cheaply unless a test
// asks for the real one, which takes 64 MiB a call.
int gVerifications = 0;
// Counts the call and then runs libsodium's argon2id check, so a test sees the true verdict and
// also whether a hash was tried at all.
int CountingVerifier(const char* hash, const char* password, unsigned long long length) {
    ++gVerifications;
    return crypto_pwhash_argon2id_str_verify(hash, password, length);
}

class PrototypeLockTest : public LockedPrototypeFixture {
protected:
    // The counter is a global and outlives each fixture object, so it starts from 0 here; the
    // counts the tests expect are per test.
    PrototypeLockTest() {
        gVerifications = 0;
        SetLockPasswordVerifier(&CountingVerifier);
    }
    // The installed verifier also outlives the fixture, so it is taken out again; otherwise tests
    // run later in the same process would still go through the counter.
    ~PrototypeLockTest() override { SetLockPasswordVerifier(nullptr); }

    InterfacePtr<IDataBlobs> Blobs() const {
        return InterfacePtr<IDataBlobs>(Document().get(), UseDefaultIID());
    }
    // The size is asked for first to make room for the read. A key whose size is 0 gives an empty
    // vector, which is how the tests see that a blob is absent.
    std::vector<uint8> Blob(uint32 key) const {
        std::vector<uint8> bytes(static_cast<std::size_t>(Blobs()->GetBlobSize(key)));
        Blobs()->ReadBlob(key, bytes.data(), static_cast<int32>(bytes.size()));
        return bytes;
    }
    void SetBlob(uint32 key, const std::vector<uint8>& bytes) {
        Blobs()->WriteBlob(key, bytes.data(), static_cast<int32>(bytes.size()));
    }

    // A successful decipher adds a story to the document. The tests delete it through the host's
    // command so that later story counts compare with the same baseline.
    static ErrorCode DeleteStoryForTest(const UIDRef& story) {
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(host::kDeleteStoryCmdBoss));
        remove->SetItemList(UIDList(story));
        return CmdUtils::ProcessCommand(remove.get());
    }
};

// The content blob is the magic, the plain length and the secretbox of the raw-deflated ICML
// under the fixed key and the nonce stored before the hash; the other blobs say who locked and
// where. A second lock of the same bytes shares nothing secret with the first.
TEST_F(PrototypeLockTest, TheBlobsOfALockByteForByte) {
    MakePrototype(u"text");
    host::SetUserName(Text("Ann \xC3\x85sa"));
    const std::string icml = "<?xml version=\"1.0\"?><Document>" + std::string(5000, 'x') + "</Document>";
    const auto* bytes = reinterpret_cast<const uint8*>(icml.data());
    ASSERT_EQ(WriteLockBlobs(Document().get(), bytes, static_cast<uint32>(icml.size()), Text("secret")),
              kSuccess);

    const std::vector<uint8> content = Blob(kLockedContentKey);
    const std::vector<uint8> password = Blob(kLockPasswordKey);
    // 24 bytes is the least a content blob can have: 4 of magic, 4 of plain length and the 16-byte
    // authenticator that secretbox puts before the ciphertext.
    ASSERT_GE(content.size(), 24u);
    // The magic ends in a zero byte, so it is compared by length and not as a C string.
    EXPECT_EQ(std::memcmp(content.data(), "ZqL\0", 4), 0);
    uint32 length = 0;
    std::memcpy(&length, content.data() + 4, 4);
    EXPECT_EQ(length, icml.size());
    ASSERT_GT(password.size(), 25u);
    // The password blob starts with the 24-byte nonce, and the hash string follows. Its
    // ten-character prefix therefore fills bytes 24 to 33.
    EXPECT_EQ(std::string(password.begin() + 24, password.begin() + 34), "$argon2id$");
    std::vector<uint8> plain(content.size() - 24);
    // The box begins after the 8 bytes of magic and length. Its nonce comes from the other blob,
    // so neither blob can be opened without the other.
    ASSERT_EQ(crypto_secretbox_open_easy(plain.data(), content.data() + 8, content.size() - 8,
                                         password.data(), kFixedKey),
              0);
    EXPECT_EQ(plain, RawDeflate(icml));
    EXPECT_EQ(RawInflate(plain.data(), plain.size()), icml);

    EXPECT_EQ(Blob(kLockerNameKey), std::vector<uint8>({'A', 'n', 'n', ' ', 0xC3, 0x85, 's', 'a'}));
    EXPECT_EQ(GetLockerName(Document().get()).GetUTF8String(), "Ann \xC3\x85sa");
    const std::vector<uint8> info = Blob(kLockInfoKey);
    const std::string infoText(info.begin(), info.end());
    // The three lines take 11, 16 and 17 bytes, 44 together. The 19 bytes after them are checked
    // by length only.
    EXPECT_EQ(infoText.rfind("Corvel 3.7\nInDesign 19.0 1\nMac OS X 10.15.7\n", 0), 0u) << infoText;
    EXPECT_EQ(infoText.size(), 44u + 19u) << infoText;
    // A lock with a hash writes no locker number; that blob matters only for locks without a hash.
    EXPECT_TRUE(Blob(kLockerNumberKey).empty());

    // Same bytes and same password again: a fresh nonce changes the sealed content, and a fresh
    // salt changes the hash string.
    ASSERT_EQ(WriteLockBlobs(Document().get(), bytes, static_cast<uint32>(icml.size()), Text("secret")),
              kSuccess);
    const std::vector<uint8> again = Blob(kLockPasswordKey);
    EXPECT_NE(std::vector<uint8>(again.begin(), again.begin() + 24),
              std::vector<uint8>(password.begin(), password.begin() + 24));
    EXPECT_NE(std::vector<uint8>(again.begin() + 24, again.end()),
              std::vector<uint8>(password.begin() + 24, password.end()));
    EXPECT_NE(Blob(kLockedContentKey), content);
}

// Without a user name there is no name blob, and the locker's name is empty. An empty password
// locks nothing and leaves a lock that is there in place; no content removes every blob.
TEST_F(PrototypeLockTest, NamelessLocksEmptyPasswordsAndRemoval) {
    MakePrototype(u"text");
    const std::string icml = "<?xml?><Document/>";
    const auto* bytes = reinterpret_cast<const uint8*>(icml.data());
    ASSERT_EQ(WriteLockBlobs(Document().get(), bytes, static_cast<uint32>(icml.size()), Text("pw")),
              kSuccess);
    EXPECT_EQ(Blobs()->GetBlobSize(kLockerNameKey), 0);
    EXPECT_TRUE(GetLockerName(Document().get()).IsEmpty());
    const std::vector<uint8> content = Blob(kLockedContentKey);

    EXPECT_EQ(WriteLockBlobs(Document().get(), bytes, static_cast<uint32>(icml.size()), PMString()),
              kCorvelCannotLockErrorCode);
    // A new lock would have drawn a new nonce, so equal bytes mean the old blob was not rewritten.
    EXPECT_EQ(Blob(kLockedContentKey), content);

    // Locking writes no number, so one is planted to show that removal clears it as well.
    SetBlob(kLockerNumberKey, {1, 0, 0, 0});
    // The password is empty here too, yet the call succeeds: having no content is decided before
    // an empty password is refused.
    ASSERT_EQ(WriteLockBlobs(Document().get(), nullptr, 0, PMString()), kSuccess);
    for (uint32 key : {kLockedContentKey, kLockPasswordKey, kLockerNumberKey, kLockerNameKey, kLockInfoKey})
        EXPECT_EQ(Blobs()->GetBlobSize(key), 0) << std::hex << key;
}

// Which passwords open which locks: current locks by their hash (a hash that asks for another
// cost is refused untried), locks without a hash by their locker number.
TEST_F(PrototypeLockTest, PasswordChecks) {
    MakePrototype(u"text");
    ASSERT_EQ(Lock("right"), kSuccess);
    const std::vector<uint8> hash = Blob(kLockPasswordKey);
    EXPECT_TRUE(CheckLockPassword(Document().get(), Text("right")));
    EXPECT_FALSE(CheckLockPassword(Document().get(), Text("Right")));
    EXPECT_FALSE(CheckLockPassword(Document().get(), PMString()));
    // Three checks but two verifications: the empty password is turned down without trying the
    // hash.
    EXPECT_EQ(gVerifications, 2);

    // The same hash made with a tenfold memory cost.
    std::string costly(hash.begin(), hash.end());
    // The search starts at 24 to skip the random nonce. The cost is in KiB, so 65536 is 64 MiB and
    // 655360 is 640 MiB.
    costly.replace(costly.find("m=65536", 24), 7, "m=655360");
    SetBlob(kLockPasswordKey, std::vector<uint8>(costly.begin(), costly.end()));
    EXPECT_FALSE(CheckLockPassword(Document().get(), Text("right")));
    // Still 2, so the cost was read from the hash string and refused before any memory was spent
    // on it.
    EXPECT_EQ(gVerifications, 2);

    // Locks without a hash: no password blob, or one of a length that holds no hash.
    struct Case {
        std::vector<uint8> passwordBlob;
        std::vector<uint8> number;
        const char* password;
        bool opens;
    };
    // Locker numbers are four bytes, lowest first, and signed: 42, 0, 0, 0 is 42 and four 0xFF
    // bytes are -1.
    const std::vector<uint8> zero{0, 0, 0, 0}, n42{42, 0, 0, 0}, minus1{0xFF, 0xFF, 0xFF, 0xFF};
    // Number 0 opens with any password, even an empty one; another number only with its decimal
    // text. A missing or two-byte number opens nothing. Password blobs of 24 bytes (a nonce alone)
    // and of 152 count as holding no hash, so the number decides.
    const Case cases[] = {
        {{}, zero, "anything", true},
        {{}, zero, "", true},
        {{}, n42, "42", true},
        {{}, n42, "43", false},
        {{}, n42, "", false},
        {{}, minus1, "-1", true},
        {{}, {}, "42", false},
        {{}, {42, 0}, "42", false},
        {std::vector<uint8>(24, 7), n42, "42", true},
        {std::vector<uint8>(152, 7), zero, "x", true},
    };
    for (const Case& c : cases) {
        Blobs()->RemoveBlob(kLockPasswordKey);
        Blobs()->RemoveBlob(kLockerNumberKey);
        SetBlob(kLockPasswordKey, c.passwordBlob);
        SetBlob(kLockerNumberKey, c.number);
        EXPECT_EQ(VerifyLockPassword(Document().get(), Text(c.password)), c.opens)
            << c.password << " " << c.passwordBlob.size() << " " << c.number.size();
    }
    // None of the cases reached the hash verifier.
    EXPECT_EQ(gVerifications, 2);
}

// Damaged or hostile blobs are refused with the decipher code and leave no story behind.
TEST_F(PrototypeLockTest, DecipheringRefusesDamagedLocks) {
    MakePrototype(u"Some " + P(u"put a") + u" text");
    ASSERT_EQ(Lock("pw"), kSuccess);
    const std::vector<uint8> content = Blob(kLockedContentKey);
    const std::vector<uint8> hash = Blob(kLockPasswordKey);
    const int32 stories = StoryCount();

    // The intact lock is deciphered first, so the refusals below can be put down to the damage
    // done to it.
    UIDRef story;
    ASSERT_EQ(DecipherLockedPrototype(&story, db, Document().get()), kSuccess);
    EXPECT_EQ(StoryText(story.GetUID()), u"Some " + P(u"put a") + u" text");
    ASSERT_EQ(DeleteStoryForTest(story), kSuccess);

    // Replaces only the claimed plain length at offset 4; the box stays intact and still
    // authenticates, so the refusal must come from the length itself.
    auto withLength = [&](uint32 length) {
        std::vector<uint8> bytes = content;
        std::memcpy(bytes.data() + 4, &length, 4);
        return bytes;
    };
    uint32 plain = 0;
    std::memcpy(&plain, content.data() + 4, 4);
    std::vector<uint8> flipped = content;
    flipped.back() ^= 1;
    std::vector<uint8> magic = content;
    magic[2] = 'X';
    const std::string xml = "<?xml version=\"1.0\"?>";
    // Deflate expands at most about 1032 to 1, so a claim beyond that is impossible: 1000 deflated
    // bytes would claim 1,032,065. Entries with an empty password blob are read as legacy content,
    // without magic or box.
    const struct Case {
        const char* what;
        std::vector<uint8> content;
        std::vector<uint8> passwordBlob;
    } cases[] = {
        {"short", std::vector<uint8>(content.begin(), content.begin() + 23), hash},
        {"magic", magic, hash},
        {"length 0", withLength(0), hash},
        {"length - 1", withLength(plain - 1), hash},
        {"length + 1", withLength(plain + 1), hash},
        {"length past the ratio", withLength(static_cast<uint32>((content.size() - 24) * 1032 + 65)), hash},
        {"ciphertext", flipped, hash},
        {"nonce", content,
         [&] {
             auto h = hash;
             h[0] ^= 1;
             return h;
         }()},
        {"password blob of 10", content, std::vector<uint8>(10, 1)},
        {"password blob of 152", content, std::vector<uint8>(152, 1)},
        {"legacy plain ICML", std::vector<uint8>(xml.begin(), xml.end()), {}},
        {"legacy short", {1, 2, 3, 4, 5}, {}},
        {"legacy garbage", std::vector<uint8>(64, 0xFF), {}},
        {"legacy cut",
         [&] {
             // Half of a valid stream never reaches its final block, so inflating it cannot
             // finish.
             std::string text(4001, 'a');
             text.back() = 'b';
             auto d = RawDeflate(text);
             d.resize(d.size() / 2);
             return d;
         }(),
         {}},
    };
    // A lock without a hash holds the raw-deflated ICML as it is.
    ASSERT_EQ(DecipherLockedPrototype(&story, db, Document().get()), kSuccess);
    // Opens the current box with the saved nonce, inflates it and deflates it again, which gives
    // the same ICML in legacy form.
    const std::vector<uint8> legacyIcml = [&] {
        const std::vector<uint8> whole = Blob(kLockedContentKey);
        std::vector<uint8> opened(whole.size() - 24);
        EXPECT_EQ(crypto_secretbox_open_easy(opened.data(), whole.data() + 8, whole.size() - 8, hash.data(),
                                             kFixedKey),
                  0);
        const std::string text = RawInflate(opened.data(), opened.size());
        const std::vector<uint8> deflated = RawDeflate(text);
        return deflated;
    }();
    ASSERT_EQ(DeleteStoryForTest(story), kSuccess);
    // The absent password blob is what makes the content count as legacy, so it has to go before
    // the decipher below.
    Blobs()->RemoveBlob(kLockPasswordKey);
    SetBlob(kLockedContentKey, legacyIcml);
    ASSERT_EQ(DecipherLockedPrototype(&story, db, Document().get()), kSuccess);
    EXPECT_EQ(StoryText(story.GetUID()), u"Some " + P(u"put a") + u" text");
    ASSERT_EQ(DeleteStoryForTest(story), kSuccess);

    for (const Case& c : cases) {
        Blobs()->RemoveBlob(kLockPasswordKey);
        SetBlob(kLockedContentKey, c.content);
        SetBlob(kLockPasswordKey, c.passwordBlob);
        EXPECT_EQ(DecipherLockedPrototype(&story, db, Document().get()), kCorvelDecipherErrorCode) << c.what;
        // The variable still holds the story deleted above, so this also shows that a failed
        // decipher resets its result.
        EXPECT_EQ(story, UIDRef()) << c.what;
        EXPECT_EQ(StoryCount(), stories) << c.what;
    }
}

}  // namespace

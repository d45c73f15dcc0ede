// A document's lock blobs come from saved documents: any blobs must decipher into the prototype
// or answer the decipher code, check passwords to a plain answer and give a locker's name, never
// crash, hang, leave a stray story or allocate far past their size. The input is records of a
// key (its byte picks one of the five lock keys), a 16-bit length and the bytes; what follows the
// last whole record is the password. Password checks run up to the hash comparison, which is
// counted here instead of made: one real comparison takes 64 MiB.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core_plug_in.h"
#include "engine/prototype_lock.h"
#include "engine/story_names.h"
#include "foundation/host_strings.h"
#include "host/data_blobs.h"
#include "host/document.h"
#include "host/persist_uid_data.h"
#include "host/text_model.h"
#include "host/text_utils.h"
#include "host/utils_boss.h"

namespace {

constexpr PrototypeLockKey kKeys[] = {kLockedContentKey, kLockPasswordKey, kLockerNumberKey, kLockerNameKey,
                                      kLockInfoKey};

int gComparisons = 0;

int CountComparison(const char*, const char*, unsigned long long) {
    ++gComparisons;
    return -1;
}

int32 StoryCount(IDataBase* db) {
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    return stories ? stories->GetStoryCount() : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    LoadCorePlugInOnce();
    SetLockPasswordVerifier(&CountComparison);
    IDataBase* db = host::NewDocument();
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<IDataBlobs> blobs(document.get(), UseDefaultIID());
    // The prototype the lock belongs to.
    const UID prototype = UtilsBoss::QueryUtils<ITextUtils>()->CreateScratchStory(db);
    InterfacePtr<IPersistUIDData>(document->GetDocWorkSpace(), IID_ICORVELPROTOTYPEREF)->Set(prototype);

    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::size_t length = data[at + 1] | static_cast<std::size_t>(data[at + 2]) << 8;
        if (at + 3 + length > size)
            break;
        blobs->WriteBlob(kKeys[data[at] % 5], data + at + 3, static_cast<int32>(length));
        at += 3 + length;
    }
    const PMString password =
        MakePMStringFromUTF8(reinterpret_cast<const char*>(data + at), static_cast<int32>(size - at));

    GetLockerName(document.get());
    const int before = gComparisons;
    const bool opens = CheckLockPassword(document.get(), password);
    // A current lock opens only through the hash comparison, which refuses here.
    if (opens && gComparisons != before)
        std::abort();
    const int32 stories = StoryCount(db);
    UIDRef story;
    const CorvelErrorCode result = DecipherLockedPrototype(&story, db, document.get());
    if ((result == kSuccess) != (story.GetUID() != kInvalidUID))
        std::abort();
    if (result != kSuccess && StoryCount(db) != stories)
        std::abort();
    host::CloseDocument(db);
    return 0;
}

// A story's edit locks: two flags, false when new, saved with the story, and the checks that the
// text commands and the text selection's suites make with them.

#include "host/story_edit_locks.h"

#include "host/object_model.h"
#include "host/stream_xfer.h"
#include "host/text_model.h"
#include "model/host_impl_ids.h"
#include "model/host_lifecycle.h"

namespace host {
namespace {

class StoryEditLocks final : public CPMUnknown<IStoryEditLocks> {
public:
    using CPMUnknown::CPMUnknown;
    // Any non-zero value locks. PreDirty comes before the change, and is called even when the flag
    // keeps its value.
    void SetUserEditLocked(bool16 locked) override {
        PreDirty();
        fUserEdit = locked != 0;
    }
    bool16 IsUserEditLocked() const override { return fUserEdit ? kTrue : kFalse; }
    void SetInsertLocked(bool16 locked) override {
        PreDirty();
        fInsert = locked != 0;
    }
    bool16 IsInsertLocked() const override { return fInsert ? kTrue : kFalse; }

    // One function both saves and loads, so the order of the two flags is the stored format. When
    // the version comes back as 0, the flags are left as they are.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        if (XferVersion(stream, 1) == 0)
            return;
        XferBool(stream, fUserEdit);
        XferBool(stream, fInsert);
    }

private:
    bool fUserEdit = false;
    bool fInsert = false;
};

}  // namespace

// A story that does not answer the locks interface counts as unlocked.
bool IsInsertLocked(const UIDRef& story) {
    InterfacePtr<IStoryEditLocks> locks(story, UseDefaultIID());
    return locks && locks->IsInsertLocked();
}

// Asks the object in hand directly, with no lookup through a UIDRef.
bool IsInsertLocked(const IPMUnknown* story) {
    InterfacePtr<IStoryEditLocks> locks(story, UseDefaultIID());
    return locks && locks->IsInsertLocked();
}

bool IsUserEditLocked(const UIDRef& story) {
    InterfacePtr<IStoryEditLocks> locks(story, UseDefaultIID());
    return locks && locks->IsUserEditLocked();
}

void RegisterStoryEditLockClasses() {
    static const ImplementationInfo kImplementations[] = {
        {kStoryEditLocksImpl, &MakeImplementation<StoryEditLocks>, &ReadWriteImplementation<StoryEditLocks>,
         &CopyImplementation<StoryEditLocks>},
    };
    // This puts the locks on the story's boss under their default IID, which is what the checks
    // above query. Without it they would find no locks there and answer false.
    static const AddIn kAddIns[] = {
        {kTextStoryBoss, {{PMIID{IStoryEditLocks::kDefaultIID}, kStoryEditLocksImpl}}},
    };
    RegisterImplementations(kImplementations);
    RegisterAddIns(kAddIns);
}

}  // namespace host

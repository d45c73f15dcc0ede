/*
 * Maps the UIDs of a database to their Boss objects, from creation or restoring through interface
 * queries to deletion. The abort logs hear of a new object once it exists, but of a deletion or a
 * change beforehand, while the old state is still there. Objects leave through DetachFromDataBase
 * rather than a delete, because references to them may still be held elsewhere.
 */
#include "host/database.h"

#include <algorithm>

#include "abort_log.h"
#include "host/object_model.h"
#include "host/threading.h"
#include "object_model_state.h"

IDataBase::IDataBase(ClassID rootClass) {
    fRootUID = NewUID(rootClass);
    // NewUID has just set the flag for the root object; a new database starts out unmodified.
    fModified = false;
}

// Unlike NewUID, this leaves the modified flag, the abort logs and fNextUID alone, and an object
// already at the UID stays.
void IDataBase::RestoreUID(UID uid, ClassID cls) {
    if (!fObjects.contains(uid))
        fObjects.emplace(uid, new Boss(cls, this, uid));
}

void IDataBase::SetRootAndNextUID(UID root, UID next) {
    // `next` must lie above the restored UIDs, since NewUID hands it out without looking whether
    // it is taken.
    fRootUID = root;
    fNextUID = next;
}

IDataBase::~IDataBase() {
    // Newest first, so children go before the objects that made them.
    const std::vector<UID> uids = GetUIDs();
    for (auto uid = uids.rbegin(); uid != uids.rend(); ++uid)
        fObjects.at(*uid)->DetachFromDataBase();
}

namespace {
int64 gInstantiations = 0;
}  // namespace

int64 host::InstantiationCount() { return gInstantiations; }

IPMUnknown* IDataBase::Instantiate(UID uid, PMIID iid) {
    host::CheckMainThread("IDataBase::Instantiate");
    ++gInstantiations;
    Boss* boss = FindBoss(uid);
    return boss ? boss->Query(iid) : nullptr;
}

bool16 IDataBase::IsValidUID(UID uid) const { return fObjects.contains(uid) ? kTrue : kFalse; }

ClassID IDataBase::GetClass(UID uid) const {
    Boss* boss = FindBoss(uid);
    return boss ? boss->GetClass() : ClassID{};
}

Boss* IDataBase::FindBoss(UID uid) const {
    auto found = fObjects.find(uid);
    return found == fObjects.end() ? nullptr : found->second;
}

UID IDataBase::NewUID(ClassID cls, UID reserved) {
    // A UID never handed out, or one already in use, is no reservation: a new UID is taken.
    const bool usable = reserved != kInvalidUID && reserved < fNextUID && !fObjects.contains(reserved);
    // With fNextUID at 10 and UID 7 deleted, reserving 7 gives 7 back and leaves fNextUID at 10;
    // reserving 12 gives 10 instead.
    const UID uid = usable ? reserved : fNextUID++;
    fObjects.emplace(uid, new Boss(cls, this, uid));
    fModified = true;
    host::NoteCreatedUID(this, uid);
    return uid;
}

void IDataBase::DeleteUID(UID uid) {
    auto found = fObjects.find(uid);
    if (found == fObjects.end())
        return;
    host::NoteDeletingUID(this, uid);
    Boss* boss = found->second;
    // Out of the map before it is detached, so that no lookup can find an object that may be going
    // away.
    fObjects.erase(found);
    fModified = true;
    // Still referenced, it lives on outside the database until its last reference goes.
    boss->DetachFromDataBase();
}

std::vector<UID> IDataBase::GetUIDs() const {
    std::vector<UID> uids;
    uids.reserve(fObjects.size());
    for (const auto& [uid, boss] : fObjects)
        uids.push_back(uid);
    // Ascending order is what lets the destructor go newest first by walking backwards.
    std::sort(uids.begin(), uids.end());
    return uids;
}

void IDataBase::PreDirty(UID uid, ImplementationID impl) {
    host::NotePreDirty(this, uid, impl);
    fModified = true;
}

int32 UIDList::Location(UID uid) const {
    auto found = std::find(fUIDs.begin(), fUIDs.end(), uid);
    return found == fUIDs.end() ? -1 : static_cast<int32>(found - fUIDs.begin());
}

bool16 UIDRef::ExistsInDB() const { return fDataBase && fDataBase->IsValidUID(fUID) ? kTrue : kFalse; }

namespace host {

IPMUnknown* InstantiateInterface(IDataBase* db, UID uid, PMIID iid) {
    return db ? db->Instantiate(uid, iid) : nullptr;
}

}  // namespace host

/*
 * Builds an object out of implementations found by interface ID, each made on the first query for
 * it and kept until the whole object dies. What an interface resolves to comes from the object's
 * own overrides first, then from its class. All the implementations share one reference count.
 * Without a database the last Release deletes the object; with one, it stays until it is detached.
 */
#include "host/boss.h"

#include <algorithm>

#include "host/database.h"
#include "host/object_model.h"
#include "host/threading.h"
#include "host_impl_ids.h"
#include "object_model_state.h"

Boss::Boss(ClassID cls, IDataBase* db, UID uid) : fClass(cls), fDataBase(db), fUID(uid) {
    host::NoteBossMade();
}

Boss::~Boss() {
    // Newest first, so an implementation made from another's data goes before it.
    for (auto made = fMade.rbegin(); made != fMade.rend(); ++made)
        delete made->object;
    host::NoteBossDeleted();
}

const Boss::Override* Boss::FindOverride(PMIID iid) const {
    auto found =
        std::find_if(fOverrides.begin(), fOverrides.end(), [iid](const Override& o) { return o.iid == iid; });
    return found == fOverrides.end() ? nullptr : &*found;
}

// An override with an empty ID is returned as it is, so a switched-off interface reports none even
// if its class has it.
ImplementationID Boss::GetImplementationID(PMIID iid) const {
    if (const Override* o = fOverrides.empty() ? nullptr : FindOverride(iid))
        return o->impl;
    for (const Made& made : fMade) {
        if (made.iid == iid)
            return made.impl;
    }
    const ImplementationID resolved = host::ResolveInterface(fClass, iid);
    if (resolved != ImplementationID{})
        return resolved;
    // Every object answers the persistence interfaces and is a subject.
    if (iid == PMIID{304})
        return host::kPMPersistImpl;
    if (iid == PMIID{306})
        return host::kImplementationIDsImpl;
    if (iid == PMIID{281})
        return host::kSubjectImpl;
    return ImplementationID{};
}

IPMUnknown* Boss::QueryImplementation(ImplementationID impl) {
    for (const Made& made : fMade) {
        if (made.impl == impl) {
            AddRef();
            return made.object;
        }
    }
    for (const InterfaceBinding& binding : host::ClassBindings(fClass)) {
        // The binding counts only if this object still resolves it to `impl`, as an override may
        // have replaced it.
        if (binding.impl == impl && GetImplementationID(binding.iid) == impl)
            return Query(binding.iid);
    }
    return nullptr;
}

bool Boss::HasInterface(PMIID iid) const {
    ImplementationID impl = GetImplementationID(iid);
    return impl != ImplementationID{} && host::FindImplementation(impl) != nullptr;
}

IPMUnknown* Boss::Query(PMIID iid) {
    host::CheckMainThread("an interface query");
    // Few objects have overrides of their own: most skip the search.
    if (!fOverrides.empty()) {
        // Checked before the made objects, so switching an interface off hides one that already
        // exists.
        if (const Override* o = FindOverride(iid); o && o->impl == ImplementationID{})
            return nullptr;
    }
    for (const Made& made : fMade) {
        if (made.iid == iid) {
            AddRef();
            return made.object;
        }
    }
    ImplementationID impl{};
    const ImplementationInfo* info = nullptr;
    // The class's answer holds only without overrides. If it gives nothing, the slower path below
    // still finds the persistence and subject interfaces.
    if (fOverrides.empty()) {
        const host::ResolvedInterface& resolved = host::ResolveImplementation(fClass, iid);
        impl = resolved.impl;
        info = resolved.info;
    }
    if (!info) {
        impl = GetImplementationID(iid);
        info = impl == ImplementationID{} ? nullptr : host::FindImplementation(impl);
    }
    if (!info)
        return nullptr;
    IPMUnknown* object = info->create(this);
    if (!object)
        return nullptr;
    // Room doubles from two to four, then grows by four: doubling on would leave the larger
    // objects of a document with room they never use, and many objects make one or two only.
    if (fMade.size() == fMade.capacity())
        fMade.reserve(fMade.size() < 4 ? std::max<std::size_t>(2, 2 * fMade.size()) : fMade.size() + 4);
    // Added only after create returns: whatever the new object queried from this boss while being
    // made stands before it and is deleted after it.
    fMade.push_back({iid, impl, object});
    AddRef();
    return object;
}

void Boss::AddRef() { ++fRefCount; }

void Boss::Release() {
    if (--fRefCount > 0)
        return;
    fRefCount = 0;
    if (fDataBase == nullptr)
        delete this;
}

// Still referenced, the object lives on and its last Release deletes it; otherwise it is gone on
// return.
void Boss::DetachFromDataBase() {
    fDataBase = nullptr;
    if (fRefCount == 0)
        delete this;
}

void Boss::PreDirty(ImplementationID impl) {
    if (fDataBase)
        fDataBase->PreDirty(fUID, impl);
}

// Does nothing for an object not yet in fMade, such as one still being constructed.
void Boss::PreDirty(const IPMUnknown* implementation) {
    for (const Made& made : fMade) {
        if (made.object == implementation) {
            PreDirty(made.impl);
            return;
        }
    }
}

void Boss::SetHasInterface(PMIID iid, bool on) {
    // The class already supplies the interface, so dropping the override is enough; a marker would
    // replace the real implementation.
    if (on && host::ResolveInterface(fClass, iid) != ImplementationID{}) {
        std::erase_if(fOverrides, [iid](const Override& o) { return o.iid == iid; });
        return;
    }
    SetImplementation(iid, on ? host::kMarkerImpl : ImplementationID{});
}

// An object already made for the interface keeps answering queries, so a different implementation
// takes effect only when set before the first one.
void Boss::SetImplementation(PMIID iid, ImplementationID impl) {
    std::erase_if(fOverrides, [iid](const Override& o) { return o.iid == iid; });
    fOverrides.push_back({iid, impl});
}

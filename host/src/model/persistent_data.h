#pragma once
// The persistent data of objects, for the document file and for copies.

#include <memory>
#include <vector>

#include "host/object_model.h"
#include "host/pm_stream.h"

namespace host {

// One persistent implementation of a class: its registration and the first of the class's
// interfaces that it answers.
struct PersistentImplementation {
    const ImplementationInfo* info;
    PMIID iid;
};

// A class's persistent implementations, shared with the list kept for the class: it stays good
// while the caller iterates, even if a registration in between drops the kept one.
class PersistentImplementationList {
public:
    explicit PersistentImplementationList(std::shared_ptr<const std::vector<PersistentImplementation>> list)
        : fList(std::move(list)) {}
    auto begin() const { return fList->begin(); }
    auto end() const { return fList->end(); }

private:
    std::shared_ptr<const std::vector<PersistentImplementation>> fList;
};

// The persistent implementations an object of `cls` keeps, each once, in the class's order.
PersistentImplementationList PersistentImplementations(ClassID cls);
// The bytes of one persistent implementation of an object, held at their exact size.
std::vector<uint8> WritePersistentData(Boss* boss, const ImplementationInfo& info);
// The same into `data`, which it empties first (so that one buffer serves many).
void WritePersistentData(Boss* boss, const ImplementationInfo& info, std::vector<uint8>& data);
// Reads them into the object's implementation: the stream's state after it, good when read,
// the failure state for data of a newer version, the end state for damage (reading past the
// bytes, or data that cannot be right).
StreamState ReadPersistentData(Boss* boss, const ImplementationInfo& info, const uint8* bytes,
                               std::size_t size);
// Makes every persistent implementation of the object now, as workspaces do when they are made:
// plug-in data on a workspace starts from what holds at that moment.
void MakePersistentImplementations(Boss* boss);
// A new object of the same class in the same database with a copy of every persistent datum;
// made under `reserved` when that is a UID reserved for it (IDataBase::NewUID).
UID ClonePersistentObject(IDataBase* db, UID uid, UID reserved = kInvalidUID);

}  // namespace host

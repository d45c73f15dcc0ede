/*
 * Carries an object's persistent state to and from bytes, one implementation at a time, and clones
 * objects within a database. PersistentImplementations decides which implementations take part,
 * and cloning follows its list. Writing and reading run the same readWrite function, with the
 * stream setting the direction, so bytes have to be read back with the info that wrote them.
 */
#include "persistent_data.h"

#include <algorithm>
#include <map>
#include <memory>

#include "byte_buffer.h"
#include "host/database.h"
#include "object_model_state.h"

namespace host {

std::vector<const ImplementationInfo*> PersistentImplementations(ClassID cls) {
    // Worked out once per class while the registrations stay as they are: copies and the
    // abort log ask for every object they save.
    static std::map<ClassID, std::vector<const ImplementationInfo*>> known;
    static uint64 generation = 0;
    // A change in the registrations may alter the list of any class, so the whole cache is dropped
    // when the generation moves.
    if (generation != RegistryGeneration()) {
        known.clear();
        generation = RegistryGeneration();
    }
    if (auto found = known.find(cls); found != known.end())
        return found->second;
    std::vector<const ImplementationInfo*> persistent;
    for (const InterfaceBinding& binding : ClassBindings(cls)) {
        const ImplementationInfo* info = FindImplementation(binding.impl);
        // An implementation bound to several interfaces of the class is listed once; otherwise its
        // data would be written once per binding.
        if (info && info->readWrite &&
            std::find(persistent.begin(), persistent.end(), info) == persistent.end())
            persistent.push_back(info);
    }
    // The lookups above may have registered the host's own classes first.
    if (generation == RegistryGeneration())
        known.emplace(cls, persistent);
    return persistent;
}

std::vector<uint8> WritePersistentData(Boss* boss, const ImplementationInfo& info) {
    std::vector<uint8> data;
    WritePersistentData(boss, info, data);
    return data;
}

void WritePersistentData(Boss* boss, const ImplementationInfo& info, std::vector<uint8>& data) {
    // Clearing a vector keeps its capacity, which lets ClonePersistentObject use one buffer for
    // several implementations.
    data.clear();
    ByteBuffer buffer(data);
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamWrite(&buffer);
    InterfacePtr<IPMUnknown> object(boss->QueryImplementation(info.id));
    if (object)
        info.readWrite(object.get(), stream.get(), info.id);
    stream->Close();
}

// Answers kStreamStateEOF when the object does not give the implementation, otherwise the state
// the stream ended in.
StreamState ReadPersistentData(Boss* boss, const ImplementationInfo& info, const uint8* bytes,
                               std::size_t size) {
    InterfacePtr<IPMUnknown> object(boss->QueryImplementation(info.id));
    if (!object)
        return kStreamStateEOF;
    ByteBuffer buffer(bytes, size);
    std::unique_ptr<IPMStream> stream = StreamUtil::CreateMemoryStreamRead(&buffer);
    info.readWrite(object.get(), stream.get(), info.id);
    return stream->GetStreamState();
}

void MakePersistentImplementations(Boss* boss) {
    // The query is made for its effect, bringing the implementation into being; the temporary
    // InterfacePtr gives the reference back at once.
    for (const ImplementationInfo* info : PersistentImplementations(boss->GetClass()))
        InterfacePtr<IPMUnknown>(boss->QueryImplementation(info->id));
}

// Makes an object of the same class in the same database and returns its new UID, or kInvalidUID
// when uid names no object.
UID ClonePersistentObject(IDataBase* db, UID uid) {
    Boss* original = db->FindBoss(uid);
    if (!original)
        return kInvalidUID;
    const UID copy = db->NewUID(original->GetClass());
    Boss* clone = db->FindBoss(copy);
    // One buffer for all that have no copy of their own, large enough for most at once.
    std::vector<uint8> data;
    for (const ImplementationInfo* info : PersistentImplementations(original->GetClass())) {
        // A copy function carries the state straight from object to object; without one, the state
        // is written to bytes and read back into the clone.
        if (info->copy) {
            InterfacePtr<IPMUnknown> from(original->QueryImplementation(info->id));
            InterfacePtr<IPMUnknown> to(clone->QueryImplementation(info->id));
            if (from && to)
                info->copy(from.get(), to.get());
            continue;
        }
        // Reserved on first need, so a class whose implementations all have copy functions
        // allocates no buffer.
        if (data.capacity() == 0)
            data.reserve(2048);
        WritePersistentData(original, *info, data);
        ReadPersistentData(clone, *info, data.data(), data.size());
    }
    clone->SetOpaque(original->KeptOpaque());
    return copy;
}

}  // namespace host

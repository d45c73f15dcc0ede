#include "persistent_data.h"

#include <algorithm>
#include <map>

#include "byte_buffer.h"
#include "host/database.h"
#include "memory_stream.h"
#include "object_model_state.h"

namespace host {
namespace {

// The buffer that one implementation's bytes pass through on their way to a snapshot or a copy.
// It keeps its room from one use to the next; a use within another (an implementation that
// saves another while it writes) gets a buffer of its own.
class ScratchBytes {
public:
    ScratchBytes() : fShared(!Busy()) { Busy() = Busy() || fShared; }
    ScratchBytes(const ScratchBytes&) = delete;
    ScratchBytes& operator=(const ScratchBytes&) = delete;
    ~ScratchBytes() {
        if (!fShared)
            return;
        Busy() = false;
        // A large story's text should not stay held after its one write.
        if (Shared().capacity() > kKeptRoom)
            std::vector<uint8>().swap(Shared());
    }
    std::vector<uint8>& Get() { return fShared ? Shared() : fOwn; }

private:
    static constexpr std::size_t kKeptRoom = 64 * 1024;
    // Never destroyed, so that a write while the process ends still finds it.
    static std::vector<uint8>& Shared() {
        static auto* bytes = new std::vector<uint8>;
        return *bytes;
    }
    static bool& Busy() {
        static bool busy = false;
        return busy;
    }

    bool fShared;
    std::vector<uint8> fOwn;
};

void WriteImplementationData(IPMUnknown* object, const ImplementationInfo& info, std::vector<uint8>& data) {
    data.clear();
    ByteBuffer buffer(data);
    MemoryStream stream(&buffer, true);
    if (object)
        info.readWrite(object, &stream, info.id);
    stream.Close();
}

StreamState ReadImplementationData(IPMUnknown* object, const ImplementationInfo& info, const uint8* bytes,
                                   std::size_t size) {
    ByteBuffer buffer(bytes, size);
    MemoryStream stream(&buffer, false);
    info.readWrite(object, &stream, info.id);
    return stream.GetStreamState();
}

}  // namespace

PersistentImplementationList PersistentImplementations(ClassID cls) {
    // Worked out once per class while the registrations stay as they are: copies, the abort log
    // and the document file ask for every object they save.
    using List = std::vector<PersistentImplementation>;
    static std::map<ClassID, std::shared_ptr<const List>> known;
    static uint64 generation = 0;
    if (generation != RegistryGeneration()) {
        known.clear();
        generation = RegistryGeneration();
    }
    if (auto found = known.find(cls); found != known.end())
        return PersistentImplementationList(found->second);
    auto persistent = std::make_shared<List>();
    for (const InterfaceBinding& binding : ClassBindings(cls)) {
        const ImplementationInfo* info = FindImplementation(binding.impl);
        if (info && info->readWrite &&
            std::none_of(persistent->begin(), persistent->end(),
                         [info](const PersistentImplementation& p) { return p.info == info; }))
            persistent->push_back({info, binding.iid});
    }
    // The lookups above may have registered the host's own classes first.
    if (generation == RegistryGeneration())
        known.emplace(cls, persistent);
    return PersistentImplementationList(std::move(persistent));
}

std::vector<uint8> WritePersistentData(Boss* boss, const ImplementationInfo& info) {
    ScratchBytes scratch;
    WritePersistentData(boss, info, scratch.Get());
    return {scratch.Get().begin(), scratch.Get().end()};
}

void WritePersistentData(Boss* boss, const ImplementationInfo& info, std::vector<uint8>& data) {
    InterfacePtr<IPMUnknown> object(boss->QueryImplementation(info.id));
    WriteImplementationData(object.get(), info, data);
}

StreamState ReadPersistentData(Boss* boss, const ImplementationInfo& info, const uint8* bytes,
                               std::size_t size) {
    InterfacePtr<IPMUnknown> object(boss->QueryImplementation(info.id));
    if (!object)
        return kStreamStateEOF;
    return ReadImplementationData(object.get(), info, bytes, size);
}

void MakePersistentImplementations(Boss* boss) {
    for (const PersistentImplementation& persistent : PersistentImplementations(boss->GetClass()))
        InterfacePtr<IPMUnknown>(boss->QueryImplementation(persistent.info->id));
}

UID ClonePersistentObject(IDataBase* db, UID uid, UID reserved) {
    Boss* original = db->FindBoss(uid);
    if (!original)
        return kInvalidUID;
    const UID copy = db->NewUID(original->GetClass(), reserved);
    Boss* clone = db->FindBoss(copy);
    ScratchBytes scratch;
    for (const auto& [info, iid] : PersistentImplementations(original->GetClass())) {
        InterfacePtr<IPMUnknown> from(original->QueryImplementation(info->id));
        // The new object has no interfaces of its own shape: the class's interface makes the
        // implementation without a search of the class's bindings.
        InterfacePtr<IPMUnknown> to(clone->Query(iid));
        if (!from || !to)
            continue;
        if (info->copy) {
            info->copy(from.get(), to.get());
            continue;
        }
        WriteImplementationData(from.get(), *info, scratch.Get());
        ReadImplementationData(to.get(), *info, scratch.Get().data(), scratch.Get().size());
    }
    clone->SetOpaque(original->KeptOpaque());
    return copy;
}

}  // namespace host

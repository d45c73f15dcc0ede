#include "host/object_model.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "host/threading.h"
#include "host_impl_ids.h"
#include "host_lifecycle.h"
#include "object_model_state.h"

namespace host {
namespace {

// Entries carry whether the host registered them, so a reset keeps those and drops the rest.
template <class T>
struct Entry {
    T value;
    bool host;
    uint64 order = 0;  // registration order
};

struct Registry {
    std::map<ImplementationID, Entry<ImplementationInfo>> implementations;
    std::map<ClassID, Entry<ClassDescription>> classes;
    // Per class, in registration order.
    std::map<ClassID, std::vector<Entry<InterfaceBinding>>> addIns;
    uint64 registrations = 0;
    bool registeringHost = false;
    bool hostRegistered = false;
    int64 liveBosses = 0;
    // Each class's bindings as ClassBindings gives them, made on first request; any
    // registration or withdrawal changes the generation and drops them.
    uint64 generation = 0;
    std::map<ClassID, std::vector<InterfaceBinding>> bindings;
    // What ResolveImplementation answered per class and interface (class in the high half of
    // the key). Its registration pointers stay good until a withdrawal, which drops them all.
    std::unordered_map<uint64, ResolvedInterface> resolved;
    // The answers asked for last, by a hash of their key: a command's class and its data are
    // asked for once per command made, and this spares the map's search for them.
    struct RecentAnswer {
        uint64 key = 0;
        const ResolvedInterface* answer = nullptr;
    };
    static constexpr std::size_t kRecentAnswers = 64;
    std::array<RecentAnswer, kRecentAnswers> recent{};

    void Changed() {
        ++generation;
        bindings.clear();
        resolved.clear();
        recent.fill({});
    }
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

class MarkerImplementation final : public CPMUnknown<IPMUnknown> {
public:
    using CPMUnknown::CPMUnknown;
};

// Two of the host's own modules claiming one ID is a fault in the host itself: stop at once
// and name the ID, rather than leave the loser unregistered to fail somewhere else.
void RefuseTakenID(const char* kind, uint32 id) {
    if (!TheRegistry().registeringHost)
        return;
    std::fprintf(stderr, "host: two host modules register %s %u\n", kind, static_cast<unsigned>(id));
    std::abort();
}

// Registers every value under its ID, or nothing when one ID is taken.
template <class Map, class T>
bool RegisterAllOrNone(Map& map, std::span<const T> values, const char* kind) {
    for (const T& value : values) {
        if (map.contains(value.id)) {
            RefuseTakenID(kind, static_cast<uint32>(value.id));
            return false;
        }
    }
    for (const T& value : values)
        map.emplace(value.id, Entry<T>{value, TheRegistry().registeringHost, ++TheRegistry().registrations});
    TheRegistry().Changed();
    return true;
}

bool ClassAnswers(ClassID cls, PMIID iid) { return ResolveInterface(cls, iid) != ImplementationID{}; }

}  // namespace

void NoteBossMade() { ++TheRegistry().liveBosses; }

void NoteBossDeleted() { --TheRegistry().liveBosses; }

int64 LiveBossCount() { return TheRegistry().liveBosses; }

bool RegisterImplementations(std::span<const ImplementationInfo> implementations) {
    return RegisterAllOrNone(TheRegistry().implementations, implementations, "implementation");
}

void UnregisterImplementations(std::span<const ImplementationInfo> implementations) {
    for (const ImplementationInfo& info : implementations)
        TheRegistry().implementations.erase(info.id);
    TheRegistry().Changed();
}

bool RegisterClasses(std::span<const ClassDescription> classes) {
    return RegisterAllOrNone(TheRegistry().classes, classes, "class");
}

void UnregisterClasses(std::span<const ClassDescription> classes) {
    for (const ClassDescription& cls : classes)
        TheRegistry().classes.erase(cls.id);
    TheRegistry().Changed();
}

bool RegisterAddIns(std::span<const AddIn> addIns) {
    Registry& r = TheRegistry();
    for (const AddIn& addIn : addIns) {
        for (const InterfaceBinding& binding : addIn.interfaces) {
            if (ClassAnswers(addIn.cls, binding.iid)) {
                RefuseTakenID("an interface of class", static_cast<uint32>(addIn.cls));
                return false;
            }
        }
    }
    for (const AddIn& addIn : addIns) {
        for (const InterfaceBinding& binding : addIn.interfaces)
            r.addIns[addIn.cls].push_back({binding, r.registeringHost});
    }
    r.Changed();
    return true;
}

void UnregisterAddIns(std::span<const AddIn> addIns) {
    Registry& r = TheRegistry();
    for (const AddIn& addIn : addIns) {
        auto found = r.addIns.find(addIn.cls);
        if (found == r.addIns.end())
            continue;
        for (const InterfaceBinding& binding : addIn.interfaces) {
            std::erase_if(found->second, [&](const Entry<InterfaceBinding>& e) {
                return e.value.iid == binding.iid && e.value.impl == binding.impl;
            });
        }
    }
    r.Changed();
}

const ImplementationInfo* FindImplementation(ImplementationID id) {
    EnsureHostRegistered();
    const Registry& r = TheRegistry();
    auto found = r.implementations.find(id);
    return found == r.implementations.end() ? nullptr : &found->second.value;
}

bool IsClassRegistered(ClassID cls) {
    EnsureHostRegistered();
    return TheRegistry().classes.contains(cls);
}

ImplementationID ResolveInterface(ClassID cls, PMIID iid) { return ResolveImplementation(cls, iid).impl; }

namespace {

// ResolveImplementation past the latest answers: the map, and working out a new answer. Out of
// line, so that an answer found among the latest costs no saved registers.
[[gnu::noinline]] const ResolvedInterface& ResolveAndKeep(uint64 key, ClassID cls, PMIID iid,
                                                          Registry::RecentAnswer& recent) {
    auto& resolved = TheRegistry().resolved;
    if (auto known = resolved.find(key); known != resolved.end()) {
        recent = {key, &known->second};
        return known->second;
    }
    EnsureHostRegistered();
    ResolvedInterface answer;
    for (const InterfaceBinding& binding : ClassBindings(cls)) {
        if (binding.iid == iid) {
            answer.impl = binding.impl;
            break;
        }
    }
    if (answer.impl != ImplementationID{})
        answer.info = FindImplementation(answer.impl);
    answer.classRegistered = IsClassRegistered(cls);
    return resolved.emplace(key, answer).first->second;
}

}  // namespace

const ResolvedInterface& ResolveImplementation(ClassID cls, PMIID iid) {
    // An answer kept was worked out after the host registered its own, so only a new question
    // needs that done first.
    const uint64 key = (static_cast<uint64>(static_cast<uint32>(cls)) << 32) | static_cast<uint32>(iid);
    static_assert(Registry::kRecentAnswers == 64, "the hash's top six bits pick the slot");
    Registry::RecentAnswer& recent = TheRegistry().recent[(key * 0x9E3779B97F4A7C15u) >> 58];
    if (recent.answer && recent.key == key)
        return *recent.answer;
    return ResolveAndKeep(key, cls, iid, recent);
}

const std::vector<InterfaceBinding>& ClassBindings(ClassID cls) {
    EnsureHostRegistered();
    Registry& r = TheRegistry();
    if (auto known = r.bindings.find(cls); known != r.bindings.end())
        return known->second;
    std::vector<InterfaceBinding>& bindings = r.bindings[cls];
    auto add = [&bindings](const InterfaceBinding& binding) {
        for (const InterfaceBinding& known : bindings) {
            if (known.iid == binding.iid)
                return;
        }
        bindings.push_back(binding);
    };
    for (int depth = 0; depth < 64 && cls != ClassID{}; ++depth) {
        if (auto added = r.addIns.find(cls); added != r.addIns.end()) {
            for (const auto& entry : added->second)
                add(entry.value);
        }
        auto found = r.classes.find(cls);
        if (found == r.classes.end())
            break;
        for (const InterfaceBinding& binding : found->second.value.interfaces)
            add(binding);
        cls = found->second.value.base;
    }
    return bindings;
}

std::vector<ClassID> ClassesAnswering(PMIID iid) {
    EnsureHostRegistered();
    std::vector<std::pair<uint64, ClassID>> found;
    for (const auto& [cls, entry] : TheRegistry().classes) {
        if (ClassAnswers(cls, iid))
            found.emplace_back(entry.order, cls);
    }
    std::sort(found.begin(), found.end());
    std::vector<ClassID> classes;
    for (const auto& [order, cls] : found)
        classes.push_back(cls);
    return classes;
}

bool IsClassDerivedFrom(ClassID cls, ClassID ancestor) {
    const Registry& r = TheRegistry();
    for (int depth = 0; depth < 64 && cls != ClassID{}; ++depth) {
        if (cls == ancestor)
            return true;
        auto found = r.classes.find(cls);
        if (found == r.classes.end())
            return false;
        cls = found->second.value.base;
    }
    return false;
}

void EnsureHostRegistered() {
    Registry& r = TheRegistry();
    if (r.hostRegistered)
        return;
    r.hostRegistered = true;
    r.registeringHost = true;
    static const ImplementationInfo kMarker[] = {{kMarkerImpl, &MakeImplementation<MarkerImplementation>}};
    RegisterImplementations(kMarker);
    RegisterHostModules();
    r.registeringHost = false;
}

void ResetObjectModel() {
    Registry& r = TheRegistry();
    std::erase_if(r.implementations, [](const auto& e) { return !e.second.host; });
    std::erase_if(r.classes, [](const auto& e) { return !e.second.host; });
    for (auto& [cls, entries] : r.addIns)
        std::erase_if(entries, [](const auto& e) { return !e.host; });
    r.Changed();
}

uint64 RegistryGeneration() { return TheRegistry().generation; }

}  // namespace host

namespace host {

// Makes a new object's first implementation from an answer already resolved: a new object has
// no overrides and nothing made, so Query would only resolve it again.
class ObjectMaker {
public:
    static IPMUnknown* Make(Boss& boss, PMIID iid, const ResolvedInterface& resolved) {
        if (!resolved.info)
            return boss.Query(iid);
        return boss.Make(iid, resolved.impl, *resolved.info);
    }
};

IPMUnknown* CreateResolvedObject(ClassID cls, PMIID iid, const ResolvedInterface& resolved) {
    CheckMainThread("CreateObject");
    if (!resolved.classRegistered || resolved.impl == ImplementationID{})
        return nullptr;
    Boss* boss = Boss::MakeWithRoom(cls);
    IPMUnknown* answer = ObjectMaker::Make(*boss, iid, resolved);
    if (!answer)
        delete boss;
    return answer;
}

}  // namespace host

IPMUnknown* CreateObject(ClassID cls, PMIID iid) {
    return host::CreateResolvedObject(cls, iid, host::ResolveImplementation(cls, iid));
}

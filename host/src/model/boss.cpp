#include "host/boss.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include <sanitizer/asan_interface.h>

#include "abort_log.h"
#include "host/database.h"
#include "host/object_model.h"
#include "host/threading.h"
#include "host_impl_ids.h"
#include "object_model_state.h"

Boss::Boss(ClassID cls, IDataBase* db, UID uid) : fClass(cls), fUID(uid), fDataBase(db) {
    host::NoteBossMade();
}

namespace {

// The room the last object of a class made with room asked for, by a hash of the class: only a
// guess at the next one's, so a class that shares its slot merely guesses wrong.
struct RoomGuess {
    ClassID cls{};
    uint16 room = 0;
};
constexpr std::size_t kRoomGuesses = 64;
std::array<RoomGuess, kRoomGuesses> gRoomGuesses{};

RoomGuess& RoomGuessOf(ClassID cls) {
    static_assert(kRoomGuesses == 64, "the hash's top six bits pick the slot");
    return gRoomGuesses[(static_cast<uint32>(cls) * 0x9E3779B9u) >> 26];
}

// The allocation of the last object with room that was deleted, kept for the next one of the
// same size. While kept it is poisoned for the address sanitizer, so that a use of the deleted
// object is still caught.
struct KeptBlock {
    void* block = nullptr;
    std::size_t size = 0;
};
KeptBlock gKeptBlock;

void* AllocateObject(std::size_t size) {
    if (gKeptBlock.block == nullptr || gKeptBlock.size != size)
        return ::operator new(size);
    void* block = std::exchange(gKeptBlock.block, nullptr);
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
}

// The latest block is kept, so that one of a size no object asks for again goes at once.
void FreeObject(void* block, std::size_t size) {
    if (gKeptBlock.block != nullptr) {
        ASAN_UNPOISON_MEMORY_REGION(gKeptBlock.block, gKeptBlock.size);
        ::operator delete(gKeptBlock.block);
    }
    gKeptBlock = {block, size};
    ASAN_POISON_MEMORY_REGION(block, size);
}

}  // namespace

Boss* Boss::MakeWithRoom(ClassID cls) {
    const RoomGuess& guess = RoomGuessOf(cls);
    const uint16 room = guess.cls == cls ? guess.room : uint16{0};
    void* block = AllocateObject(RoomOffset() + room);
    Boss* boss = new (block) Boss(cls, nullptr, kInvalidUID);
    boss->fRoom = room;
    return boss;
}

void Boss::operator delete(Boss* boss, std::destroying_delete_t) {
    const std::size_t room = boss->fRoom;
    boss->~Boss();
    if (room == 0)
        ::operator delete(boss);
    else
        FreeObject(boss, RoomOffset() + room);
}

bool Boss::InRoom(const IPMUnknown* object) const {
    const auto address = reinterpret_cast<std::uintptr_t>(object);
    const auto room = reinterpret_cast<std::uintptr_t>(Room());
    return address >= room && address - room < fRoom;
}

Boss::~Boss() {
    // Newest first, so an implementation made from another's data goes before it; what was
    // made in the room goes with the object's own allocation.
    for (int32 n = fMadeCount; n-- > 0;) {
        IPMUnknown* object = fMade[n].object;
        if (InRoom(object))
            object->~IPMUnknown();
        else
            delete object;
    }
    if (fMade != fInlineMade)
        ::operator delete(fMade);
    // An object outside a database that lacked room leaves its class's next ones what it asked.
    if (fRoomAsked > fRoom && fRoomAsked <= kMostRoom && fDataBase == nullptr && fUID == kInvalidUID)
        RoomGuessOf(fClass) = {fClass, fRoomAsked};
    host::NoteBossDeleted();
}

Boss::RareData& Boss::Rare() {
    if (!fRare)
        fRare = std::make_unique<RareData>();
    return *fRare;
}

std::vector<Boss::OpaqueData>& Boss::Opaque() { return Rare().opaque; }

std::span<const Boss::OpaqueData> Boss::KeptOpaque() const {
    if (!fRare)
        return {};
    return fRare->opaque;
}

void Boss::SetOpaque(std::span<const OpaqueData> opaque) {
    if (opaque.empty() && !fRare)
        return;
    Rare().opaque.assign(opaque.begin(), opaque.end());
}

const Boss::Override* Boss::FindOverride(PMIID iid) const {
    if (!fRare)
        return nullptr;
    const std::vector<Override>& overrides = fRare->overrides;
    auto found =
        std::find_if(overrides.begin(), overrides.end(), [iid](const Override& o) { return o.iid == iid; });
    return found == overrides.end() ? nullptr : &*found;
}

std::size_t Boss::IndexSlots(std::size_t room) { return room > kScannedRoom ? std::bit_ceil(2 * room) : 0; }

namespace {

// Fibonacci hashing: the top bits of the product spread interface IDs that differ only in their
// low bits, as the numbers of one family do.
std::size_t IndexSlotOf(PMIID iid, std::size_t slots) {
    const uint32 product = static_cast<uint32>(iid) * 0x9E3779B9u;
    return static_cast<std::size_t>(product >> (32 - std::countr_zero(slots)));
}

}  // namespace

void Boss::IndexMade(uint16 position) {
    const std::size_t slots = IndexSlots(fMadeRoom);
    uint16* index = MadeIndex();
    std::size_t slot = IndexSlotOf(fMade[position].iid, slots);
    while (index[slot] != 0)
        slot = (slot + 1) & (slots - 1);
    index[slot] = static_cast<uint16>(position + 1);
}

// Inline, and defined before its callers: every query asks it first.
inline const Boss::Made* Boss::FindMade(PMIID iid) const {
    if (fMadeRoom <= kScannedRoom) {
        for (const Made& made : MadeList()) {
            if (made.iid == iid)
                return &made;
        }
        return nullptr;
    }
    const std::size_t slots = IndexSlots(fMadeRoom);
    const uint16* index = MadeIndex();
    for (std::size_t slot = IndexSlotOf(iid, slots); index[slot] != 0; slot = (slot + 1) & (slots - 1)) {
        const Made& made = fMade[index[slot] - 1];
        if (made.iid == iid)
            return &made;
    }
    return nullptr;
}

// Room grows by four past what the object holds itself: doubling would leave the larger objects
// of a document with room they never use.
[[gnu::noinline]] void Boss::GrowMadeList() {
    const int32 grown = fMadeRoom + 4;
    if (grown > std::numeric_limits<uint16>::max())
        throw std::length_error("an object made more implementations than it can hold");
    const auto room = static_cast<std::size_t>(grown);
    // Made is trivial, so the raw allocation holds the list as it is copied in.
    auto* list = static_cast<Made*>(::operator new(room * sizeof(Made) + IndexSlots(room) * sizeof(uint16)));
    std::copy_n(fMade, fMadeCount, list);
    if (fMade != fInlineMade)
        ::operator delete(fMade);
    fMade = list;
    fMadeRoom = static_cast<uint16>(grown);
    if (IndexSlots(room) == 0)
        return;
    std::fill_n(MadeIndex(), IndexSlots(room), uint16{0});
    for (uint16 position = 0; position < fMadeCount; ++position)
        IndexMade(position);
}

// Inline, and defined where alone it is called: an implementation is made on nearly every first
// query, and most find room without growing.
inline void Boss::AddMade(const Made& made) {
    if (fMadeCount == fMadeRoom) [[unlikely]]
        GrowMadeList();
    fMade[fMadeCount] = made;
    if (fMadeRoom > kScannedRoom)
        IndexMade(fMadeCount);
    ++fMadeCount;
}

ImplementationID Boss::GetImplementationID(PMIID iid) const {
    if (const Override* o = fRare ? FindOverride(iid) : nullptr)
        return o->impl;
    if (const Made* made = FindMade(iid))
        return made->impl;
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
    for (const Made& made : MadeList()) {
        if (made.impl == impl) {
            AddRef();
            return made.object;
        }
    }
    for (const InterfaceBinding& binding : host::ClassBindings(fClass)) {
        if (binding.impl == impl && GetImplementationID(binding.iid) == impl)
            return Query(binding.iid);
    }
    return nullptr;
}

bool Boss::HasInterface(PMIID iid) const {
    ImplementationID impl = GetImplementationID(iid);
    return impl != ImplementationID{} && host::FindImplementation(impl) != nullptr;
}

// An object without overrides answers an interface it made from its list alone; the rest is out
// of line, so that this path saves and restores nothing.
IPMUnknown* Boss::Query(PMIID iid) {
    host::CheckMainThread("an interface query");
    if (!fRare) {
        if (const Made* made = FindMade(iid)) {
            AddRef();
            return made->object;
        }
    }
    return QueryFurther(iid);
}

IPMUnknown* Boss::QueryFurther(PMIID iid) {
    if (const Override* o = fRare ? FindOverride(iid) : nullptr; o && o->impl == ImplementationID{})
        return nullptr;
    if (const Made* made = FindMade(iid)) {
        AddRef();
        return made->object;
    }
    ImplementationID impl{};
    const ImplementationInfo* info = nullptr;
    if (!HasOverrides()) {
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
    return Make(iid, impl, *info);
}

IPMUnknown* Boss::Make(PMIID iid, ImplementationID impl, const ImplementationInfo& info) {
    IPMUnknown* object = info.create(this);
    if (!object)
        return nullptr;
    AddMade({iid, impl, object});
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

void Boss::DetachFromDataBase() {
    fDataBase = nullptr;
    if (fRefCount == 0)
        delete this;
}

void Boss::PreDirty(ImplementationID impl) {
    if (fDataBase)
        fDataBase->PreDirty(fUID, impl);
}

void Boss::PreDirty(const IPMUnknown* implementation) {
    if (!fDataBase)
        return;
    // Every implementation with a boss is in the boss's list, and which one changes matters
    // only to an abortable sequence that keeps its data: without one, the database is marked.
    if (!host::KeepsPreDirty()) {
        fDataBase->SetModified(kTrue);
        return;
    }
    for (const Made& made : MadeList()) {
        if (made.object == implementation) {
            PreDirty(made.impl);
            return;
        }
    }
}

void Boss::SetHasInterface(PMIID iid, bool on) {
    if (on && host::ResolveInterface(fClass, iid) != ImplementationID{}) {
        if (fRare)
            std::erase_if(fRare->overrides, [iid](const Override& o) { return o.iid == iid; });
        return;
    }
    SetImplementation(iid, on ? host::kMarkerImpl : ImplementationID{});
}

void Boss::SetImplementation(PMIID iid, ImplementationID impl) {
    std::vector<Override>& overrides = Rare().overrides;
    std::erase_if(overrides, [iid](const Override& o) { return o.iid == iid; });
    overrides.push_back({iid, impl});
}

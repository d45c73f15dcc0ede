#pragma once
// Boss: one host object. It has a class, lives in a database under a UID or on its own, keeps
// one reference count for all its interfaces and makes each implementation on first use from
// its class's description as it is then, so interfaces that a plug-in adds to a class reach
// objects made before it loaded.

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "host/pm_unknown.h"

class IPMStream;
struct ImplementationInfo;

namespace host {
class ObjectMaker;
}

class Boss final {
public:
    Boss(ClassID cls, IDataBase* db, UID uid);
    Boss(const Boss&) = delete;
    Boss& operator=(const Boss&) = delete;
    ~Boss();

    // A new object outside any database, in one allocation with room for the implementations
    // that the last objects of its class made (a command and its data), so that making them
    // needs no allocation of their own.
    static Boss* MakeWithRoom(ClassID cls);
    // Destroys the object and frees its allocation, or keeps it for the next object of its
    // size that MakeWithRoom makes: commands are made and deleted one after another.
    static void operator delete(Boss* boss, std::destroying_delete_t);
    // Where an implementation of `size` bytes aligned to `align` is to be made in the object's
    // own room; null when the room cannot hold it, and it is made on its own.
    void* TakeRoom(std::size_t size, std::size_t align);

    // The interface with one reference, made on first use; null when the object lacks it.
    IPMUnknown* Query(PMIID iid);
    // Whether the object answers `iid`, without making anything.
    bool HasInterface(PMIID iid) const;
    void AddRef();
    void Release();
    int32 GetRefCount() const { return fRefCount; }

    ClassID GetClass() const { return fClass; }
    UID GetUID() const { return fUID; }
    IDataBase* GetDataBase() const { return fDataBase; }

    // Called by a persistent implementation before it changes its data.
    void PreDirty(ImplementationID impl);
    void PreDirty(const IPMUnknown* implementation);

    // One object's own shape: `on` adds an interface its class lacks (answered by an
    // implementation with no methods of its own), off hides one its class has.
    void SetHasInterface(PMIID iid, bool on);
    // One object's own implementation of `iid` (a test's fake), used from its next first use.
    void SetImplementation(PMIID iid, ImplementationID impl);

    // The implementation behind `iid` (made on first use) and its ID; kInvalid when absent.
    ImplementationID GetImplementationID(PMIID iid) const;

    // The implementation `impl` of this object (made on first use) with one reference; null
    // when the object's class does not use it.
    IPMUnknown* QueryImplementation(ImplementationID impl);

    // Data of implementations that no loaded plug-in knows, kept as read and written back
    // unchanged. Opaque() makes room for it; KeptOpaque() reads it without making anything, and
    // SetOpaque() replaces it (an empty list frees the room).
    struct OpaqueData {
        ImplementationID impl;
        std::vector<uint8> bytes;
    };
    std::vector<OpaqueData>& Opaque();
    std::span<const OpaqueData> KeptOpaque() const;
    void SetOpaque(std::span<const OpaqueData> opaque);

    // Used by the database: the object leaves its database and is deleted when its last
    // reference goes.
    void DetachFromDataBase();

private:
    friend class host::ObjectMaker;

    struct Made {
        PMIID iid;
        ImplementationID impl;
        IPMUnknown* object;
    };
    // An interface answered by `impl`, or hidden when `impl` is ImplementationID{}.
    struct Override {
        PMIID iid;
        ImplementationID impl;
    };
    // What few objects have: overrides of their own shape and data no plug-in knows. It sits
    // behind one pointer so that every other object (a document holds many) stays small.
    struct RareData {
        std::vector<Override> overrides;
        std::vector<OpaqueData> opaque;
    };
    const Override* FindOverride(PMIID iid) const;
    bool HasOverrides() const { return fRare && !fRare->overrides.empty(); }
    RareData& Rare();
    std::span<Made> MadeList() const { return {fMade, fMadeCount}; }
    // Query past the list of what is made: overrides, and making on first use.
    [[gnu::noinline]] IPMUnknown* QueryFurther(PMIID iid);
    // The made implementation behind `iid`, or null.
    const Made* FindMade(PMIID iid) const;
    void AddMade(const Made& made);
    // Makes `info`'s implementation as the one behind `iid` and answers it with one reference.
    IPMUnknown* Make(PMIID iid, ImplementationID impl, const ImplementationInfo& info);
    void GrowMadeList();
    // A list with room for more than kScannedRoom implementations (a story makes a score of them
    // and is asked for them over and over) is followed, in its allocation, by an index: a table
    // of IndexSlots(room) slots, a power of two at least twice the room, each 0 or the position
    // of an implementation plus one, placed by its interface ID's hash with linear probing.
    static std::size_t IndexSlots(std::size_t room);
    uint16* MadeIndex() const { return reinterpret_cast<uint16*>(fMade + fMadeRoom); }
    void IndexMade(uint16 position);
    // The room after an object starts at the alignment operator new gives, so that what is
    // made there is aligned as it would be on its own.
    static constexpr std::size_t kRoomAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    // Beyond this an object's implementations are made on their own.
    static constexpr std::size_t kMostRoom = 1024;
    static constexpr std::size_t RoomOffset();
    std::byte* Room() const { return reinterpret_cast<std::byte*>(const_cast<Boss*>(this)) + RoomOffset(); }
    bool InRoom(const IPMUnknown* object) const;

    // Room for this many implementations inside the object: most objects (a command and its
    // data, an item's few interfaces) make no more, and so need no second allocation.
    static constexpr uint16 kInlineMadeRoom = 2;
    static constexpr uint16 kScannedRoom = 6;

    ClassID fClass;
    UID fUID;
    IDataBase* fDataBase;
    int32 fRefCount = 0;
    // The implementations made so far, in the order they were made: in fInlineMade until it is
    // full, then in an array of their own; 16-bit counts keep the object small.
    uint16 fMadeCount = 0;
    uint16 fMadeRoom = kInlineMadeRoom;
    // The bytes of room after the object (none unless MakeWithRoom made it), and the bytes its
    // implementations asked for, made there or not: a class's objects are given what the last
    // one asked for.
    uint16 fRoom = 0;
    uint16 fRoomAsked = 0;
    Made* fMade = fInlineMade;
    std::unique_ptr<RareData> fRare;
    Made fInlineMade[kInlineMadeRoom];
};

constexpr std::size_t Boss::RoomOffset() {
    return (sizeof(Boss) + kRoomAlignment - 1) & ~(kRoomAlignment - 1);
}

// Inline, as every implementation is made through it. Room is taken in the order
// implementations are made and never given back: they all go with the object. Once one does not
// fit, the rest are made on their own too, and the object notes how much all of them asked for.
inline void* Boss::TakeRoom(std::size_t size, std::size_t align) {
    const std::size_t start = (fRoomAsked + align - 1) & ~(align - 1);
    const std::size_t asked = start + size;
    if (asked <= fRoom && align <= kRoomAlignment) {
        fRoomAsked = static_cast<uint16>(asked);
        return Room() + start;
    }
    fRoomAsked = static_cast<uint16>(asked <= kMostRoom ? asked : kMostRoom + 1);
    return nullptr;
}

// Base of every implementation, the host's and the plug-ins': methods 0 to 2 go to the boss.
template <class I>
class CPMUnknown : public I {
public:
    explicit CPMUnknown(Boss* boss) : fBoss(boss) {}
    IPMUnknown* QueryInterface(PMIID iid) const override { return fBoss->Query(iid); }
    void AddRef() const override { fBoss->AddRef(); }
    void Release() const override { fBoss->Release(); }

protected:
    // Assignment copies a derived implementation's data from another object's implementation:
    // each keeps its own object (see host::CopyImplementation).
    CPMUnknown& operator=(const CPMUnknown&) { return *this; }

    Boss* GetBoss() const { return fBoss; }
    // Before the implementation changes its persistent data.
    void PreDirty() const { fBoss->PreDirty(this); }

private:
    Boss* fBoss;
};

#pragma once
// Slots of one size cut from slabs of 2 MiB mapped for them alone and asked to be backed by huge
// pages, so that memory taken by the thousand (a long story's blocks) costs one page fault a slab
// instead of one for every 4 KiB. A slot given back is handed out again before a fresh one, and a
// slab whose slots are all given back is unmapped at once, so memory goes back to the system
// with the last thing that held it. Safe to use from several threads at once.

#include <cstddef>
#include <mutex>
#include <vector>

namespace host {

class SlabPool {
public:
    static constexpr std::size_t kSlabBytes = std::size_t{2} << 20;

    // Slots of `slotBytes`, at least 1 and at most a slab.
    explicit SlabPool(std::size_t slotBytes);
    // Unmaps every slab, slots still taken or not.
    ~SlabPool();
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    std::size_t SlotBytes() const { return fSlotBytes; }
    std::size_t SlotsPerSlab() const { return fSlotsPerSlab; }

    // A slot of which the first `bytes` (at most the slot) are used; null when no memory can be
    // mapped or huge pages cannot be asked for, and the caller takes its memory elsewhere.
    void* Take(std::size_t bytes);
    // Gives back `slot`, from `Take`; false, with nothing done, for memory that is no slot of
    // this pool.
    bool Give(void* slot);

    struct Usage {
        std::size_t slabs = 0;
        std::size_t slots = 0;  // taken and not given back
    };
    Usage InUse() const;

private:
    struct Slab {
        char* base = nullptr;
        std::size_t taken = 0;
        std::size_t fresh = 0;              // slots from the start handed out once or more
        std::vector<std::size_t> returned;  // slots given back, handed out again first
    };

    // Maps a slab at a multiple of its size and inserts it in address order; null on failure.
    Slab* Map();
    // The slab holding `address`, if any.
    std::vector<Slab>::iterator SlabOf(const void* address);

    const std::size_t fSlotBytes;
    const std::size_t fStride;
    const std::size_t fSlotsPerSlab;
    mutable std::mutex fMutex;
    std::vector<Slab> fSlabs;    // in address order
    std::size_t fFirstRoom = 0;  // every slab before this one is full
    bool fUnavailable = false;   // huge pages were refused: the pool hands out nothing
};

}  // namespace host

#pragma once
// A story's UTF-16 text kept in blocks of a bounded size, so that an edit moves at most a block's
// units and growing the text never copies what it already holds: memory is the text plus part of
// a block, where one string would hold twice the text while it grows.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ids.h"

namespace host {

class SlabPool;

class ChunkedText {
public:
    static constexpr int32 kBlockUnits = 4096;

    // `blockUnits` (at least 2) bounds every block; tests choose small blocks to reach their
    // edges with short texts.
    explicit ChunkedText(int32 blockUnits = kBlockUnits);

    int32 Length() const { return fLength; }
    // The unit at `index`, which lies inside the text.
    UTF16TextChar At(int32 index) const;
    // The block holding `index` and, through `start`, the index of its first unit; an empty view
    // (start 0) for an index outside the text. Blocks are never empty, never longer than the
    // bound and never end between the two halves of a surrogate pair. The view stays valid until
    // the text changes.
    std::u16string_view BlockAt(int32 index, int32* start) const;
    // A copy of up to `count` units from `index`, cut at the text's end.
    std::u16string Read(int32 index, int32 count) const;

    // `index` may be the text's length (appending). False, with nothing changed, outside 0..length.
    bool Insert(int32 index, std::u16string_view units);
    // False, with nothing changed, for a stretch outside the text.
    bool Erase(int32 index, int32 count);
    void Append(std::u16string_view units) { Insert(fLength, units); }
    void Clear();

    friend bool operator==(const ChunkedText& a, const ChunkedText& b);

    // The pool every story's blocks of the full size come from, shared by all stories.
    static SlabPool& BlockPool();

private:
    // Blocks of the full size, the ones a long story holds by the thousand, come from slabs of
    // huge pages shared by every story; other blocks, and full ones when no slab can be had, come
    // from the heap.
    template <class T>
    struct BlockAllocator {
        using value_type = T;
        BlockAllocator() = default;
        template <class U>
        BlockAllocator(const BlockAllocator<U>&) {}
        T* allocate(std::size_t count) {
            if (void* slot = Pooled(count) ? TakeBlock(count * sizeof(T)) : nullptr)
                return static_cast<T*>(slot);
            return std::allocator<T>().allocate(count);
        }
        void deallocate(T* units, std::size_t count) {
            if (!Pooled(count) || !GiveBlock(units))
                std::allocator<T>().deallocate(units, count);
        }
        friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
    };
    using Block = std::basic_string<char16_t, std::char_traits<char16_t>, BlockAllocator<char16_t>>;
    // A full-size block's units and its string's terminator, allowing for a string that rounds
    // its allocation up a little.
    static constexpr std::size_t kPooledUnits = kBlockUnits + 8;
    static bool Pooled(std::size_t count) { return count > kBlockUnits && count <= kPooledUnits; }
    static void* TakeBlock(std::size_t bytes);
    static bool GiveBlock(void* units);

    // The block holding `index` (the last block for the text's length).
    std::size_t BlockOf(int32 index) const;
    // Replaces blocks first..last-1 by the units of `parts` in full blocks.
    void Rechunk(std::size_t first, std::size_t last, std::initializer_list<std::u16string_view> parts);
    // Around blocks first..last: drops empty blocks, joins neighbours that fit in one block and
    // keeps surrogate pairs inside one block; then counts the starts again from `first` on.
    void Tidy(std::size_t first, std::size_t last);
    void Restart(std::size_t from);
    // Room for `needed` units in a block whose capacity is short of it: growing by doubling up
    // to the bound while the text is one block, straight to the bound once it is more.
    void Reserve(Block& block, std::size_t needed) const;

    std::size_t fBlockUnits;
    int32 fLength = 0;
    std::vector<Block> fBlocks;
    std::vector<int32> fStarts;  // the index of each block's first unit
};

}  // namespace host

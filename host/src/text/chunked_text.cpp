#include "host/chunked_text.h"

#include <algorithm>

#include "host/slab_pool.h"
#include "model/utf_text.h"

namespace host {
namespace {

// Whether the boundary between two neighbouring blocks falls inside a surrogate pair.
bool SplitsPair(std::u16string_view before, std::u16string_view after) {
    return !before.empty() && !after.empty() && IsHighSurrogate(before.back()) &&
           IsLowSurrogate(after.front());
}

}  // namespace

SlabPool& ChunkedText::BlockPool() {
    // Never destroyed: stories that outlive other statics still give their blocks back to it.
    static SlabPool& pool = *new SlabPool(kPooledUnits * sizeof(char16_t));
    return pool;
}

void* ChunkedText::TakeBlock(std::size_t bytes) { return BlockPool().Take(bytes); }

bool ChunkedText::GiveBlock(void* units) { return BlockPool().Give(units); }

ChunkedText::ChunkedText(int32 blockUnits) : fBlockUnits(static_cast<std::size_t>(std::max(blockUnits, 2))) {}

UTF16TextChar ChunkedText::At(int32 index) const {
    const std::size_t n = BlockOf(index);
    return fBlocks[n][static_cast<std::size_t>(index - fStarts[n])];
}

std::u16string_view ChunkedText::BlockAt(int32 index, int32* start) const {
    *start = 0;
    if (index < 0 || index >= fLength)
        return {};
    const std::size_t n = BlockOf(index);
    *start = fStarts[n];
    return fBlocks[n];
}

std::u16string ChunkedText::Read(int32 index, int32 count) const {
    std::u16string units;
    index = std::max(index, 0);
    const int32 end = index + std::clamp(count, 0, std::max(fLength - index, 0));
    if (index >= end)
        return units;
    units.reserve(static_cast<std::size_t>(end - index));
    for (std::size_t n = BlockOf(index); index < end; ++n) {
        const std::u16string_view block = fBlocks[n];
        const auto from = static_cast<std::size_t>(index - fStarts[n]);
        const std::size_t take = std::min(block.size() - from, static_cast<std::size_t>(end - index));
        units.append(block.substr(from, take));
        index += static_cast<int32>(take);
    }
    return units;
}

bool ChunkedText::Insert(int32 index, std::u16string_view units) {
    if (index < 0 || index > fLength)
        return false;
    if (units.empty())
        return true;
    if (fBlocks.empty()) {
        Rechunk(0, 0, {units});
    } else {
        const std::size_t n = BlockOf(index);
        Block& block = fBlocks[n];
        const auto at = static_cast<std::size_t>(index - fStarts[n]);
        if (block.size() + units.size() <= fBlockUnits) {
            // Units that go inside a block change none of its edges: no pair comes to straddle
            // one and no neighbours come to fit together, so only the later starts move.
            const bool inside = at > 0 && at < block.size();
            if (block.capacity() < block.size() + units.size())
                Reserve(block, block.size() + units.size());
            block.insert(at, units);
            if (!inside) {
                Tidy(n, n);
            } else {
                for (std::size_t later = n + 1; later < fStarts.size(); ++later)
                    fStarts[later] += static_cast<int32>(units.size());
            }
        } else {
            // The new units fill the block from `at` up to the bound, and the rest of them and
            // the block's own units after `at` become full blocks after it; only the last may be
            // short. The units before `at` stay where they are, so a story grown by appending
            // never copies a full block again.
            const std::u16string tail(std::u16string_view(block).substr(at));
            std::u16string_view rest[] = {units, tail};
            block.resize(at);
            if (block.capacity() < fBlockUnits)
                block.reserve(fBlockUnits);
            for (std::u16string_view& part : rest) {
                const std::size_t take = std::min(fBlockUnits - block.size(), part.size());
                block.append(part.substr(0, take));
                part.remove_prefix(take);
            }
            // A full block ending with the first half of a pair hands that half on.
            std::u16string carried;
            const std::u16string_view next = rest[0].empty() ? rest[1] : rest[0];
            if (!block.empty() && !next.empty() && IsHighSurrogate(block.back()) &&
                IsLowSurrogate(next.front())) {
                carried.push_back(block.back());
                block.pop_back();
            }
            Rechunk(n + 1, n + 1, {carried, rest[0], rest[1]});
            // The block's own start may now part a pair with the block before it.
            Tidy(n, n);
        }
    }
    fLength += static_cast<int32>(units.size());
    return true;
}

bool ChunkedText::Erase(int32 index, int32 count) {
    if (index < 0 || count < 0 || count > fLength - index)
        return false;
    if (count == 0)
        return true;
    const int32 end = index + count;
    const std::size_t first = BlockOf(index);
    const std::size_t last = BlockOf(end - 1);
    const auto from = static_cast<std::size_t>(index - fStarts[first]);
    const auto to = static_cast<std::size_t>(end - fStarts[last]);
    if (first == last) {
        fBlocks[first].erase(from, to - from);
    } else {
        fBlocks[last].erase(0, to);
        fBlocks[first].erase(from);
        fBlocks.erase(fBlocks.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                      fBlocks.begin() + static_cast<std::ptrdiff_t>(last));
    }
    fLength -= count;
    Tidy(first, first + 1);
    return true;
}

void ChunkedText::Clear() {
    fBlocks.clear();
    fStarts.clear();
    fLength = 0;
}

std::size_t ChunkedText::BlockOf(int32 index) const {
    // Stories grow at their end, and most reads and edits are there.
    if (!fStarts.empty() && index >= fStarts.back())
        return fStarts.size() - 1;
    const auto after = std::upper_bound(fStarts.begin(), fStarts.end(), index);
    return after == fStarts.begin() ? 0 : static_cast<std::size_t>(after - fStarts.begin()) - 1;
}

void ChunkedText::Rechunk(std::size_t first, std::size_t last,
                          std::initializer_list<std::u16string_view> parts) {
    std::size_t remaining = 0;
    for (std::u16string_view part : parts)
        remaining += part.size();
    // Blocks made after the others at the end of a text that already fills a block go on growing
    // there as the story grows: they are made at the bound at once.
    const bool growing = first > 0 && last == fBlocks.size();
    std::vector<Block> made;
    made.reserve(remaining / fBlockUnits + 2);
    Block block;
    for (std::u16string_view part : parts) {
        while (!part.empty()) {
            if (block.size() == fBlockUnits) {
                // A full block ending with the first half of a pair hands that half on.
                const UTF16TextChar carried = block.back();
                const bool carry = IsHighSurrogate(carried) && IsLowSurrogate(part.front());
                if (carry)
                    block.pop_back();
                remaining -= block.size();
                made.push_back(std::move(block));
                block = Block();
                if (carry)
                    block.push_back(carried);
            }
            // Each block is made at its final size: the units still to come, up to the bound.
            if (block.capacity() < fBlockUnits)
                block.reserve(growing ? fBlockUnits : std::min(remaining, fBlockUnits));
            const std::size_t take = std::min(fBlockUnits - block.size(), part.size());
            block.append(part.substr(0, take));
            part.remove_prefix(take);
        }
    }
    if (!block.empty())
        made.push_back(std::move(block));
    const auto at = fBlocks.begin() + static_cast<std::ptrdiff_t>(first);
    fBlocks.erase(at, fBlocks.begin() + static_cast<std::ptrdiff_t>(last));
    const std::size_t count = made.size();
    fBlocks.insert(fBlocks.begin() + static_cast<std::ptrdiff_t>(first),
                   std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    Tidy(first, first + std::max<std::size_t>(count, 1) - 1);
}

void ChunkedText::Tidy(std::size_t first, std::size_t last) {
    std::size_t from = first > 0 ? first - 1 : 0;
    std::size_t to = last + 1;  // the last block looked at
    std::size_t lowest = from;
    for (std::size_t n = std::min(to + 1, fBlocks.size()); n-- > from;) {
        if (fBlocks[n].empty()) {
            fBlocks.erase(fBlocks.begin() + static_cast<std::ptrdiff_t>(n));
            to = to > 0 ? to - 1 : 0;
        }
    }
    std::size_t n = from;
    while (n + 1 < fBlocks.size() && n < to) {
        Block& before = fBlocks[n];
        Block& after = fBlocks[n + 1];
        if (before.size() + after.size() <= fBlockUnits) {
            if (before.capacity() < before.size() + after.size())
                Reserve(before, before.size() + after.size());
            before += after;
            fBlocks.erase(fBlocks.begin() + static_cast<std::ptrdiff_t>(n) + 1);
            continue;
        }
        if (SplitsPair(before, after)) {
            if (before.size() < fBlockUnits) {
                // The second half joins the first; the next block, now shorter, may join its own
                // neighbour.
                before.push_back(after.front());
                after.erase(0, 1);
                to = std::max(to, n + 2);
            } else if (after.size() < fBlockUnits) {
                // The first half joins the second; this block, now shorter, may join the one
                // before it.
                after.insert(after.begin(), before.back());
                before.pop_back();
                if (n > 0) {
                    lowest = std::min(lowest, --n);
                    continue;
                }
            } else {
                // Both full: the pair becomes a block of its own, and both blocks, now shorter, may
                // join their other neighbours.
                Block pair{before.back(), after.front()};
                before.pop_back();
                after.erase(0, 1);
                fBlocks.insert(fBlocks.begin() + static_cast<std::ptrdiff_t>(n) + 1, std::move(pair));
                to = std::max(to + 1, n + 3);
                if (n > 0) {
                    lowest = std::min(lowest, --n);
                    continue;
                }
            }
        }
        ++n;
    }
    Restart(lowest);
}

void ChunkedText::Restart(std::size_t from) {
    fStarts.resize(fBlocks.size());
    for (std::size_t n = from; n < fBlocks.size(); ++n)
        fStarts[n] = n == 0 ? 0 : fStarts[n - 1] + static_cast<int32>(fBlocks[n - 1].size());
}

void ChunkedText::Reserve(Block& block, std::size_t needed) const {
    // A text of one block may stay short; in a longer one a block that grows is likely to fill.
    const std::size_t doubled = fBlocks.size() > 1 ? fBlockUnits : std::max(needed, 2 * block.capacity());
    block.reserve(std::min(doubled, std::max(needed, fBlockUnits)));
}

}  // namespace host

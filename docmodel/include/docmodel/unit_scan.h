#pragma once
// Finding a few special units in UTF-16 text four units at a time. The text written into a story
// arrives in short pieces and is searched for paragraph ends and break characters that it
// rarely holds; reading a 64-bit word at once and testing its four units together costs about
// a third of testing each unit on its own.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "host/ids.h"

namespace unit_scan {

constexpr uint64_t kLanes = 0x0001000100010001ULL;
constexpr uint64_t kLowBits = 0x7FFF7FFF7FFF7FFFULL;
constexpr uint64_t kHighBits = 0x8000800080008000ULL;

inline uint64_t Load(const UTF16TextChar* units) {
    uint64_t word = 0;
    std::memcpy(&word, units, sizeof word);
    return word;
}

// Bit 15 of each 16-bit lane set exactly where that lane of `word` is 0 (no carry crosses
// lanes, so every lane is told apart, not only the first).
inline uint64_t ZeroLanes(uint64_t word) { return ~(((word & kLowBits) + kLowBits) | word | kLowBits); }

// The lane a lane flag stands for, counting in memory order.
inline int32 FirstLane(uint64_t flags) { return std::countr_zero(flags) / 16; }
inline int32 LastLane(uint64_t flags) { return (63 - std::countl_zero(flags)) / 16; }

}  // namespace unit_scan

// The index of the last `unit` among the `count` units, or -1.
inline int32 FindLastUnit(const UTF16TextChar* units, int32 count, UTF16TextChar unit) {
    const uint64_t pattern = unit_scan::kLanes * unit;
    int32 at = count;
    for (; at >= 4; at -= 4) {
        const uint64_t flags = unit_scan::ZeroLanes(unit_scan::Load(units + at - 4) ^ pattern);
        if (flags != 0)
            return at - 4 + unit_scan::LastLane(flags);
    }
    while (at-- > 0) {
        if (units[at] == unit)
            return at;
    }
    return -1;
}

namespace unit_scan {

// The units low..high. Words are first screened on the bits that low and high share, so the
// search pays off when the block is narrow (the break characters are five neighbouring units).
class Block {
public:
    Block(UTF16TextChar low, UTF16TextChar high) : fLow(low), fHigh(high) {
        // The bits above the highest bit in which low and high differ.
        const auto differing = static_cast<uint32_t>(low ^ high);
        const uint32_t shared = differing == 0 ? 0xFFFFu : (0xFFFFu << std::bit_width(differing)) & 0xFFFFu;
        fMask = kLanes * shared;
        fPattern = kLanes * (low & shared);
    }
    // The lanes that may hold a unit of the block.
    uint64_t Candidates(uint64_t word) const { return ZeroLanes((word & fMask) ^ fPattern); }
    bool MayHold(UTF16TextChar) const { return true; }
    bool Holds(UTF16TextChar unit) const { return unit >= fLow && unit <= fHigh; }

private:
    UTF16TextChar fLow, fHigh;
    uint64_t fMask = 0, fPattern = 0;
};

// One unit, or else a block. Words are screened for the units from the block's low end on to the
// unit or the block's high end, counting on past 0xFFFF to 0: a paragraph end and the break
// characters lie near the two ends of the range, and that stretch holds little else.
class UnitOrBlock {
public:
    UnitOrBlock(UTF16TextChar unit, UTF16TextChar low, UTF16TextChar high) : fUnit(unit), fBlock(low, high) {
        const auto toUnit = static_cast<uint16_t>(unit - low);
        const auto toHigh = static_cast<uint16_t>(high - low);
        fStart = low;
        fSize = static_cast<uint32_t>(std::max(toUnit, toHigh)) + 1;
        fStartLanes = kLanes * low;
    }
    // Each lane's unit minus the start, without borrows between lanes; the lanes where that is
    // below the size are flagged (a lane above a flagged one may be flagged too, never missed).
    // A stretch of half the range or more flags every lane.
    uint64_t Candidates(uint64_t word) const {
        if (fSize >= 0x8000)
            return kHighBits;
        const uint64_t offset =
            ((word | kHighBits) - (fStartLanes & kLowBits)) ^ ((word ^ ~fStartLanes) & kHighBits);
        return (offset - kLanes * fSize) & ~offset & kHighBits;
    }
    bool MayHold(UTF16TextChar unit) const { return static_cast<uint16_t>(unit - fStart) < fSize; }
    bool Holds(UTF16TextChar unit) const { return unit == fUnit || fBlock.Holds(unit); }

private:
    UTF16TextChar fUnit;
    Block fBlock;
    UTF16TextChar fStart = 0;
    uint32_t fSize = 0;
    uint64_t fStartLanes = 0;
};

// The index of the first unit from `from` on (before `count`) that `set` holds, or -1.
template <class Set>
[[gnu::always_inline]] inline int32 FindFirst(const UTF16TextChar* units, int32 from, int32 count,
                                              const Set& set) {
    int32 at = from;
    for (; at <= count - 4; at += 4) {
        // A candidate lane may still lie outside the set.
        for (uint64_t flags = set.Candidates(Load(units + at)); flags != 0; flags &= flags - 1) {
            const int32 lane = FirstLane(flags);
            if (set.Holds(units[at + lane]))
                return at + lane;
        }
    }
    for (; at < count; ++at) {
        if (set.MayHold(units[at]) && set.Holds(units[at]))
            return at;
    }
    return -1;
}

}  // namespace unit_scan

// The index of the first unit from `from` on (before `count`) with a value in low..high, or -1.
inline int32 FindFirstUnitIn(const UTF16TextChar* units, int32 from, int32 count, UTF16TextChar low,
                             UTF16TextChar high) {
    return unit_scan::FindFirst(units, from, count, unit_scan::Block(low, high));
}

// The index of the first unit that is `unit` or has a value in low..high, or -1.
[[gnu::always_inline]] inline int32 FindFirstUnitOrIn(const UTF16TextChar* units, int32 count,
                                                      UTF16TextChar unit, UTF16TextChar low,
                                                      UTF16TextChar high) {
    return unit_scan::FindFirst(units, 0, count, unit_scan::UnitOrBlock(unit, low, high));
}

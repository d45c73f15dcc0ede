#pragma once
// A name of at most 64 UTF-16 units held in place, as the specification records carry it.

#include <string_view>

#include "host/ids.h"

struct FixedName {
    static constexpr int32 kCapacity = 64;

    // Keeps the first 64 units of a longer name.
    void Set(const UTF16TextChar* units, int32 count);
    void Clear() { Set(nullptr, 0); }
    int32 Length() const { return kCapacity - free; }
    std::u16string_view View() const { return {units, static_cast<std::size_t>(Length())}; }

    // A shorter name is followed by a zero unit; a full one ends at `free`, which is then 0.
    UTF16TextChar units[kCapacity] = {};
    uint16 free = kCapacity;
};

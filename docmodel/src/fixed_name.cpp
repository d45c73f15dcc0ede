/*
 * Copies a name into a fixed array, cut to capacity and zero-terminated only when room remains.
 */
#include "docmodel/fixed_name.h"

#include <algorithm>

void FixedName::Set(const UTF16TextChar* source, int32 count) {
    const int32 length = source ? std::clamp(count, 0, kCapacity) : 0;
    std::copy_n(source ? source : units, length, units);
    if (length < kCapacity)
        units[length] = 0;
    free = static_cast<uint16>(kCapacity - length);
}

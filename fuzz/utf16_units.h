#pragma once
// A text as a user may type it, from fuzzer bytes: UTF-16 units two bytes at a time, little end
// first (a last odd byte alone), not translatable.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/pm_string.h"

inline PMString UTF16Units(const uint8_t* data, std::size_t size) {
    std::vector<UTF16TextChar> units;
    for (std::size_t i = 0; i < size; i += 2)
        units.push_back(static_cast<UTF16TextChar>(data[i] | (i + 1 < size ? data[i + 1] << 8 : 0)));
    PMString text(units.data(), static_cast<int32>(units.size()));
    text.SetTranslatable(kFalse);
    return text;
}

#pragma once
// A present label record named as given, for tests.

#include <cstring>
#include <string_view>

#include "host/attributes.h"

inline LabelRecord Label(std::u16string_view name) {
    LabelRecord record;
    const uint16 word = 1;
    std::memcpy(record.bytes.data(), &word, 2);
    std::memcpy(record.bytes.data() + 1026, &word, 2);
    std::memcpy(record.bytes.data() + 514, name.data(), name.size() * 2);
    return record;
}

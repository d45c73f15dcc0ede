// Reads arbitrary bytes as UTF-16 JSON in the machine's byte order.

#include <cstring>
#include <vector>

#include "json_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<UTF16TextChar> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    ZqJsonValue value;
    const bool read = value.ParseUTF16(units.empty() ? nullptr : units.data(), units.size());
    CheckWritesReadableJson(value, read);
    return 0;
}

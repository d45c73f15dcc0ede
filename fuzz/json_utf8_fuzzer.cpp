// Reads arbitrary bytes as UTF-8 JSON.

#include <vector>

#include "json_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy, so reads past the end of the input are caught.
    const std::vector<char> text(data, data + size);
    ZqJsonValue value;
    const bool read = value.Parse(text.empty() ? nullptr : text.data(), text.size());
    CheckWritesReadableJson(value, read);
    return 0;
}

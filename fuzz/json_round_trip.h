#pragma once
// What both JSON fuzz targets check: whatever a reader left in a value writes out as JSON
// that the UTF-8 reader reads again, to a value of the same kind when the first read succeeded
// (a double with an integral value comes back as an integer).

#include <cstdlib>
#include <string>

#include "foundation/json_value.h"

inline bool IsNumber(ZqJsonType type) {
    return type == ZqJsonType::kInt64 || type == ZqJsonType::kUInt64 || type == ZqJsonType::kDouble;
}

inline void CheckWritesReadableJson(const ZqJsonValue& value, bool read) {
    std::string json;
    value.Serialize(json);
    ZqJsonValue again;
    if (!again.Parse(json.data(), json.size()))
        std::abort();
    if (read && again.Type() != value.Type() && !(IsNumber(again.Type()) && IsNumber(value.Type())))
        std::abort();
}

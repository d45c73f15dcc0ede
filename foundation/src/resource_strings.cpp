#include "foundation/resource_strings.h"

#include <algorithm>
#include <span>

#include "foundation/encoding_conversion.h"
#include "host/resources.h"

namespace {

// The Mac Roman bytes of string `index` of a list, or an empty view when the list holds no
// such string. The bytes are checked against the list's size, so a damaged list reads as
// missing strings rather than beyond its end.
std::span<const uint8> FindListString(const uint8* list, int32 size, int32 index) {
    if (size < 2)
        return {};
    const int32 count = static_cast<int16>(list[0] << 8 | list[1]);
    if (count < index)
        return {};
    int32 offset = 2;
    for (int32 skipped = 1; skipped < index; ++skipped) {
        if (offset >= size)
            return {};
        offset += 1 + list[offset];
    }
    if (offset >= size || offset + 1 + list[offset] > size)
        return {};
    return {list + offset + 1, list[offset]};
}

}  // namespace

int32 GetResourceString(UTF16TextChar* buffer, int32 capacity, int16 listID, int32 index) {
    if (!buffer || capacity < 1)
        return 0;
    int32 length = 0;
    if (Handle list = Get1Resource(kStringListResourceType, listID)) {
        const auto bytes = FindListString(reinterpret_cast<const uint8*>(*list), GetHandleSize(list), index);
        // One unit per Mac Roman byte, so cutting the bytes cuts the text.
        const int32 count = std::min(static_cast<int32>(bytes.size()), capacity - 1);
        if (count > 0)
            length = ConvertToUTF16(buffer, capacity - 1, bytes.data(), count, kZqEncodingMacRoman);
        ReleaseResource(list);
    }
    buffer[length] = 0;
    return length;
}

void U16AppendResourceString(U16String& string, int16 listID, int32 index) {
    UTF16TextChar text[kResourceStringCapacity];
    const int32 length = GetResourceString(text, kResourceStringCapacity, listID, index);
    string.append(text, static_cast<std::size_t>(length));
}

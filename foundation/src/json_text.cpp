#include "json_text.h"

#include "foundation/unicode_codec.h"

void AppendJsonCodePoint(std::string& out, uint32 codePoint) {
    uint8 bytes[4];
    const int32 size = EncodeUTF8(bytes, 4, codePoint);
    if (size <= 0) {
        out += '?';
        return;
    }
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

void AppendUTF16AsJsonText(std::string& out, const UTF16TextChar* units, uint64 count) {
    for (uint64 i = 0; i < count; ++i) {
        const uint32 unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
            AppendJsonCodePoint(out, CombineSurrogates(unit, units[++i]));
            continue;
        }
        if (!IsSurrogate(unit))
            AppendJsonCodePoint(out, unit);
    }
}

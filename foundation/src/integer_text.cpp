#include "foundation/integer_text.h"

#include <algorithm>

namespace {

// The longest text: a '-' and the 19 digits of the most negative 64-bit value.
constexpr int32 kLongestInteger = 20;

struct DecimalText {
    char chars[kLongestInteger];
    int32 length;
};

// Digits go in least significant first and are then reversed in place.
DecimalText FormatDecimal(int64 value) {
    DecimalText text{};
    // The magnitude as unsigned, so that the most negative value has one too.
    uint64 magnitude = value < 0 ? 0 - static_cast<uint64>(value) : static_cast<uint64>(value);
    do {
        text.chars[text.length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        text.chars[text.length++] = '-';
    std::reverse(text.chars, text.chars + text.length);
    return text;
}

void CopyUnits(UTF16TextChar* buffer, const DecimalText& text, int32 count) {
    for (int32 i = 0; i < count; ++i)
        buffer[i] = static_cast<UTF16TextChar>(text.chars[i]);
}

}  // namespace

int32 UStrFormatInteger(UTF16TextChar* buffer, int32 capacity, int64 value) {
    const DecimalText text = FormatDecimal(value);
    if (!buffer || capacity < text.length)
        return 0;
    CopyUnits(buffer, text, text.length);
    return text.length;
}

UStrError UStrFromInteger(int64 value, UTF16TextChar* buffer, int32 capacity) {
    const DecimalText text = FormatDecimal(value);
    if (!buffer || capacity < text.length + 1)
        return kUStrInvalidArgument;
    CopyUnits(buffer, text, text.length);
    buffer[text.length] = 0;
    return kUStrNoError;
}

int32 IntegerToUStr(int64 value, UTF16TextChar* buffer, int32 capacity) {
    if (!buffer || capacity <= 0)
        return 0;
    const DecimalText text = FormatDecimal(value);
    const int32 kept = std::min(text.length, capacity - 1);
    CopyUnits(buffer, text, kept);
    buffer[kept] = 0;
    return kept;
}

void IntegerToPString(int64 value, uint8* pascalString) {
    if (!pascalString)
        return;
    const DecimalText text = FormatDecimal(value);
    pascalString[0] = static_cast<uint8>(text.length);
    std::copy(text.chars, text.chars + text.length, pascalString + 1);
}

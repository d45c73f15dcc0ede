#include "foundation/cstr_utf16.h"

#include "foundation/encoding_conversion.h"

UStrError CStrAppendUTF16(char* buffer, int32 capacity, const UTF16TextChar* units, int32 count) {
    if (!buffer || count < 0)
        return kUStrInvalidArgument;
    if (count == 0)
        return kUStrNoError;
    if (!units)
        return kUStrInvalidArgument;
    int32 length = 0;
    while (length < capacity && buffer[length] != 0)
        ++length;
    // Every unit takes at least one byte unless it is a lone surrogate.
    if (capacity < int64{length} + count + 1)
        return kUStrResultTooLarge;
    // Asking for the size first keeps a failed conversion from leaving bytes behind.
    const int32 needed = ConvertFromUTF16(nullptr, 0, kZqEncodingUTF8, units, count);
    if (needed == 0)
        return kUStrInvalidArgument;
    const int32 room = capacity - length - 1;
    if (needed > room)
        return kUStrResultTooLarge;
    uint8* end = reinterpret_cast<uint8*>(buffer + length);
    const int32 written = ConvertFromUTF16(end, room, kZqEncodingUTF8, units, count);
    buffer[length + written] = 0;
    return written == needed ? kUStrNoError : kUStrResultTooLarge;
}

UStrError CStrSetFromUTF16(char* buffer, int32 capacity, const UTF16TextChar* units, int32 count) {
    if (!buffer)
        return kUStrInvalidArgument;
    if (capacity > 0)
        buffer[0] = 0;
    return CStrAppendUTF16(buffer, capacity, units, count);
}

#pragma once
// The shared rule of every append into a zero-terminated UTF-16 buffer.

#include "foundation/ustr.h"

namespace foundation_detail {

// Units before the terminator, or `capacity` when there is none within the capacity.
int32 BoundedLength(const UTF16TextChar* buffer, int32 capacity);

// Appends `count` units that `fill` writes at the address it is given, then terminates.
// 22 for a null buffer; 34, with the buffer untouched, when the result would not fit.
template <class Fill>
UStrError AppendWith(UTF16TextChar* buffer, int32 capacity, int32 count, Fill fill) {
    if (!buffer || count < 0)
        return kUStrInvalidArgument;
    const int32 length = BoundedLength(buffer, capacity);
    if (int64{length} + count + 1 > capacity)
        return kUStrResultTooLarge;
    fill(buffer + length);
    buffer[length + count] = 0;
    return kUStrNoError;
}

}  // namespace foundation_detail

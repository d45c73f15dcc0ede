/*
 * Puts CFString and NSString text into zero-terminated UTF-16 buffers. The set functions empty the
 * buffer and then call the matching append, which leaves the fit check and the terminator to
 * AppendWith.
 */
#include "foundation/ustr_platform.h"

#include <limits>
#include <utility>

#include "ustr_append.h"

using foundation_detail::AppendWith;

namespace {

// A platform length beyond int32 never fits a buffer either; clamping keeps the answer 34.
template <class Length>
int32 ClampedLength(Length length) {
    constexpr int32 kLongest = std::numeric_limits<int32>::max() - 1;
    // std::cmp_greater compares by value, so the signed CFIndex and the unsigned NSUInteger can
    // share this template.
    return std::cmp_greater(length, kLongest) ? kLongest : static_cast<int32>(length);
}

// Empties the buffer when it can hold the terminator, then appends.
template <class Append>
UStrError EmptyThenAppend(UTF16TextChar* buffer, int32 capacity, bool haveText, Append append) {
    // A null text is refused before the buffer is emptied, so the old content stays. Text that is
    // too long is found out only by the append, which leaves the buffer empty.
    if (!buffer || !haveText)
        return kUStrInvalidArgument;
    if (capacity > 0)
        buffer[0] = 0;
    return append();
}

}  // namespace

UStrError UStrAppendCFString(UTF16TextChar* buffer, int32 capacity, CFStringRef text) {
    if (!text)
        return kUStrInvalidArgument;
    const CFIndex length = CFStringGetLength(text);
    // The characters are fetched only once the fit is known. CFStringGetCharacters adds no
    // terminator; AppendWith writes it afterwards.
    return AppendWith(buffer, capacity, ClampedLength(length),
                      [&](UTF16TextChar* to) { CFStringGetCharacters(text, CFRangeMake(0, length), to); });
}

UStrError UStrSetCFString(UTF16TextChar* buffer, int32 capacity, CFStringRef text) {
    return EmptyThenAppend(buffer, capacity, text != nullptr,
                           [&] { return UStrAppendCFString(buffer, capacity, text); });
}

UStrError UStrAppendNSString(UTF16TextChar* buffer, int32 capacity, const NSString* text) {
    if (!text)
        return kUStrInvalidArgument;
    const NSUInteger length = text->length();
    return AppendWith(buffer, capacity, ClampedLength(length),
                      [&](UTF16TextChar* to) { text->getCharacters(to, NSMakeRange(0, length)); });
}

UStrError UStrSetNSString(UTF16TextChar* buffer, int32 capacity, const NSString* text) {
    return EmptyThenAppend(buffer, capacity, text != nullptr,
                           [&] { return UStrAppendNSString(buffer, capacity, text); });
}

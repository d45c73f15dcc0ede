/*
 * Measures, searches, copies and extends UTF-16 text in buffers owned by the caller. Capacities
 * and lengths count units, and a capacity includes the terminator. The append functions end in
 * AppendWith, which checks the fit before anything is written; the set functions empty the buffer
 * first and then append. Mac Roman and Pascal input reaches the buffer through
 * UStrAppendMacRomanN.
 */
#include "foundation/ustr.h"

#include <algorithm>
#include <string>

#include "code_point_reader.h"
#include "foundation/char_tables.h"
#include "ustr_append.h"

using foundation_detail::ReadCodePoint;
using foundation_detail::ReadTerminatedCodePoint;

namespace foundation_detail {

// A buffer without a terminator yields its full capacity, and the fit checks in AppendWith and
// UStrInsert then refuse it, since no room is left for the zero.
int32 BoundedLength(const UTF16TextChar* buffer, int32 capacity) {
    int32 length = 0;
    while (length < capacity && buffer[length] != 0)
        ++length;
    return length;
}

}  // namespace foundation_detail

using foundation_detail::AppendWith;
using foundation_detail::BoundedLength;

int32 UStrLength(const UTF16TextChar* text) {
    if (!text)
        return 0;
    return static_cast<int32>(std::char_traits<UTF16TextChar>::length(text));
}

const UTF16TextChar* UStrPrevChar(const UTF16TextChar* start, const UTF16TextChar* position) {
    if (position <= start)
        return start;
    // Steps over a surrogate pair as one character, and looks at position[-2] only when two units
    // lie after start.
    if (position - start >= 2 && IsLowSurrogate(position[-1]) && IsHighSurrogate(position[-2]))
        return position - 2;
    return position - 1;
}

int32 UStrCountCodePoints(const UTF16TextChar* text, int32 count) {
    if (!text || count <= 0)
        return 0;
    const UTF16TextChar* end = text + count;
    int32 codePoints = 0;
    for (const UTF16TextChar* at = text; at < end; at += ReadCodePoint(at, end).units)
        ++codePoints;
    return codePoints;
}

// The count is in units and is cut to the range. Taking the minimum as ptrdiff_t keeps a long
// range from being narrowed before it is compared.
int32 UStrCountCodePointsIn(const UTF16TextChar* first, const UTF16TextChar* last, int32 count) {
    if (!first || !last || last <= first)
        return 0;
    return UStrCountCodePoints(first, static_cast<int32>(std::min<std::ptrdiff_t>(count, last - first)));
}

// Stops at the end when fewer code points remain, and a count of zero or less returns the position
// unchanged.
const UTF16TextChar* UStrAdvanceCodePoints(const UTF16TextChar* position, const UTF16TextChar* end,
                                           int32 count) {
    for (; count > 0 && position < end; --count)
        position += ReadCodePoint(position, end).units;
    return position;
}

// The loop ends at the terminator, so searching for code point 0 gives nullptr.
const UTF16TextChar* UStrFindCodePoint(const UTF16TextChar* text, UTF32TextChar codePoint) {
    if (!text)
        return nullptr;
    for (const UTF16TextChar* at = text; *at != 0;) {
        const auto step = ReadTerminatedCodePoint(at);
        if (step.codePoint == codePoint)
            return at;
        at += step.units;
    }
    return nullptr;
}

// Unlike UStrFindCodePoint, a zero unit does not stop this search; all count units must be
// readable.
const UTF16TextChar* UStrFindUnit(const UTF16TextChar* text, UTF16TextChar unit, int32 count) {
    if (!text || count <= 0)
        return nullptr;
    return std::char_traits<UTF16TextChar>::find(text, static_cast<std::size_t>(count), unit);
}

UStrError UStrCopy(UTF16TextChar* buffer, int32 capacity, const UTF16TextChar* text) {
    if (!buffer)
        return kUStrInvalidArgument;
    if (capacity <= 0)
        return kUStrResultTooLarge;
    if (!text) {
        buffer[0] = 0;
        return kUStrNoError;
    }
    // Looking one unit past what fits tells whether the text is cut.
    const int32 length = BoundedLength(text, capacity);
    // With capacity 4, "abc" has length 3 and fits. For "abcdef" the length stops at 4, so "abc"
    // is stored and the too-large error tells that it was cut.
    const int32 kept = std::min(length, capacity - 1);
    std::char_traits<UTF16TextChar>::move(buffer, text, static_cast<std::size_t>(kept));
    buffer[kept] = 0;
    return length > kept ? kUStrResultTooLarge : kUStrNoError;
}

// Copies the whole count or nothing, unlike UStrCopy, and does not stop at a zero unit. A null
// text empties the buffer before the count is looked at.
UStrError UStrCopyN(UTF16TextChar* buffer, int32 capacity, const UTF16TextChar* text, int32 count) {
    if (!buffer)
        return kUStrInvalidArgument;
    if (!text) {
        if (capacity <= 0)
            return kUStrResultTooLarge;
        buffer[0] = 0;
        return kUStrNoError;
    }
    if (count < 0)
        return kUStrInvalidArgument;
    // The sum is made in int64 because adding 1 to the largest int32 would overflow.
    if (capacity < int64{count} + 1)
        return kUStrResultTooLarge;
    std::char_traits<UTF16TextChar>::move(buffer, text, static_cast<std::size_t>(count));
    buffer[count] = 0;
    return kUStrNoError;
}

UStrError UStrInsert(UTF16TextChar* buffer, int32 capacity, int32 codePointIndex, const UTF16TextChar* units,
                     int32 count) {
    if (!buffer || count < 0)
        return kUStrInvalidArgument;
    if (!units || count == 0)
        return kUStrNoError;
    const int32 length = BoundedLength(buffer, capacity);
    if (int64{length} + count + 1 > capacity)
        return kUStrResultTooLarge;
    // Units taken from the buffer itself would move under our feet: copy them first.
    std::u16string ownCopy;
    if (units + count > buffer && units < buffer + capacity) {
        ownCopy.assign(units, static_cast<std::size_t>(count));
        units = ownCopy.data();
    }
    // A negative index inserts at the front, and one past the last code point appends.
    UTF16TextChar* at =
        buffer + (UStrAdvanceCodePoints(buffer, buffer + length, std::max(codePointIndex, 0)) - buffer);
    // The extra unit carries the terminator along. Inserting 2 units at unit 1 of "abcd" moves 4
    // units, 'b', 'c', 'd' and the zero, from 1 to 3. It must be a move, as the two ranges can
    // overlap.
    std::char_traits<UTF16TextChar>::move(at + count, at, static_cast<std::size_t>(buffer + length + 1 - at));
    std::char_traits<UTF16TextChar>::copy(at, units, static_cast<std::size_t>(count));
    return kUStrNoError;
}

UStrError UStrAppendCodePoint(UTF16TextChar* buffer, int32 capacity, UTF32TextChar codePoint) {
    UTF16TextChar units[2];
    const int32 count = EncodeUTF16(units, 2, codePoint);
    // Two units hold any code point, so 0 means a surrogate or a value above 0x10FFFF; that too is
    // reported as too large.
    if (count == 0)
        return kUStrResultTooLarge;
    return AppendWith(buffer, capacity, count, [&](UTF16TextChar* to) {
        std::char_traits<UTF16TextChar>::copy(to, units, static_cast<std::size_t>(count));
    });
}

UStrError UStrAppendMacRomanN(UTF16TextChar* buffer, int32 capacity, const char* bytes, int32 count) {
    if (count < 0 || (!bytes && count > 0))
        return kUStrInvalidArgument;
    // Each byte makes exactly one unit, so the byte count is also the count checked against the
    // capacity.
    return AppendWith(buffer, capacity, count, [&](UTF16TextChar* to) {
        for (int32 i = 0; i < count; ++i)
            to[i] = MacRomanToUnicode(static_cast<uint8>(bytes[i]));
    });
}

UStrError UStrSetMacRomanN(UTF16TextChar* buffer, int32 capacity, const char* bytes, int32 count) {
    // Arguments are checked before the buffer is emptied, so an invalid call leaves the old text.
    // Text that does not fit leaves an empty buffer.
    if (!buffer || count < 0 || (!bytes && count > 0))
        return kUStrInvalidArgument;
    if (capacity > 0)
        buffer[0] = 0;
    return UStrAppendMacRomanN(buffer, capacity, bytes, count);
}

UStrError UStrSetMacRoman(UTF16TextChar* buffer, int32 capacity, const char* text) {
    return UStrSetMacRomanN(buffer, capacity, text,
                            text ? static_cast<int32>(std::char_traits<char>::length(text)) : 0);
}

UStrError UStrAppendPascalString(UTF16TextChar* buffer, int32 capacity, const uint8* pascalString) {
    if (!pascalString)
        return kUStrInvalidArgument;
    return UStrAppendMacRomanN(buffer, capacity, reinterpret_cast<const char*>(pascalString + 1),
                               pascalString[0]);
}

UStrError PStrAppendChar(uint8* pascalString, int32 capacity, uint8 byte) {
    if (!pascalString)
        return kUStrInvalidArgument;
    // The capacity includes the length byte: a string of length 3 needs 5 bytes to take another.
    // At 255 the length byte would wrap to 0.
    if (capacity <= 0 || pascalString[0] == 255 || capacity < pascalString[0] + 2)
        return kUStrResultTooLarge;
    pascalString[pascalString[0] + 1] = byte;
    ++pascalString[0];
    return kUStrNoError;
}

#pragma once
// Positions that story operations exchange, and the rules that keep a stored range valid while
// the text around it changes.

#include "host/ids.h"

// end is exclusive; start == end is an insertion point. As one 64-bit value, start is the low
// 32 bits and end the high 32 bits.
struct TextRange {
    int32 start = 0;
    int32 end = 0;

    int64 Pack() const {
        return static_cast<int64>((static_cast<uint64>(static_cast<uint32>(end)) << 32) |
                                  static_cast<uint32>(start));
    }
    static TextRange Unpack(int64 value) {
        const auto bits = static_cast<uint64>(value);
        return {static_cast<int32>(static_cast<uint32>(bits)),
                static_cast<int32>(static_cast<uint32>(bits >> 32))};
    }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// `count` characters inserted at `index`: a range starting at or after it moves; one that
// holds it grows; one before it stays.
void ShiftRangeForInsertion(TextRange& range, int32 index, int32 count);

// The stretch from..to (to exclusive) deleted. True when the range's start moved back because
// it lay inside the deleted stretch.
bool ShiftRangeForDeletion(TextRange& range, int32 from, int32 to);

// `replaced` replaced by a text of `length` characters. True when the range overlapped it and
// became an insertion point after the new text.
bool ShiftRangeForReplacement(TextRange& range, const TextRange& replaced, int32 length);

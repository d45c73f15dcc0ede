/*
 * Adjusts a half-open text range to an edit elsewhere in the same text, so that it keeps covering
 * the same characters where they survive.
 */
#include "docmodel/text_range.h"

void ShiftRangeForInsertion(TextRange& range, int32 index, int32 count) {
    // Inserting exactly at the start moves the whole range; inserting at the end leaves it alone.
    if (range.start >= index) {
        range.start += count;
        range.end += count;
    } else if (range.end > index) {
        range.end += count;
    }
}

bool ShiftRangeForDeletion(TextRange& range, int32 from, int32 to) {
    const int32 length = to - from;
    if (range.start >= to) {
        range.start -= length;
        range.end -= length;
        return false;
    }
    if (range.end <= from)
        return false;
    bool moved = false;
    if (range.start > from) {
        range.start = from;
        moved = true;
    }
    // Deleting 2 to 6 turns 4 to 10 into 2 to 6; deleting 6 to 12 turns it into 4 to 6.
    range.end = range.end > to ? range.end - length : from;
    return moved;
}

bool ShiftRangeForReplacement(TextRange& range, const TextRange& replaced, int32 length) {
    if (range.start >= replaced.end) {
        const int32 delta = length - (replaced.end - replaced.start);
        range.start += delta;
        range.end += delta;
        return false;
    }
    if (range.end <= replaced.start)
        return false;
    // An overlapped range collapses behind the new text: replacing 2 to 6 with 3 characters turns
    // 4 to 10 into 5 to 5.
    range.start = range.end = replaced.start + length;
    return true;
}

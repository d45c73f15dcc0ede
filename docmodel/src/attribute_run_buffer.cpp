// The run-length record of a buffered story's character attributes.

#include "docmodel/attribute_run_buffer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "docmodel/attribute_set_mgr.h"

namespace {

std::ptrdiff_t At(std::size_t n) { return static_cast<std::ptrdiff_t>(n); }

// Records `count` characters carrying `value` at `offset` of one run sequence.
template <class T, class Equal>
void InsertIntoRuns(std::vector<int32>& lengths, std::vector<T>& values, int32 offset, int32 count,
                    const T& value, Equal equal) {
    // The run holding the offset, and where it starts; the run count at the end.
    std::size_t n = 0;
    // The search stops at the first run that ends past the offset, so an offset on a border picks
    // the run after it: with lengths {3, 4} and offset 3, n is 1 and runStart 3. Runs of length 0
    // are stepped over.
    int32 runStart = 0;
    while (n < lengths.size() && runStart + lengths[n] <= offset)
        runStart += lengths[n++];
    const bool atRunStart = n == lengths.size() || runStart == offset;
    // On a border the run before is tried first. Lengthening it keeps equal values from ending up
    // in two neighbouring runs.
    if (atRunStart && n > 0 && equal(values[n - 1], value)) {
        lengths[n - 1] += count;
    } else if (n == lengths.size()) {
        lengths.push_back(count);
        values.push_back(value);
    } else if (equal(values[n], value)) {
        lengths[n] += count;
    } else if (atRunStart) {
        lengths.insert(lengths.begin() + At(n), count);
        values.insert(values.begin() + At(n), value);
    } else {
        // Split: the part before, the new run, the part after.
        const int32 before = offset - runStart;
        // Inserting 3 characters at offset 2 of a run of 5 gives before 2 and after 3, so the
        // lengths become {2, 3, 3}.
        const int32 after = lengths[n] - before;
        // Both halves keep the old value, so it is copied before the insertions move the elements.
        T tail = values[n];
        lengths[n] = before;
        lengths.insert(lengths.begin() + At(n + 1), {count, after});
        values.insert(values.begin() + At(n + 1), value);
        values.insert(values.begin() + At(n + 2), std::move(tail));
    }
}

// Takes `count` characters out of one run sequence at `offset`; emptied runs go, and
// neighbours that become equal join (a paragraph holds few runs).
template <class T, class Equal>
void RemoveFromRuns(std::vector<int32>& lengths, std::vector<T>& values, int32 offset, int32 count,
                    Equal equal) {
    std::size_t n = 0;
    int32 runStart = 0;
    while (n < lengths.size() && runStart + lengths[n] <= offset)
        runStart += lengths[n++];
    const std::size_t first = n;
    // Removing 6 at offset 2 from {4, 3, 5} takes 2, 3 and 1, which leaves {2, 0, 4} and, once the
    // empty run is gone, {2, 4}.
    while (count > 0 && n < lengths.size()) {
        // Only the first run can be entered part way; for the later ones runStart is already past
        // the offset and `from` is 0.
        const int32 from = std::max(offset - runStart, 0);
        const int32 taken = std::min(lengths[n] - from, count);
        // runStart counts in positions from before the removal, so it has to advance by the old
        // length before that is reduced.
        runStart += lengths[n];
        lengths[n] -= taken;
        count -= taken;
        ++n;
    }
    // Going backwards keeps the indices still to be visited valid while elements are erased.
    for (std::size_t i = n; i-- > first;) {
        if (lengths[i] == 0) {
            lengths.erase(lengths.begin() + At(i));
            values.erase(values.begin() + At(i));
        }
    }
    // When the middle of A, B, A is gone, the two A runs meet and are added up into one.
    for (std::size_t i = lengths.size(); i-- > 1;) {
        if (equal(values[i - 1], values[i])) {
            lengths[i - 1] += lengths[i];
            lengths.erase(lengths.begin() + At(i));
            values.erase(values.begin() + At(i));
        }
    }
}

bool SameStyle(UID a, UID b) { return a == b; }

}  // namespace

void AttributeRunBuffer::Reset(int32 start) {
    fStart = start;
    fLength = 0;
    // A lone run of each kind stays at length 0: text appended after a paragraph end mostly
    // carries the attributes of the text before it, and then only lengthens it.
    if (fStyles.size() == 1 && fOverrides.size() == 1) {
        fStyleLengths.front() = 0;
        fOverrideLengths.front() = 0;
        return;
    }
    ClearRuns();
}

// Lengths and values are parallel vectors and have to be emptied together. fLength is not touched,
// so callers see to it themselves.
void AttributeRunBuffer::ClearRuns() {
    fStyleLengths.clear();
    fStyles.clear();
    fOverrideLengths.clear();
    fOverrides.clear();
}

void AttributeRunBuffer::Insert(int32 position, int32 count, const K2AttributeSetMgr& manager) {
    if (count < 1 || position > GetEnd())
        return;
    // Text put in before the record only moves it: with the start at 10, inserting 3 characters at
    // 4 moves it to 13.
    if (position < fStart) {
        fStart += count;
        return;
    }
    if (position == GetEnd()) {
        Append(count, manager.GetStyleUID(), manager.GetOverrides());
        return;
    }
    // A null list is stored as the empty kNoOverrides, since each run holds a list by value.
    const AttributeBossList* overrides = manager.GetOverrides();
    InsertAmongRuns(position, count, manager.GetStyleUID(), overrides ? *overrides : kNoOverrides);
}

void AttributeRunBuffer::InsertAmongRuns(int32 position, int32 count, UID style,
                                         const AttributeBossList& list) {
    // Reset may have kept a run of length 0. The search would step over it and leave it in front
    // of the new run, so it goes first.
    if (fLength == 0)
        ClearRuns();
    InsertRuns(position - fStart, count, style, list);
}

// Styles and overrides break into runs at different places, but both get the same offset and
// count, so each sequence still adds up to fLength.
void AttributeRunBuffer::InsertRuns(int32 offset, int32 count, UID style, const AttributeBossList& list) {
    InsertIntoRuns(fStyleLengths, fStyles, offset, count, style, SameStyle);
    InsertIntoRuns(fOverrideLengths, fOverrides, offset, count, list, SameOverrides);
    fLength += count;
}

// The offset counts from fStart. The count must not exceed the characters after it, because
// fLength drops by the full count; the callers clip it.
void AttributeRunBuffer::Remove(int32 offset, int32 count) {
    RemoveFromRuns(fStyleLengths, fStyles, offset, count, SameStyle);
    RemoveFromRuns(fOverrideLengths, fOverrides, offset, count, SameOverrides);
    fLength -= count;
}

void AttributeRunBuffer::Delete(int32 position, int32 count) {
    if (count < 1 || position >= GetEnd())
        return;
    const int32 end = position + count;
    if (end <= fStart) {
        fStart -= count;
        return;
    }
    // The range begins before the record and reaches into it. With start 10 and length 8, deleting
    // 6 at 7 takes 3 characters off the front, and the remaining 5 start at 7.
    if (position < fStart) {
        Remove(0, std::min(end - fStart, fLength));
        fStart = position;
        return;
    }
    Remove(position - fStart, std::min(count, GetEnd() - position));
}

void AttributeRunBuffer::TrimToParagraph(int32 paragraphStart, int32 paragraphEnd) {
    if (GetEnd() <= paragraphStart) {
        Reset(paragraphStart);
        return;
    }
    // For a record of 20 characters from 5 and a paragraph from 10 to 20, this drops 5 in front
    // and moves the start to 10; the step below then drops the 5 past the end.
    if (fStart < paragraphStart) {
        Remove(0, paragraphStart - fStart);
        fStart = paragraphStart;
    }
    // An excess larger than the record means that it starts beyond the paragraph's end, so nothing
    // of it is kept.
    const int32 excess = GetEnd() - paragraphEnd;
    if (excess > fLength)
        Reset(fStart);
    else if (excess > 0)
        Remove(fLength - excess, excess);
}

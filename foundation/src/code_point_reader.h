#pragma once
// Stepping through UTF-16 by code point. A high surrogate followed by a low one is one code
// point; any other unit, a lone surrogate included, stands for itself. Nothing is read past
// the given end or past a terminator.

#include "foundation/unicode_codec.h"

namespace foundation_detail {

struct CodePointStep {
    UTF32TextChar codePoint;
    int32 units;  // 1 or 2
};

// The code point at `at`, which must lie before `end`.
inline CodePointStep ReadCodePoint(const UTF16TextChar* at, const UTF16TextChar* end) {
    if (IsHighSurrogate(at[0]) && end - at >= 2 && IsLowSurrogate(at[1]))
        return {CombineSurrogates(at[0], at[1]), 2};
    return {at[0], 1};
}

// The code point at `at` in zero-terminated text; `at` must not point at the terminator, so
// the unit after it can be read.
inline CodePointStep ReadTerminatedCodePoint(const UTF16TextChar* at) {
    if (IsHighSurrogate(at[0]) && IsLowSurrogate(at[1]))
        return {CombineSurrogates(at[0], at[1]), 2};
    return {at[0], 1};
}

// -1, 0 or 1 by the sign of the difference.
inline int32 SignOf(int64 difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

}  // namespace foundation_detail

/*
 * Orders UTF-16 text against other UTF-16 text or Mac Roman bytes, code point by code point. Some
 * functions stop at a terminator and others run on counts, and null text compares as empty. Case
 * is ignored by lowering the two sides, but for Mac Roman bytes only A to Z are lowered.
 * CompareCounted and CompareMacRomanPrefix do the work for the thin functions that only choose
 * whether case matters.
 */
#include "foundation/ustr_compare.h"

#include "code_point_reader.h"
#include "foundation/ascii.h"
#include "foundation/char_class.h"
#include "foundation/char_tables.h"

using foundation_detail::ReadCodePoint;
using foundation_detail::ReadTerminatedCodePoint;
using foundation_detail::SignOf;

namespace {

// A Mac Roman byte with 'A'-'Z' lowered; every other byte keeps its case.
UTF32TextChar LowerMacRoman(char byte) {
    const uint8 value = static_cast<uint8>(byte);
    return IsAsciiUpper(value) ? ToAsciiLower(value) : MacRomanToUnicode(value);
}

// The text's code point as it compares with a lowered byte: the host lowers it only when the
// two differ as they stand.
UTF32TextChar LowerToCompare(UTF32TextChar textChar, UTF32TextChar loweredByte) {
    // Byte 80 is U+00C4 and stays a capital, so a text U+00C4 must match before it is lowered. A
    // text U+00E4 does not match that byte, even when case is ignored.
    return textChar == loweredByte ? textChar : ToLowerChar(textChar);
}

// The count is in units, and zero units do not end the comparison. The result is the difference of
// the code points, not just a sign: 'a' against 'B' gives 97 - 66 = 31, or 97 - 98 = -1 when case
// is ignored.
int32 CompareCounted(const UTF16TextChar* a, const UTF16TextChar* b, int32 count, bool ignoreCase) {
    if (count <= 0)
        return 0;
    const UTF16TextChar* endA = a ? a + count : a;
    const UTF16TextChar* endB = b ? b + count : b;
    while (a < endA || b < endB) {
        const auto stepA = a < endA ? ReadCodePoint(a, endA) : foundation_detail::CodePointStep{0, 0};
        const auto stepB = b < endB ? ReadCodePoint(b, endB) : foundation_detail::CodePointStep{0, 0};
        // A side that has run out counts as -1, below even U+0000. Null against "A" therefore
        // gives -1 - 65 = -66.
        int64 pointA = stepA.units ? int64{stepA.codePoint} : -1;
        int64 pointB = stepB.units ? int64{stepB.codePoint} : -1;
        if (pointA != pointB && ignoreCase && stepA.units && stepB.units) {
            pointA = ToLowerChar(stepA.codePoint);
            pointB = ToLowerChar(stepB.codePoint);
        }
        if (pointA != pointB)
            return static_cast<int32>(pointA - pointB);
        a += stepA.units;
        b += stepB.units;
    }
    return 0;
}

// The text against `count` Mac Roman bytes: -1 or 1 at the first difference or when the text
// ends first; then 1 when the text goes on, else 0.
int32 CompareMacRomanPrefix(const UTF16TextChar* text, const char* bytes, int32 count, bool ignoreCase) {
    const UTF16TextChar kEmpty[] = {0};
    text = text ? text : kEmpty;
    for (int32 i = 0; bytes && i < count; ++i) {
        if (*text == 0)
            return -1;
        const auto step = ReadTerminatedCodePoint(text);
        const UTF32TextChar byteChar =
            ignoreCase ? LowerMacRoman(bytes[i]) : MacRomanToUnicode(static_cast<uint8>(bytes[i]));
        const UTF32TextChar textChar = ignoreCase ? LowerToCompare(step.codePoint, byteChar) : step.codePoint;
        if (textChar != byteChar)
            return textChar < byteChar ? -1 : 1;
        text += step.units;
    }
    // Equality needs the whole text to be used up: "abc" against the 2 bytes "ab" gives 1.
    return *text != 0 ? 1 : 0;
}

}  // namespace

int32 UStrCompare(const UTF16TextChar* a, const UTF16TextChar* b) {
    const UTF16TextChar kEmpty[] = {0};
    a = a ? a : kEmpty;
    b = b ? b : kEmpty;
    while (*a != 0 && *b != 0) {
        const auto stepA = ReadTerminatedCodePoint(a);
        const auto stepB = ReadTerminatedCodePoint(b);
        // Comparing code points differs from comparing units: U+1F600 sorts after U+FF5E, although
        // its first unit D83D is smaller.
        if (stepA.codePoint != stepB.codePoint)
            return stepA.codePoint < stepB.codePoint ? -1 : 1;
        a += stepA.units;
        b += stepB.units;
    }
    return *a != 0 ? 1 : *b != 0 ? -1 : 0;
}

int32 UStrCompareN(const UTF16TextChar* a, const UTF16TextChar* b, int32 count) {
    return CompareCounted(a, b, count, false);
}

int32 UStrCaseCompareN(const UTF16TextChar* a, const UTF16TextChar* b, int32 count) {
    return CompareCounted(a, b, count, true);
}

int32 UStrCompareMacRoman(const UTF16TextChar* text, const char* bytes, int32 count) {
    return CompareMacRomanPrefix(text, bytes, count, false);
}

// Both sides are bounded by their counts, so zeros are compared like other values. A null side or
// a count of zero or less stands for an empty side.
int32 UStrCompareMacRomanN(const UTF16TextChar* text, int32 unitCount, const char* bytes, int32 byteCount) {
    const UTF16TextChar* end = text && unitCount > 0 ? text + unitCount : text;
    int32 i = 0;
    const int32 byteEnd = bytes && byteCount > 0 ? byteCount : 0;
    for (; text < end && i < byteEnd; ++i) {
        const auto step = ReadCodePoint(text, end);
        const UTF32TextChar byteChar = MacRomanToUnicode(static_cast<uint8>(bytes[i]));
        if (step.codePoint != byteChar)
            return step.codePoint < byteChar ? -1 : 1;
        text += step.units;
    }
    // At least one side is used up here, so the sign tells which has something left: 5 units
    // against 3 matching bytes give 1.
    return SignOf(int64{end - text} - (byteEnd - i));
}

int32 UStrCaseCompareMacRoman(const UTF16TextChar* text, const char* bytes) {
    const UTF16TextChar kEmpty[] = {0};
    text = text ? text : kEmpty;
    bytes = bytes ? bytes : "";
    for (;; ++bytes) {
        // The end of the text reads as code point 0 and so compares below a remaining byte. When
        // the bytes end first, their zero is the smaller one.
        const auto step = *text != 0 ? ReadTerminatedCodePoint(text) : foundation_detail::CodePointStep{0, 0};
        const UTF32TextChar byteChar = LowerMacRoman(*bytes);
        const UTF32TextChar textChar = LowerToCompare(step.codePoint, byteChar);
        if (textChar != byteChar)
            return textChar < byteChar ? -1 : 1;
        // Both sides have reached their zero together. Returning here keeps text and bytes from
        // moving past their terminators.
        if (step.units == 0)
            return 0;
        text += step.units;
    }
}

int32 UStrCaseCompareMacRomanN(const UTF16TextChar* text, const char* bytes, int32 count) {
    return CompareMacRomanPrefix(text, bytes, count, true);
}

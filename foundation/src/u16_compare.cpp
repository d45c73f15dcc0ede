/*
 * Compares and searches UTF-16 strings against byte, UTF-16 or UTF-32 text. Substring cuts the
 * requested part to the string's bounds, and CompareSpan walks it against a ByteText or UTF32Text,
 * which hide how each kind of text ends. U16FindASCII repeats such a comparison at each position,
 * while U16CaseCompareAt, with UTF-16 on both sides, relies on UStrCaseCompareN.
 */
#include "foundation/u16_compare.h"

#include <algorithm>
#include <cctype>

#include "code_point_reader.h"
#include "foundation/char_class.h"
#include "foundation/ustr_compare.h"

using foundation_detail::ReadCodePoint;
using foundation_detail::SignOf;

namespace {

struct Span {
    const UTF16TextChar* begin;
    const UTF16TextChar* end;
};

// With a size of 5, position 3 and count 10 give the last two units. A negative position becomes 0
// without shortening the count. The span points into the string, which must stay unchanged while
// it is used.
Span Substring(const U16String& string, int32 position, int32 count) {
    const int32 size = static_cast<int32>(string.size());
    const int32 start = std::clamp(position, 0, size);
    const int32 length = std::clamp(count, 0, size - start);
    return {string.data() + start, string.data() + start + length};
}

// The C library's lowering, over the values it is defined for; others stay as they are.
UTF32TextChar LowerAsCLibrary(UTF32TextChar value) {
    // For values from 0x80 to 0xFF the result depends on the current C locale.
    return value <= 0xFF ? static_cast<UTF32TextChar>(std::tolower(static_cast<int>(value))) : value;
}

struct ByteText {
    const char* bytes;
    int32 length;
    bool Ended(int32 i) const { return i >= length; }
    // The cast keeps bytes from 0x80 up positive where char is signed; 0xE9 would otherwise widen
    // to a huge value.
    UTF32TextChar At(int32 i) const { return static_cast<uint8>(bytes[i]); }
};

// The text must not be null and must end in a zero element, the only thing that stops the walk on
// this side.
struct UTF32Text {
    const UTF32TextChar* chars;
    bool Ended(int32 i) const { return chars[i] == 0; }
    UTF32TextChar At(int32 i) const { return chars[i]; }
};

enum class Case { kSensitive, kInsensitive };

// Walks the span by code point and the text by element: -1 or 1 at the first difference, 1
// when the text ends first, -1 when the span does, 0 when both end together. Ignoring case,
// differing values compare lowered, and a surrogate unit in the span compares greater when
// `surrogateIsGreater` says so.
template <class Text>
int32 CompareSpan(Span span, const Text& text, Case mode, bool surrogateIsGreater) {
    const UTF16TextChar* at = span.begin;
    for (int32 i = 0;; ++i) {
        const bool textEnded = text.Ended(i);
        if (at >= span.end)
            return textEnded ? 0 : -1;
        if (textEnded)
            return 1;
        if (surrogateIsGreater && IsSurrogate(*at))
            return 1;
        const auto step = ReadCodePoint(at, span.end);
        UTF32TextChar ours = step.codePoint;
        UTF32TextChar theirs = text.At(i);
        // The two sides are lowered by different functions, so folding beyond ASCII need not be
        // symmetric.
        if (ours != theirs && mode == Case::kInsensitive) {
            ours = ToLowerChar(ours);
            theirs = LowerAsCLibrary(theirs);
        }
        // The order follows the lowered values: 'Z' against 'a' gives 1 when case is ignored, but
        // -1 when it counts, since 90 is below 97.
        if (ours != theirs)
            return ours < theirs ? -1 : 1;
        // A code point may take two units, so `at` can move further than `i`, which counts
        // elements of the text.
        at += step.units;
    }
}

}  // namespace

int32 U16FindASCII(const U16String& string, const char* text, int32 start, int32 textLength) {
    const int32 size = static_cast<int32>(string.size());
    start = std::max(start, 0);
    // Empty text is found at the start itself, capped at the end: start 9 in a string of 5 gives
    // 5.
    if (!text || textLength <= 0)
        return std::min(start, size);
    // Text longer than the string makes the limit negative, so the loop does not run and the
    // answer is -1.
    for (int32 position = start; position <= size - textLength; ++position) {
        if (U16CompareASCIIAt(string, position, textLength, text, textLength) == 0)
            return position;
    }
    return -1;
}

// A null text counts as empty, so it compares equal to an empty part and less than any other.
int32 U16CompareASCIIAt(const U16String& string, int32 position, int32 count, const char* text,
                        int32 textLength) {
    return CompareSpan(Substring(string, position, count), ByteText{text, text ? textLength : 0},
                       Case::kSensitive, false);
}

int32 U16CaseCompareASCIIAt(const U16String& string, int32 position, int32 count, const char* text,
                            int32 textLength) {
    return CompareSpan(Substring(string, position, count), ByteText{text, text ? textLength : 0},
                       Case::kInsensitive, true);
}

int32 U16CaseCompareASCII(const U16String& string, const char* text, int32 textLength) {
    return U16CaseCompareASCIIAt(string, 0, static_cast<int32>(string.size()), text, textLength);
}

int32 U16CaseCompareAt(const U16String& string, int32 position, int32 count, const UTF16TextChar* text,
                       int32 textLength) {
    const Span span = Substring(string, position, count);
    const int32 spanLength = static_cast<int32>(span.end - span.begin);
    textLength = text ? std::max(textLength, 0) : 0;
    // Only the common length is compared here, and the lengths decide a tie: "abc" against "AB"
    // matches over two units, then 3 - 2 gives a positive answer.
    const int32 difference = UStrCaseCompareN(span.begin, text, std::min(spanLength, textLength));
    if (difference != 0)
        return difference;
    return SignOf(int64{spanLength} - textLength);
}

int32 U16CaseCompareUTF32(const U16String& string, const UTF32TextChar* text) {
    // Stands in for a null text, since UTF32Text reads its first element at once.
    const UTF32TextChar kEmpty[] = {0};
    return CompareSpan(Substring(string, 0, static_cast<int32>(string.size())),
                       UTF32Text{text ? text : kEmpty}, Case::kInsensitive, false);
}

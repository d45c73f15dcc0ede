// Values read as logicals, numbers and integers; searches and chunks of texts.

#include <unicode/coll.h>

#include <algorithm>
#include <limits>

#include "foundation/integer_text.h"
#include "foundation/unicode_codec.h"
#include "foundation/ustr.h"
#include "interpreter_search.h"
#include "language/evaluation.h"
#include "language/exec_error.h"
#include "language/interpreter.h"
#include "language_run_state.h"

namespace {

// A number read unit by unit: its double, its integer part exactly (saturated), its sign, and
// what was met.
struct NumberScan {
    double sum = 0;
    uint64 magnitude = 0;
    bool negative = false;
    int64 count = 0;  // digits and the point since the number began
    bool digits = false;
};

constexpr uint64 kMagnitudeLimit = std::numeric_limits<uint64>::max();

// 0, or the number of the message that says why the value is no number.
int32 ScanNumber(std::u16string_view value, bool decimalsAllowed, NumberScan& scan) {
    bool point = false;
    double scale = 0.1;
    for (std::size_t n = 0; n < value.size(); ++n) {
        const UTF16TextChar unit = value[n];
        if (unit >= u'0' && unit <= u'9') {
            const int32 digit = unit - u'0';
            if (!point) {
                scan.sum = scan.sum * 10 + digit;
                // Tested before multiplying, so the product cannot wrap. With 1844674407370955161
                // read so far, a 5 still fits exactly, while a 6 saturates; once saturated, the
                // value stays there.
                scan.magnitude = scan.magnitude > (kMagnitudeLimit - digit) / 10
                                     ? kMagnitudeLimit
                                     : scan.magnitude * 10 + digit;
            } else {
                // Digits after the point reach only the double, each weighing a tenth of the one
                // before: "2.75" adds 7 * 0.1 and 5 * 0.01, and the magnitude stays 2.
                scan.sum += digit * scale;
                scale /= 10;
            }
            ++scan.count;
            scan.digits = true;
        } else if (unit == u' ') {
            // A minus does not raise the count, so spaces after it are skipped as well: "- 5"
            // reads as -5.
            if (scan.count == 0)
                continue;
            // A space ends the number; only spaces may follow it.
            if (value.find_first_not_of(u' ', n) != std::u16string_view::npos)
                return kExecSpaceInNumber;
            break;
        } else if (unit == u'-') {
            // Checked before the digits, so "-5-" reports a second minus and "5-" a minus after
            // digits.
            if (scan.negative)
                return kExecSecondMinus;
            if (scan.count > 0)
                return kExecMinusAfterDigits;
            scan.negative = true;
        } else if (unit == u'.') {
            if (!decimalsAllowed)
                return kExecNotInteger;
            if (point)
                return kExecSecondPoint;
            point = true;
            ++scan.count;
        } else {
            return kExecNotNumberCharacter;
        }
    }
    // Catches "-" and "-.". An empty text, spaces or a lone point pass with no digits set, and the
    // caller decides whether that is enough.
    if (scan.negative && !scan.digits)
        return kExecMinusAlone;
    return 0;
}

}  // namespace

void ExecValue::SetLogical(bool value) { Set(value ? kTrueText : kFalseText); }

void ExecValue::SetInteger(int64 value) {
    const int32 length = UStrFormatInteger(fInline, kInlineUnits, value);
    Set({fInline, static_cast<std::size_t>(length)});
}

void ExecValue::SetCodePoint(UTF32TextChar codePoint) {
    const int32 length = EncodeUTF16(fInline, kInlineUnits, codePoint);
    Set({fInline, static_cast<std::size_t>(length)});
}

// If the units still point into the other value's inline buffer, they are copied into this one's
// and the pointer is moved there, ending the dependence on that buffer. Units held elsewhere keep
// their pointer.
void ExecValue::Adopt(const ExecValue& other) {
    if (fLength > 0 && fUnits >= other.fInline && fUnits < other.fInline + kInlineUnits) {
        std::copy_n(fUnits, fLength, fInline);
        fUnits = fInline;
    }
}

// The exact spellings are tried first, without a collator. With no collator, or an empty value,
// only they count.
std::optional<bool> execlogical(std::u16string_view value) {
    if (value == kTrueText)
        return true;
    if (value == kFalseText)
        return false;
    icu::Collator* collator = CurrentRun().interpreter.collator;
    if (!collator || value.empty())
        return std::nullopt;
    // Primary strength ignores case and accents, so other spellings of the two words match too.
    // The collator is the run's own, so this strength remains set after the call.
    collator->setStrength(icu::Collator::PRIMARY);
    for (const bool logical : {true, false}) {
        const std::u16string_view text = logical ? kTrueText : kFalseText;
        UErrorCode status = U_ZERO_ERROR;
        if (collator->compare(value.data(), static_cast<int32_t>(value.size()), text.data(),
                              static_cast<int32_t>(text.size()), status) == UCOL_EQUAL &&
            U_SUCCESS(status))
            return logical;
    }
    return std::nullopt;
}

std::optional<double> execnumber(std::u16string_view value, bool digitsRequired, bool report,
                                 bool decimalsAllowed) {
    NumberScan scan;
    int32 error = ScanNumber(value, decimalsAllowed, scan);
    // Without this demand, an empty text or one of spaces reads as 0.
    if (error == 0 && digitsRequired && !scan.digits)
        error = kExecNoDigits;
    if (error != 0) {
        if (report)
            execerror(error, value);
        return std::nullopt;
    }
    return scan.negative ? -scan.sum : scan.sum;
}

// Uses the exact magnitude rather than the double, which loses integers beyond 2^53. Values out of
// range saturate instead of failing, and a text without digits gives 0.
std::optional<int64> execinteger(std::u16string_view value, bool report) {
    NumberScan scan;
    if (const int32 error = ScanNumber(value, false, scan); error != 0) {
        if (report)
            execerror(error, value);
        return std::nullopt;
    }
    constexpr uint64 kLargest = std::numeric_limits<int64>::max();
    if (!scan.negative)
        return static_cast<int64>(std::min(scan.magnitude, kLargest));
    // A magnitude of 9223372036854775808 has no positive int64 to negate, so the minimum is
    // returned directly; it is also the limit for larger ones.
    if (scan.magnitude > kLargest)
        return std::numeric_limits<int64>::min();
    return -static_cast<int64>(scan.magnitude);
}

// Start and result count code points from 1, and 0 means not found. The search itself works in
// UTF-16 units: in a text of "a", a surrogate pair and "b", "b" lies at unit 3 and the result is 1
// + 2 = 3.
int64 execfind(std::u16string_view text, std::u16string_view needle, int64 start) {
    if (needle.empty() || text.empty() || start < 1)
        return 0;
    const UTF16TextChar* begin = text.data();
    const UTF16TextChar* end = begin + text.size();
    const UTF16TextChar* from =
        UStrAdvanceCodePoints(begin, end, static_cast<int32>(std::min<int64>(start - 1, INT32_MAX)));
    if (from == end)
        return 0;
    icu::StringSearch* search = execsearch(needle, text, icu::Collator::PRIMARY);
    if (!search)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t found = search->following(static_cast<int32_t>(from - begin), status);
    if (U_FAILURE(status) || found == USEARCH_DONE)
        return 0;
    return 1 + UStrCountCodePoints(begin, found);
}

namespace {

// The code point at the unit offset and the units it takes.
UTF32TextChar CodePointAt(std::u16string_view text, std::size_t at, std::size_t* units) {
    // An unpaired surrogate is returned as it is, taking one unit, so the loops that step by these
    // units always advance.
    const UTF32TextChar unit = text[at];
    if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
        *units = 2;
        return CombineSurrogates(unit, text[at + 1]);
    }
    *units = 1;
    return unit;
}

// Both below 1 or the wrong way round: no chunk.
bool IsEmptyRange(int64 first, int64 last) { return last < first || (first < 1 && last < 1); }

}  // namespace

// Returns a view into the text, valid only as long as the text's storage. Separators between the
// pieces stay: pieces 2 to 3 of "a,b,c" give "b,c". A last piece beyond the end takes the rest.
std::u16string_view execchunk(std::u16string_view text, int64 first, int64 last, UTF32TextChar separator) {
    if (IsEmptyRange(first, last) || text.empty())
        return {};
    const int64 from = std::max<int64>(first, 1);
    int64 piece = 1;
    std::size_t at = 0;
    // The text's size stands for a first piece not reached yet. Piece 1 has no separator before
    // it, so its start is set here.
    std::size_t start = text.size();
    if (from == 1)
        start = 0;
    while (at < text.size()) {
        std::size_t units = 0;
        const UTF32TextChar c = CodePointAt(text, at, &units);
        if (c == separator) {
            if (piece == last && start < text.size())
                return text.substr(start, at - start);
            ++piece;
            // A separator that ends the text opens no piece with content, so start stays unset and
            // piece 2 of "a," is empty.
            if (piece == from && at + units < text.size())
                start = at + units;
        }
        at += units;
    }
    return start < text.size() ? text.substr(start) : std::u16string_view();
}

std::u16string_view execcharacters(std::u16string_view text, int64 first, int64 last) {
    if (IsEmptyRange(first, last))
        return {};
    const int64 from = std::max<int64>(first, 1);
    const UTF16TextChar* begin = text.data();
    const UTF16TextChar* end = begin + text.size();
    const auto clamp = [](int64 count) { return static_cast<int32>(std::min<int64>(count, INT32_MAX)); };
    const UTF16TextChar* start = UStrAdvanceCodePoints(begin, end, clamp(from - 1));
    // The range check above makes last at least from, so the count is 1 or more: characters 2 to 3
    // skip one code point and take two.
    const UTF16TextChar* stop = UStrAdvanceCodePoints(start, end, clamp(last - from + 1));
    return {start, static_cast<std::size_t>(stop - start)};
}

// Runs from the first word's start to the last word's end, keeping what lies between: words 1 to 2
// of "one, two three" give "one, two". If last exceeds the word count, the rest of the text
// follows, closing punctuation included.
std::u16string_view execwords(std::u16string_view text, int64 first, int64 last) {
    if (IsEmptyRange(first, last))
        return {};
    const int64 from = std::max<int64>(first, 1);
    int64 word = 0;
    std::size_t start = text.size();
    std::size_t at = 0;
    std::size_t units = 0;
    while (at < text.size()) {
        // The test sets units for the character it looks at, so it must run before the step that
        // adds them.
        while (at < text.size() && !execiswordchar(CodePointAt(text, at, &units)))
            at += units;
        if (at == text.size())
            break;
        if (++word == from)
            start = at;
        while (at < text.size() && execiswordchar(CodePointAt(text, at, &units)))
            at += units;
        if (word == last)
            return text.substr(start, at - start);
    }
    return start < text.size() ? text.substr(start) : std::u16string_view();
}

// Counts each change from a non-word to a word character, the same word starts that execwords
// numbers.
int64 execcountwords(std::u16string_view text) {
    int64 words = 0;
    bool inWord = false;
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size(); at += units) {
        const bool wordCharacter = execiswordchar(CodePointAt(text, at, &units));
        if (wordCharacter && !inWord)
            ++words;
        inWord = wordCharacter;
    }
    return words;
}

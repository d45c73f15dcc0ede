// Tag parameters: the list reader that hands elements to a tag's handler, the readers of a single
// number, string or name, and the value parser they share.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <new>

#include "bramo_scanner.h"
#include "foundation/ascii.h"
#include "foundation/char_class.h"
#include "foundation/measurement.h"
#include "foundation/unicode_codec.h"

namespace {

constexpr int32 kCR = 0x0D;
constexpr UTF16TextChar kGroupSeparator = 0xE00B;  // separates style groups in a style path

bool IsBlank(int32 c) { return c == ' ' || c == '\t'; }
bool IsQuotationMark(int32 c) { return c == '"' || c == 0x201C || c == 0x201D; }
bool IsOperator(int32 c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

}  // namespace

// Walks the text from its start, so that a surrogate pair counts as one index. For "A", a pair and
// "B", index 1 gives the pair's combined code point and index 2 gives "B", which sits at offset 3.
// The result is -1 for an index below zero or past the end.
int32 ParameterCodePointAt(const U16String& text, int32 index) {
    int32 offset = 0;
    const auto length = static_cast<int32>(text.size());
    for (int32 i = 0; offset < length; ++i) {
        const UTF16TextChar unit = text[static_cast<std::size_t>(offset)];
        const bool pair = IsHighSurrogate(unit) && offset + 1 < length &&
                          IsLowSurrogate(text[static_cast<std::size_t>(offset) + 1]);
        if (i == index) {
            if (pair)
                return static_cast<int32>(
                    CombineSurrogates(unit, text[static_cast<std::size_t>(offset) + 1]));
            // A lone low surrogate reads as no character, while a lone high surrogate comes back
            // as its own value.
            return IsLowSurrogate(unit) ? -1 : unit;
        }
        offset += pair ? 2 : 1;
    }
    return -1;
}

// Maps the letter after a backslash to the character it stands for. -1 marks a letter with no
// meaning here, which AppendParameterCodePoints drops together with its backslash.
int32 TranslationEscapeValue(int32 letter) {
    switch (letter) {
    case '\\':
        return '\\';
    case 'b':
        return 0x08;
    case 'n':
        return 0x0A;
    case 'r':
        return 0x0D;
    case 't':
        return 0x09;
    case 'v':
        return 0x0B;
    default:
        return -1;
    }
}

// Decodes UTF-16 into code points behind those already in `points`; `capacity` limits the whole
// vector, not just the new part. False means that it filled up, and what was appended before that
// stays. With `escapes`, "a\nb" typed as four characters gives a, 0x0A and b, and "a\qb" gives a
// and b.
bool AppendParameterCodePoints(std::vector<UTF32TextChar, ZqHostAllocator<UTF32TextChar>>& points,
                               const UTF16TextChar* units, std::size_t count, std::size_t capacity,
                               bool escapes) {
    // Advances `i` by one unit, or by two for a pair. It reads before it tests, so the caller must
    // make sure that `i` is below `count`.
    const auto next = [units, count](std::size_t& i) {
        const UTF16TextChar unit = units[i++];
        if (IsHighSurrogate(unit) && i < count && IsLowSurrogate(units[i]))
            return CombineSurrogates(unit, units[i++]);
        return static_cast<UTF32TextChar>(unit);
    };
    for (std::size_t i = 0; i < count;) {
        UTF32TextChar c = next(i);
        if (escapes && c == '\\') {
            // A backslash at the very end has nothing to escape and is dropped.
            if (i >= count)
                break;
            const int32 value = TranslationEscapeValue(static_cast<int32>(next(i)));
            if (value < 0)
                continue;
            c = static_cast<UTF32TextChar>(value);
        }
        // Tested only once there is a character to store, so dropped escapes at the end of the
        // input do not make a full vector fail.
        if (points.size() >= capacity)
            return false;
        points.push_back(c);
    }
    return true;
}

// Appends a character of a parameter to the parameter text and, with "|" as the style-group
// separator, to the display text.
void BramoScanner::AppendParameterChar(UTF32TextChar c) {
    // Names are read a character at a time; most are in the basic plane.
    if (c <= 0xFFFF) {
        // Both texts grow by one unit here, so replacing "|" does not shift the display text
        // against the parameter text.
        fParameter.push_back(static_cast<UTF16TextChar>(c));
        fDisplay.push_back(c == '|' ? kGroupSeparator : static_cast<UTF16TextChar>(c));
        return;
    }
    U16AppendCodePoint(fParameter, c);
    U16AppendCodePoint(fDisplay, c);
}

// Bypasses AppendParameterChar on purpose of the display text: an escaped "|" stays a "|" there
// and does not separate style groups. A result of zero or below adds nothing to either text.
void BramoScanner::AppendEscapedParameterChar() {
    const int32 escaped = ReadEscapedChar();
    if (escaped > 0) {
        U16AppendCodePoint(fParameter, static_cast<UTF32TextChar>(escaped));
        U16AppendCodePoint(fDisplay, static_cast<UTF32TextChar>(escaped));
    }
}

// A backslash in an element: the escaped character, or with backslashes kept the backslash and
// the character as typed.
void BramoScanner::AppendParameterEscape() {
    if (!fKeepBackslashes) {
        AppendEscapedParameterChar();
        return;
    }
    AppendParameterChar('\\');
    // Read as a plain character, not decoded as an escape. Control characters and the end of the
    // input are put back, so a CR after the backslash still ends the element in the caller's loop.
    const int32 next = NextChar();
    if (next >= 0x20)
        AppendParameterChar(static_cast<UTF32TextChar>(next));
    else
        PutBack(next);
}

// True only if the parameter text is exactly one code point: one unit, or two when it lies above
// 0xFFFF. An empty or longer text fails whatever its first character is.
bool BramoScanner::IsParameterChar(UTF32TextChar character, bool ignoreCase) const {
    const int32 first = ParameterCodePointAt(fParameter, 0);
    if (first < 0 || fParameter.size() != (first > 0xFFFF ? 2u : 1u))
        return false;
    if (ignoreCase)
        return ToUpperChar(static_cast<UTF32TextChar>(first)) == ToUpperChar(character);
    return static_cast<UTF32TextChar>(first) == character;
}

// Turns the parameter text into a number. `value` is also an input, since relative forms start
// from it, and it is written only at the end, so every early return leaves it as it was. An empty
// text counts as 0 and then goes through the range check.
int32 BramoScanner::ParseParameterValue(double* value, int32 flags, double min, double max) const {
    const auto length = static_cast<int32>(fParameter.size());
    // Percent wins if both unit flags are set; with neither, a number without a unit is read as
    // points.
    const ZqMeasureUnit unit = (flags & kParamPercent)       ? kZqMeasurePercent
                               : (flags & kParamPlainNumber) ? kZqMeasureDefault
                                                             : kZqMeasurePoints;
    double result = 0;
    if (length == 1 && fParameter[0] == '$')
        return (flags & kParamStyleSheetValue) ? kParamIsStyleSheetValue : kStatusNoStyleSheetValue;
    // The digit test keeps ".5" an ordinary number. With a current value of 10, ".*1.5" gives 15,
    // and "." alone returns before the range check.
    if ((flags & kParamRelative) && length > 0 && fParameter[0] == '.' &&
        (length == 1 || !IsAsciiDigit(fParameter[1]))) {
        // ".": the current value as it is; "." with an operator and an operand: the current value
        // combined with the operand.
        if (length == 1)
            return 0;
        const UTF16TextChar op = fParameter[1];
        if (!IsOperator(op))
            return kStatusBadOperator;
        double operand = 0;
        // Addition and subtraction take an operand in the parameter's own unit. Multiplication and
        // division take a plain factor, which must not be read as points or percent.
        const ZqMeasureUnit operandUnit = op == '+' || op == '-' ? unit : kZqMeasureDefault;
        if (length < 3 || !ParseMeasurement(operand, fParameter.data() + 2, length - 2, operandUnit))
            return kStatusBadValue;
        switch (op) {
        case '+':
            result = *value + operand;
            break;
        case '-':
            result = *value - operand;
            break;
        case '*':
            result = *value * operand;
            break;
        default:
            // Dividing by zero gives the largest double, which the range check below then clamps
            // to `max` or reports, instead of an infinity or a NaN.
            result = operand == 0 ? DBL_MAX : *value / operand;
            break;
        }
    } else if (length > 0 && !ParseMeasurement(result, fParameter.data(), length, unit)) {
        return kStatusBadValue;
    }
    // Must come before the range check: comparisons with NaN are false, so it would pass as being
    // in range.
    if (std::isnan(result))
        return kStatusBadValue;
    if (result < min || result > max) {
        // Without the flag an outlying number is clamped silently: with a range of 0 to 100, 120
        // becomes 100.
        if (flags & kParamRangeError)
            return kTagScanOutOfRange;
        result = result < min ? min : max;
    }
    *value = result;
    return 0;
}

// Gathers the characters of one number into the parameter text and leaves their meaning to
// ParseParameterValue. If no number is there, the text stays empty and the result is 0, clamped to
// the range.
int32 BramoScanner::ReadNumberParameter(double* value, int32 flags, double min, double max) {
    fParameter.clear();
    int32 c = NextChar();
    while (IsBlank(c))
        c = NextChar();
    try {
        if (c == '$') {
            fParameter.push_back('$');
        } else if (c == '(') {
            // A parenthesised expression may hold units and arithmetic.
            for (c = NextChar(); c != ')'; c = NextChar()) {
                // Inside parentheses only ")" ends the number, so a ">" is collected like other
                // characters; the end of the input and a CR are errors.
                if (c < 0)
                    return kTagScanEndInTag;
                if (c == kCR) {
                    LineEndInTag();
                    return kStatusLineEndInTag;
                }
                // Drops leading blanks and keeps one of each run; the one left before ")" is
                // removed after the loop. "( 2  + 3 )" becomes "2 + 3".
                if (IsBlank(c) && (fParameter.empty() || IsBlank(fParameter.back())))
                    continue;
                U16AppendCodePoint(fParameter, static_cast<UTF32TextChar>(c));
            }
            if (!fParameter.empty() && IsBlank(fParameter.back()))
                fParameter.pop_back();
        } else if (c == '>') {
            // The ">" is consumed and the tag ends here, so the lexer has to go back to text
            // itself.
            fLexState = kLexText;
        } else if (c == kCR) {
            LineEndInTag();
            return kStatusLineEndInTag;
        } else if (c < 0) {
            return kTagScanEndInTag;
        } else {
            // Digits and points, a "-" first; "." and an operator take the number after them.
            for (;; c = NextChar()) {
                // A "-" counts as a sign at the start or as the third character after "." and an
                // operator, as in ".*-2". In "5-3" the "-" is neither sign nor operator, so
                // reading stops with "5" and the "-" is put back.
                const bool sign =
                    c == '-' && (fParameter.empty() || (fParameter.size() == 2 && fParameter[0] == '.'));
                const bool op = IsOperator(c) && fParameter.size() == 1 && fParameter[0] == '.';
                if (!IsAsciiDigit(c) && c != '.' && !sign && !op)
                    break;
                fParameter.push_back(static_cast<UTF16TextChar>(c));
            }
            PutBack(c);
        }
    } catch (const std::bad_alloc&) {
        return kStatusNumberTooLong;
    }
    return ParseParameterValue(value, flags, min, max);
}

// Reads a quoted text, or a single character if there are no quotation marks. `fQuoted` tells the
// caller which it was. An unquoted "$" returns kParamIsStyleSheetValue, while a quoted one is
// ordinary text and returns 0.
int32 BramoScanner::ReadStringParameter() {
    fQuoted = false;
    int32 c = NextChar();
    while (IsBlank(c))
        c = NextChar();
    fParameter.clear();
    fDisplay.clear();
    try {
        if (IsQuotationMark(c)) {
            fQuoted = true;
            // Any of the three quotation marks closes the text, whichever one opened it. A ">" in
            // between is text and does not end the tag.
            for (c = NextChar(); !IsQuotationMark(c); c = NextChar()) {
                if (c < 0)
                    return kTagScanEndInTag;
                if (c == kCR) {
                    LineEndInTag();
                    return kStatusLineEndInTag;
                }
                if (c == '\\')
                    AppendEscapedParameterChar();
                else if (c >= 0x20)
                    AppendParameterChar(static_cast<UTF32TextChar>(c));
            }
            return 0;
        }
        if (c == '$') {
            fParameter.push_back('$');
            fDisplay.push_back('$');
            return kParamIsStyleSheetValue;
        }
        if (c == '>') {
            // A ">" in place of the string ends the tag and leaves an empty string, which is not
            // an error.
            fLexState = kLexText;
            return 0;
        }
        if (c < 0)
            return kTagScanEndInTag;
        if (c == kCR) {
            LineEndInTag();
            return kStatusLineEndInTag;
        }
        if (c == '\\')
            AppendEscapedParameterChar();
        else
            AppendParameterChar(static_cast<UTF32TextChar>(c));
    } catch (const std::bad_alloc&) {
        return kStatusStringTooLong;
    }
    return 0;
}

// Reads up to one of the given terminators, consumes it and returns it, so that the caller knows
// which one ended the name; -1 means that the input ended first. A CR stops the name only if it is
// among the terminators, otherwise it is dropped like other control characters.
int32 BramoScanner::ReadName(const int32* terminators, int32 count) {
    fParameter.clear();
    fDisplay.clear();
    for (;;) {
        const int32 c = NextChar();
        if (c < 0)
            return -1;
        for (int32 i = 0; i < count; ++i) {
            if (c == terminators[i])
                return c;
        }
        try {
            if (c == '\\')
                AppendEscapedParameterChar();
            else if (c >= 0x20)
                AppendParameterChar(static_cast<UTF32TextChar>(c));
        } catch (const std::bad_alloc&) {
            // Reading goes on after the failure, so the input still ends up behind the terminator
            // and the caller can carry on from there.
            SetStatus(kStatusStringTooLong);
        }
    }
}

// Drives the handler: a begin call, then one call per filled element or a single bare value, then
// a commit call. The commit comes after errors too, so a handler that must not apply a faulty list
// has to look at the status. True means that `fStatus` is still clear.
bool BramoScanner::ReadParameterList(ParameterHandler handler, K2AttributeSetMgr* target, int32 variant,
                                     int32 open, int32 close, int32 separator, bool raw) {
    fQuoted = false;
    fElement = 0;
    (this->*handler)(kHandlerBegin, kNoSubElement, target, variant);
    // A tag that read the open character itself never puts it back: it may have been the last
    // character of a layer of the input.
    int32 c = open;
    if (!fListOpenRead) {
        c = NextChar();
        while (IsBlank(c))
            c = NextChar();
    }
    // The flag holds for one list only; left set, it would make the next list take its open
    // character as read.
    fListOpenRead = false;
    if (c == open) {
        ListSyntax syntax{handler, target, variant, open, close, separator, raw};
        ReadListElements(syntax, kNoSubElement);
    } else if (c < 0) {
        SetStatus(kTagScanEndInTag);
    } else if (c == kCR) {
        LineEndInTag();
    } else if (c == '>') {
        SetStatus(kTagScanSyntaxError);
        // Put back so that the ">" can still end the tag after the error.
        PutBack(c);
    } else {
        ReadBareValue(c, handler, target, variant);
    }
    (this->*handler)(kHandlerCommit, kNoSubElement, target, variant);
    return fStatus == kTagScanOK;
}

// A bare number, or one character (escaped or not), instead of a list.
void BramoScanner::ReadBareValue(int32 c, ParameterHandler handler, K2AttributeSetMgr* target,
                                 int32 variant) {
    fParameter.clear();
    fDisplay.clear();
    // Only the first character decides. A number then takes every digit, "." and "-" that follows,
    // without checking their order, and the first other character is put back.
    const bool number = c == '-' || c == '.' || IsAsciiDigit(c);
    try {
        if (number) {
            for (; c == '-' || c == '.' || IsAsciiDigit(c); c = NextChar())
                AppendParameterChar(static_cast<UTF32TextChar>(c));
            PutBack(c);
        } else if (c == '\\') {
            AppendEscapedParameterChar();
        } else {
            AppendParameterChar(static_cast<UTF32TextChar>(c));
        }
    } catch (const std::bad_alloc&) {
        SetStatus(number ? kStatusNumberTooLong : kStatusStringTooLong);
        // Returns without calling the handler, which would otherwise get a truncated value.
        return;
    }
    (this->*handler)(kHandlerBareValue, kNoSubElement, target, variant);
}

// Reads the elements of a list up to its close character: those of the tag's list with
// `parentIndex` kNoSubElement, else the sub-elements of a list nested in element `parentIndex`.
// False when the list ended at an error.
bool BramoScanner::ReadListElements(const ListSyntax& syntax, int32 parentIndex) {
    const bool nested = parentIndex != kNoSubElement;
    for (int32 i = 0;; ++i) {
        // Counted from 1 for the status report. It stops moving once a status is set, so the
        // report names the element where the first error arose, and sub-elements leave it at their
        // parent's number.
        if (!nested && fStatus == kTagScanOK)
            fElement = i + 1;
        fQuoted = false;
        // Only the first element of the tag's own list can keep its backslashes. The value is set
        // anew for each element, because a nested list changes it.
        fKeepBackslashes = fKeepFirstBackslashes && !nested && i == 0;
        fParameter.clear();
        fDisplay.clear();
        fRaw.clear();
        ElementEnd end = ElementEnd::kError;
        bool extended = true;
        try {
            // A nested list needs the number of the element that holds it, so that number is
            // passed down.
            end = ReadElement(syntax, nested ? parentIndex : i, nested);
        } catch (const std::bad_alloc&) {
            SetStatus(nested ? kStatusSubElementTooLong : kStatusElementTooLong);
            extended = false;
            // After running out of memory the rest of the list is passed over, and clearing
            // `extended` keeps the partial element from the handler. The input then stands behind
            // the list.
            end = SkipToListEnd(syntax);
        }
        if (end == ElementEnd::kError)
            return false;
        // Runs of unescaped blanks were reduced to one, so removing one trims such text. The
        // display text is cut along with it to keep the two alike.
        if (!fParameter.empty() && fParameter.back() == ' ') {
            fParameter.pop_back();
            if (!fDisplay.empty())
                fDisplay.pop_back();
        }
        // An empty element is not handed over but still counts: "(1,,3)" calls the handler for
        // elements 0 and 2 only. In a raw list, raw text alone is enough for a call.
        if (extended && (!fParameter.empty() || (syntax.raw && !fRaw.empty()))) {
            if (nested)
                (this->*syntax.handler)(parentIndex, i, syntax.target, syntax.variant);
            else
                (this->*syntax.handler)(i, kNoSubElement, syntax.target, syntax.variant);
        }
        if (end == ElementEnd::kClose)
            return true;
    }
}

// Reads one element (or sub-element) into the parameter text; answers how it ended.
BramoScanner::ElementEnd BramoScanner::ReadElement(const ListSyntax& syntax, int32 index, bool nested) {
    bool started = false;  // a character other than a leading blank was seen
    for (;;) {
        const int32 c = NextChar();
        if (c < 0) {
            SetStatus(kTagScanEndInTag);
            return ElementEnd::kError;
        }
        if (c == kCR) {
            LineEndInTag();
            return ElementEnd::kError;
        }
        // Unless ">" is the list's own close character or the list is raw, it means that the tag
        // ended inside the list. It is put back so that the tag can still end there.
        if (c == '>' && syntax.close != '>' && !syntax.raw) {
            SetStatus(kTagScanSyntaxError);
            PutBack(c);
            return ElementEnd::kError;
        }
        // A ">" closes both the list and the tag, so it is put back for whoever ends the tag.
        if (c == syntax.close) {
            if (c == '>')
                PutBack(c);
            return ElementEnd::kClose;
        }
        if (c == syntax.separator)
            return ElementEnd::kSeparator;
        // Raw lists know no nesting and no quoting. With ")" as the close character, "a\)b" gives
        // that same raw text and the parameter text "a)b"; the escaped ")" does not close the
        // list.
        if (syntax.raw) {
            // As typed into the raw text; unescaped into the parameter text.
            U16AppendCodePoint(fRaw, static_cast<UTF32TextChar>(c));
            if (c == '\\') {
                const int32 escaped = NextChar();
                if (escaped < 0x20) {
                    PutBack(escaped);
                    continue;
                }
                U16AppendCodePoint(fRaw, static_cast<UTF32TextChar>(escaped));
                AppendParameterChar(static_cast<UTF32TextChar>(escaped));
                continue;
            }
        } else if (c == syntax.open) {
            if (nested) {
                // Lists nest one level; a deeper one is skipped whole.
                SetStatus(kTagScanSyntaxError);
                // The skip starts behind the open character just read, and the sub-element then
                // goes on with the text it already had.
                if (SkipToListEnd(syntax) == ElementEnd::kError)
                    return ElementEnd::kError;
                started = true;
                continue;
            }
            // The nested call hands its sub-elements to the handler and works in the same text
            // buffers, so text in front of the nested list is lost. "(1,(2,3),4)" gives element 0,
            // sub-elements 0 and 1 of element 1, then element 2; element 1 has no text of its own
            // and gets no call.
            if (!ReadListElements(syntax, index))
                return ElementEnd::kError;
            // The element's own text goes on after its nested list.
            fParameter.clear();
            fDisplay.clear();
            started = true;
            continue;
        } else if (c == '\\') {
            AppendParameterEscape();
            started = true;
            continue;
        } else if (IsQuotationMark(c) && !started) {
            // A quotation mark opens a quoted text only at the start of an element. Later on, or
            // after a nested list, it is an ordinary character.
            return ReadQuotedElement(syntax);
        }
        if (c == ' ') {
            // Leading blanks are dropped and runs reduced to one. Tabs fail both tests and vanish.
            if (!fParameter.empty() && fParameter.back() != ' ')
                AppendParameterChar(' ');
        } else if (c >= 0x20) {
            AppendParameterChar(static_cast<UTF32TextChar>(c));
            started = true;
        }
    }
}

// Separators, close characters and ">" are plain text between the marks, and blanks are not
// reduced.
BramoScanner::ElementEnd BramoScanner::ReadQuotedElement(const ListSyntax& syntax) {
    fQuoted = true;
    fDisplay.clear();
    for (int32 c = NextChar(); !IsQuotationMark(c); c = NextChar()) {
        if (c < 0) {
            SetStatus(kTagScanEndInTag);
            return ElementEnd::kError;
        }
        if (c == kCR) {
            LineEndInTag();
            return ElementEnd::kError;
        }
        if (c == '\\')
            AppendParameterEscape();
        else if (c >= 0x20)
            AppendParameterChar(static_cast<UTF32TextChar>(c));
    }
    int32 c = NextChar();
    while (IsBlank(c))
        c = NextChar();
    if (c == syntax.close) {
        if (c == '>')
            PutBack(c);
        return ElementEnd::kClose;
    }
    if (c == syntax.separator)
        return ElementEnd::kSeparator;
    // Anything else starts the next element.
    PutBack(c);
    // Answering with a separator makes `"a" "b"` two elements although nothing separates them. A
    // CR put back here is met by the next ReadElement call, which reports it.
    return ElementEnd::kSeparator;
}

// Skips to the close character of the list being read, counting the open and close characters of
// lists inside it and passing over quoted texts. kError at a CR (status 13) or at the end of the
// input (12).
BramoScanner::ElementEnd BramoScanner::SkipToListEnd(const ListSyntax& syntax) {
    bool quoted = false;
    // The depth starts at 1 because the list's own open character has been read already. In
    // "a(b)c)" it goes to 2, back to 1 and then to 0 at the last ")".
    for (int32 depth = 1; depth > 0;) {
        const int32 c = NextChar();
        if (c < 0) {
            SetStatus(kTagScanEndInTag);
            return ElementEnd::kError;
        }
        if (c == kCR) {
            LineEndInTag();
            return ElementEnd::kError;
        }
        if (IsQuotationMark(c))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == syntax.open)
            ++depth;
        else if (c == syntax.close && --depth == 0 && c == '>')
            PutBack(c);
    }
    return ElementEnd::kClose;
}

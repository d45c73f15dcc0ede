// Macros: "&!" defines one by name, body and argument separator; "!" name "(" arguments ")" calls
// it. A call copies the body into the input's expansion buffer, puts the arguments in place of
// the body's placeholders and has the lexer read the expansion before the rest of the input.

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "bramo_scanner.h"
#include "foundation/ascii.h"
#include "foundation/unicode_codec.h"

namespace {

constexpr int32 kCR = 0x0D;
// A quarter of the int32 range, about 536 million, so that a saturated edge can be negated or have
// a text length added without overflow.
constexpr int32 kSaturated = std::numeric_limits<int32>::max() / 4;

bool IsBlank(UTF32TextChar c) { return c == ' ' || c == '\t'; }

// A run of digits from `at`, saturating; -1 when there is none.
int32 ReadDigits(const UTF32TextChar* text, int32 length, int32* at) {
    if (*at >= length || !IsAsciiDigit(text[*at]))
        return -1;
    int32 value = 0;
    // Digits after saturation are still consumed, so the caller goes on at the first character
    // after the number. The test against kSaturated / 10 comes before the multiplication, which
    // therefore cannot overflow.
    for (; *at < length && IsAsciiDigit(text[*at]); ++*at)
        value = value >= kSaturated / 10 ? kSaturated : value * 10 + static_cast<int32>(text[*at] - '0');
    return value;
}

void SkipBlanks(const UTF32TextChar* text, int32 length, int32* at) {
    while (*at < length && IsBlank(text[*at]))
        ++*at;
}

// A range edge: digits with an optional "-"; false when there are no digits.
bool ReadEdge(const UTF32TextChar* text, int32 length, int32* at, int32* value) {
    // A lone "-" is consumed before the function fails; the caller then gives up on the whole
    // placeholder, so the position is not restored. "-0" reads the same as "0".
    const bool negative = *at < length && text[*at] == '-';
    if (negative)
        ++*at;
    const int32 digits = ReadDigits(text, length, at);
    if (digits < 0)
        return false;
    *value = negative ? -digits : digits;
    return true;
}

// One placeholder of the expansion.
struct Placeholder {
    // Positions are code-point indexes into the expansion and hold only until the next replacement
    // moves the text behind them.
    int32 start = 0;
    int32 end = 0;        // after its last code point
    // Arguments count from 1. A "!0" is accepted but matches no argument, so it disappears when
    // the call is settled.
    int32 argument = -1;  // -1: a literal
    UTF32TextChar literal = 0;
    bool ranged = false;
    bool hasFrom = false;
    bool hasTo = false;
    // Edges as written, from 1; zero or less counts back from the end of the argument, and
    // SubstituteMacroParameter resolves them once the length is known.
    int32 from = 0;
    int32 to = 0;
};

enum class Found { kNone, kPlaceholder, kMalformed };

// The next placeholder at a substitutable "!" from `from` on.
Found FindMacroPlaceholder(const TagsInput::MacroExpansion& expansion, int32 from, Placeholder* found) {
    const UTF32TextChar* text = expansion.text;
    const int32 length = expansion.length;
    for (int32 i = from; i < length; ++i) {
        // Inserted text has its flags cleared, so a "!" that came from an argument or a literal is
        // passed over here.
        if (text[i] != '!' || !expansion.substitutable[i])
            continue;
        // A "!" as the last character has nothing to name and stays in the text as it is.
        if (i + 1 >= length)
            return Found::kNone;
        Placeholder p;
        p.start = i;
        const UTF32TextChar next = text[i + 1];
        // The short form takes exactly one digit: "!12" is argument 1 followed by the text "2".
        // Argument 12 needs "!(12)".
        if (IsAsciiDigit(next)) {
            p.argument = static_cast<int32>(next - '0');
            p.end = i + 2;
        } else if (next == '(') {
            int32 at = i + 2;
            SkipBlanks(text, length, &at);
            p.argument = ReadDigits(text, length, &at);
            if (p.argument < 0)
                return Found::kMalformed;
            p.ranged = true;
            const int32 afterNumber = at;
            SkipBlanks(text, length, &at);
            // A range must be set off from the number by a blank. "!(1 2:3)" is read as a range
            // and "!(1 )" as the whole argument, while "!(1-2)" fails at the ")" test below.
            if (at > afterNumber && at < length && text[at] != ')') {
                p.hasFrom = ReadEdge(text, length, &at, &p.from);
                if (!p.hasFrom)
                    return Found::kMalformed;
                SkipBlanks(text, length, &at);
                // Without a ":" only the first edge is given and the range runs to the end of the
                // argument.
                if (at < length && text[at] == ':') {
                    ++at;
                    SkipBlanks(text, length, &at);
                    p.hasTo = ReadEdge(text, length, &at, &p.to);
                    if (!p.hasTo)
                        return Found::kMalformed;
                    SkipBlanks(text, length, &at);
                }
            }
            if (at >= length || text[at] != ')')
                return Found::kMalformed;
            p.end = at + 1;
        } else {
            // Any other character stands for itself, so "!!" yields one "!".
            p.literal = next;
            p.end = i + 2;
        }
        *found = p;
        return Found::kPlaceholder;
    }
    return Found::kNone;
}

}  // namespace

// "&!" (variant 0) and "&!2" (variant 1, element 1 the separator).
void BramoScanner::MacroDefinitionParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32 variant) {
    if (index == kHandlerBegin) {
        fMacroName.clear();
        fMacroBody.clear();
        // The comma holds unless variant 1 supplies a separator with a readable first code point.
        fMacroSeparator = ',';
        return;
    }
    if (index == kHandlerBareValue) {
        SetStatus(kTagScanSyntaxError);
        return;
    }
    if (index == kHandlerCommit) {
        // An error in any element leaves the macro table as it was.
        if (fStatus == kTagScanOK)
            DefineMacro();
        return;
    }
    if (index < 0 || subIndex != kNoSubElement)
        return;
    try {
        if (index == 0) {
            fMacroName.clear();
            AppendParameterCodePoints(fMacroName, fParameter.data(), fParameter.size(), kMacroNameCapacity);
        } else if (variant == 1 && index == 1) {
            const int32 separator = ParameterCodePointAt(fParameter, 0);
            if (separator >= 0)
                fMacroSeparator = separator;
        } else if (fMacroBody.size() >= kMacroBodyCapacity) {
            SetStatus(kStatusMacroBodyTooLong);
        } else {
            // Elements after the name, and after the separator in variant 1, are joined in order
            // with nothing between them, so a body may be given in several pieces.
            AppendParameterCodePoints(fMacroBody, fParameter.data(), fParameter.size(), kMacroBodyCapacity);
        }
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusMacroTableFull);
    }
}

// A later definition of a name takes the place of the earlier one, so that a definition repeated
// in every scan costs no memory.
void BramoScanner::DefineMacro() {
    const auto bytesOf = [](const Macro& macro) {
        return sizeof(Macro) + (macro.name.size() + macro.body.size()) * sizeof(UTF32TextChar);
    };
    const auto old = std::find_if(fMacros.begin(), fMacros.end(),
                                  [this](const Macro& macro) { return macro.name == fMacroName; });
    // The entry to be replaced counts as freed, so redefining a macro at the same size succeeds
    // even when the table is full. The name is part of the cost as well as the body.
    const std::size_t freed = old == fMacros.end() ? 0 : bytesOf(*old);
    const std::size_t added = sizeof(Macro) + (fMacroName.size() + fMacroBody.size()) * sizeof(UTF32TextChar);
    if (fMacroBytes - freed + added > kMacroTableBytes) {
        SetStatus(kStatusMacroTableFull);
        return;
    }
    try {
        // The steps that may run out of memory, this copy and the reserve, come before the table
        // changes. After an erase the push_back reuses the room of the old entry, so a failure
        // does not lose the earlier definition.
        Macro macro{fMacroName, fMacroBody, fMacroSeparator};
        if (old != fMacros.end()) {
            fMacros.erase(old);
        } else {
            fMacros.reserve(fMacros.size() + 1);
        }
        fMacros.push_back(std::move(macro));
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusMacroTableFull);
        return;
    }
    // Updated only after success, which keeps the total equal to the sum of the entries held.
    fMacroBytes = fMacroBytes - freed + added;
}

const BramoScanner::Macro* BramoScanner::FindMacro(const CodePoints& name) const {
    // New entries go to the back, so the search starts with the latest. The result points into
    // fMacros and must not be kept across a definition.
    for (auto it = fMacros.rbegin(); it != fMacros.rend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

// A call. One read from another call's expansion is refused before anything is copied, so the
// expansion being read stays as it is and a macro that calls itself cannot loop.
void BramoScanner::TagMacroCall(const TagEntry&) {
    static constexpr int32 kTerminators[] = {'(', kCR, '>'};
    // Taken before the name is read, so it tells where the call starts, whatever reading on does
    // to the input.
    const bool inExpansion = fInput.IsMacroReplaying();
    const int32 end = ReadName(kTerminators, 3);
    if (NameEndedTag(end))
        return;
    if (end == '>') {
        PutBack(end);
        SetStatus(kTagScanSyntaxError);
        return;
    }
    const Macro* macro = nullptr;
    try {
        fMacroName.clear();
        AppendParameterCodePoints(fMacroName, fParameter.data(), fParameter.size(), kMacroNameCapacity);
        macro = FindMacro(fMacroName);
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusMacroTableFull);
    }
    const int32 separator = macro ? macro->separator : ',';
    // The "(" that ended the name has been read already; both list reads below rely on this flag.
    fListOpenRead = true;
    if (!macro || inExpansion || fStatus != kTagScanOK) {
        // An earlier error goes first, then a call inside an expansion, then an unknown name.
        const TagScanStatus status = fStatus != kTagScanOK ? fStatus
                                     : inExpansion ? static_cast<TagScanStatus>(kStatusMacroInExpansion)
                                                   : static_cast<TagScanStatus>(kStatusMacroNotDefined);
        // The arguments of a refused call are still read and dropped, so they do not come out as
        // text. An error found in the list itself is kept in place of the refusal.
        ReadParameterList(&BramoScanner::DropParameters, nullptr, 0, '(', ')', separator, false);
        if (fStatus == kTagScanOK)
            SetStatus(status);
        return;
    }
    TagsInput::MacroExpansion& expansion = fInput.GetMacroExpansion();
    // Arguments are put into this copy as they are read; the stored body stays unchanged for later
    // calls.
    std::copy(macro->body.begin(), macro->body.end(), expansion.text);
    expansion.length = static_cast<int32>(macro->body.size());
    ReadParameterList(&BramoScanner::MacroCallParameters, nullptr, 0, '(', ')', separator, false);
}

void BramoScanner::MacroCallParameters(int32 index, int32 subIndex, K2AttributeSetMgr*, int32) {
    TagsInput::MacroExpansion& expansion = fInput.GetMacroExpansion();
    if (index == kHandlerBegin) {
        std::memset(expansion.substitutable, 1, sizeof expansion.substitutable);
        return;
    }
    if (index == kHandlerBareValue) {
        SetStatus(kTagScanSyntaxError);
        return;
    }
    if (fStatus != kTagScanOK || subIndex != kNoSubElement)
        return;
    if (index == kHandlerCommit) {
        // Only after the last argument can a placeholder be known to have none. The replay starts
        // after this pass, and only without an error, so a failed call yields no partial
        // expansion.
        SubstituteMacroParameter(-1, fParameter);
        if (fStatus == kTagScanOK)
            fInput.BeginMacroReplay();
        return;
    }
    // Element 0 is argument 1. Each argument is substituted at once: with body "!1-!2" and
    // arguments "!2" and "x" the result is "!2-x", as the inserted "!2" is no placeholder.
    if (index >= 0)
        SubstituteMacroParameter(index + 1 > kSaturated ? kSaturated : index + 1, fParameter);
}

// Puts argument `number` (from 1) in place of its placeholders; with -1 settles the rest: a
// literal becomes its character, a placeholder of an argument not given disappears.
void BramoScanner::SubstituteMacroParameter(int32 number, const U16String& text) {
    const TagsInput::MacroExpansion& expansion = fInput.GetMacroExpansion();
    CodePoints inserted;
    for (int32 position = 0; fStatus == kTagScanOK;) {
        Placeholder p;
        const Found found = FindMacroPlaceholder(expansion, position, &p);
        if (found == Found::kNone)
            return;
        // A malformed placeholder stops the call whichever argument is being inserted, since its
        // end is unknown.
        if (found == Found::kMalformed) {
            SetStatus(kStatusBadPlaceholder);
            return;
        }
        position = p.end;
        if (number == -1) {
            const UTF32TextChar literal = p.literal;
            // Settling puts in one character for a literal and none for a missing argument, then
            // goes on right behind it.
            if (!ReplaceMacroText(p.start, p.end, &literal, p.argument < 0 ? 1 : 0))
                return;
            position = p.start + (p.argument < 0 ? 1 : 0);
            continue;
        }
        if (p.argument != number)
            continue;
        const auto length = static_cast<int32>(text.size());
        // Edges are inclusive and count UTF-16 units, not code points. For "ABCDE", "2:3" gives
        // "BC", "-1" gives "DE" (-1 + 5 = 4), and "1:-1" gives "ABCD".
        int32 first = 1;
        int32 last = length;
        if (p.hasFrom)
            first = p.from <= 0 ? p.from + length : p.from;
        if (p.hasTo)
            last = p.to <= 0 ? p.to + length : p.to;
        // Edges beyond the text are clamped; a first edge behind the last gives an empty
        // insertion, not an error.
        first = std::max(first, 1);
        last = std::min(last, length);
        std::size_t begin = static_cast<std::size_t>(first - 1);
        std::size_t stop = first <= last ? static_cast<std::size_t>(last) : begin;
        // An edge inside a surrogate pair drops the lone half.
        if (begin < stop && IsLowSurrogate(text[begin]) && begin > 0 && IsHighSurrogate(text[begin - 1]))
            ++begin;
        // With a pair in units 2 and 3, "2:2" would end on its high half, so stop moves back and
        // nothing is inserted. The begin < stop test keeps an empty range from reading text[stop -
        // 1].
        if (begin < stop && IsHighSurrogate(text[stop - 1]) && stop < text.size() &&
            IsLowSurrogate(text[stop]))
            --stop;
        inserted.clear();
        try {
            // The limit is one above the capacity, so an overlong argument arrives with a count
            // that ReplaceMacroText refuses, rather than cut to a length that fits.
            AppendParameterCodePoints(inserted, text.data() + begin, stop - begin,
                                      TagsInput::kMacroCapacity + 1);
        } catch (const std::bad_alloc&) {
            SetStatus(kStatusExpansionTooLong);
            return;
        }
        if (!ReplaceMacroText(p.start, p.end, inserted.data(), static_cast<int32>(inserted.size())))
            return;
        position = p.start + static_cast<int32>(inserted.size());
    }
}

// Replaces code points [start, end) of the expansion; what is inserted is never taken for a
// placeholder. Status 36 and nothing changed when the expansion would grow past its capacity.
bool BramoScanner::ReplaceMacroText(int32 start, int32 end, const UTF32TextChar* text, int32 count) {
    TagsInput::MacroExpansion& expansion = fInput.GetMacroExpansion();
    // Replacing [1, 3) of "a!1b" by three characters gives 4 - 2 + 3 = 5.
    const int32 length = expansion.length - (end - start) + count;
    if (count > TagsInput::kMacroCapacity || length > TagsInput::kMacroCapacity) {
        SetStatus(kStatusExpansionTooLong);
        return false;
    }
    const int32 tail = expansion.length - end;
    // The tail moves before the new text is written, or a longer insertion would overwrite it. The
    // inserted text must therefore not lie in the expansion buffer itself.
    std::memmove(expansion.text + start + count, expansion.text + end,
                 static_cast<std::size_t>(tail) * sizeof(UTF32TextChar));
    // The flags move in step with the characters, so each later "!" keeps its own mark.
    std::memmove(expansion.substitutable + start + count, expansion.substitutable + end,
                 static_cast<std::size_t>(tail));
    std::copy(text, text + count, expansion.text + start);
    std::memset(expansion.substitutable + start, 0, static_cast<std::size_t>(count));
    expansion.length = length;
    return true;
}

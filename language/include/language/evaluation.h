#pragma once
// Evaluation of the parser's expression trees. Every value of the language is a UTF-16 text;
// each operator decides whether it reads its operands as numbers, logicals or texts. Numbers
// are plain decimals (digits, one leading minus, one point), integer arithmetic is 64-bit and
// wraps, logicals are the texts "true" and "false".

#include <optional>
#include <string_view>

#include "host/ids.h"

struct ParseNode;

// The result of an evaluation: a view of units that lives while its source is unchanged (a
// record, a symbol's value, a literal, an operator's temporary, or the small buffer inside the
// value for numbers and single characters). Callers copy what they keep.
class ExecValue {
public:
    static constexpr int32 kInlineUnits = 24;

    ExecValue() = default;
    ExecValue(const ExecValue&) = delete;
    ExecValue& operator=(const ExecValue&) = delete;

    std::u16string_view View() const { return {fUnits, static_cast<std::size_t>(fLength)}; }
    const UTF16TextChar* Units() const { return fUnits; }
    int64 Length() const { return fLength; }
    bool Empty() const { return fLength == 0; }

    void Set(std::u16string_view units) {
        fUnits = units.data();
        fLength = static_cast<int64>(units.size());
    }
    void SetLogical(bool value);
    void SetInteger(int64 value);
    // One code point in the inline buffer; nothing for a value that is no code point.
    void SetCodePoint(UTF32TextChar codePoint);
    void Clear() { Set({}); }
    // When this value views the other's inline buffer, it takes a copy into its own.
    void Adopt(const ExecValue& other);

private:
    const UTF16TextChar* fUnits = nullptr;
    int64 fLength = 0;
    UTF16TextChar fInline[kInlineUnits];
};

// Evaluates the node into the value: 0, or -1 after a posted message. With `declarations`
// (while the declarations run) data fields and variables are errors.
int32 execexprnode(ParseNode* node, ExecValue& value, bool declarations);

// "true" and "false", exactly or as the collator at primary strength finds them; nothing for
// any other value. Posts nothing.
std::optional<bool> execlogical(std::u16string_view value);

// The value as a plain decimal number; nothing when it is none. With `report` the reason is
// posted with the value; with `digitsRequired` a value without digits is none; without
// `decimalsAllowed` a decimal point is.
std::optional<double> execnumber(std::u16string_view value, bool digitsRequired, bool report,
                                 bool decimalsAllowed);

// The value as a 64-bit integer, read exactly and saturated at the ends of the range; the empty
// value is 0. Nothing when it is no integer (posted with `report`).
std::optional<int64> execinteger(std::u16string_view value, bool report);

// The 1-based code-point position of the first match of the needle at or after code point
// `start`, by the collator at primary strength; 0 when none, for an empty needle or text, or a
// start below 1.
int64 execfind(std::u16string_view text, std::u16string_view needle, int64 start);

// The pieces first to last of the text cut at the separator, the separators between them
// included; a separator ends a piece. Empty when there is no such piece.
std::u16string_view execchunk(std::u16string_view text, int64 first, int64 last, UTF32TextChar separator);
// Code points first to last.
std::u16string_view execcharacters(std::u16string_view text, int64 first, int64 last);
// Words (runs of word characters) first to last; to the text's end when it has fewer.
std::u16string_view execwords(std::u16string_view text, int64 first, int64 last);
// The number of words.
int64 execcountwords(std::u16string_view text);

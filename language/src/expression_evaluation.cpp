// Evaluation of names, literals and operators.

#include <unicode/coll.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "builtin_functions.h"
#include "exec_state.h"
#include "language/evaluation.h"
#include "language/exec_error.h"
#include "language/interpreter.h"
#include "language/name_table.h"
#include "language/parse_context.h"
#include "language/run_survey.h"
#include "language/token_code.h"

namespace {

// The longest text that a comparison collates.
constexpr std::size_t kLongestComparand = 32767;

// The values serve as indexes into the answers table of Compare, so their order must match its
// columns.
enum Order { kLess, kEqual, kGreater };

std::u16string_view NameOf(const Symbol* symbol) {
    return {symbol->Name(), static_cast<std::size_t>(symbol->nameLength)};
}

// Evaluates a single token: a literal gives its text, an identifier its field, its value or,
// failing both, its own name. With declarations set, fields and variables are refused, since a
// declaration may not depend on the data of a run.
int32 EvaluateElement(const ParseNode* element, ExecValue& value, bool declarations) {
    if (element->code == kTokenLiteral) {
        value.Set({element->text, static_cast<std::size_t>(element->textLength)});
        return 0;
    }
    const Symbol* symbol = element->symbol;
    if (element->code != kTokenIdentifier || !symbol) {
        execinternalerror("execexprnode 1");
        return -1;
    }
    if (symbol->flags & (kSymbolIsDataField | kSymbolOwnsValue)) {
        if (declarations) {
            execerror(kExecDeclarationUsesData, NameOf(symbol));
            return -1;
        }
        if (symbol->flags & kSymbolIsDataField) {
            // The previous-record flag wins if both flags are set; with neither, the current
            // record is read. A slot without a record gives an empty text.
            const RecordSlot slot = element->flags & kNodePreviousRecord ? kPreviousRecord
                                    : element->flags & kNodeNextRecord   ? kNextRecord
                                                                         : kCurrentRecord;
            value.Set(execrecordfield(slot, execfieldindex(symbol)));
            return 0;
        }
    }
    // Symbols of a special kind give their value even if they do not own one, so only ordinary
    // names without a value reach the code below.
    if ((symbol->flags & kSymbolOwnsValue) || symbol->kind != kSymbolOrdinary) {
        value.Set({symbol->value, static_cast<std::size_t>(symbol->valueLength)});
        return 0;
    }
    // A name that means nothing evaluates to itself; the run tells of it, as it is most often a
    // misspelt field.
    if (!declarations)
        execsurveyname(element);
    value.Set(NameOf(symbol));
    return 0;
}

// Callers return -1 on an empty result and post nothing of their own.
std::optional<int64> Integer(const ExecValue& value) { return execinteger(value.View(), true); }

// Calculates in 64-bit integers. Both operands are converted before the operator is looked at, the
// left one first, so when both are unusable the left one stops the evaluation.
int32 Arithmetic(int32 code, const ExecValue& left, const ExecValue& right, ExecValue& value) {
    const std::optional<int64> b = Integer(left);
    if (!b)
        return -1;
    const std::optional<int64> c = Integer(right);
    if (!c)
        return -1;
    // Two's complement: sums, differences and products wrap around.
    const auto x = static_cast<uint64>(*b);
    // The unsigned types make overflow well defined: 9223372036854775807 + 1 becomes
    // -9223372036854775808 instead of undefined behaviour.
    const auto y = static_cast<uint64>(*c);
    int64 result = 0;
    switch (code) {
    case kTokenTimesSign:
        result = static_cast<int64>(x * y);
        break;
    case kTokenPlus:
        result = static_cast<int64>(x + y);
        break;
    case kTokenMinus:
        result = static_cast<int64>(x - y);
        break;
    // Division truncates toward zero and the remainder takes the sign of the left operand: -7
    // divided by 2 is -3, and -7 mod 2 is -1.
    default:  // divide, mod
        if (*c == 0) {
            execerror(kExecDivisionByZero);
            return -1;
        }
        // The smallest value divided by -1 wraps to itself and leaves no remainder.
        if (*c == -1)
            result = code == kTokenDivide ? static_cast<int64>(0 - x) : 0;
        else
            result = code == kTokenDivide ? *b / *c : *b % *c;
        break;
    }
    value.SetInteger(result);
    return 0;
}

// Joins the operands in the buffer of a temporary symbol that belongs to the node. The value only
// views that buffer, so evaluating the same node again overwrites the earlier result; whoever
// needs it longer must copy it.
int32 Concatenate(ParseNode* node, const ExecValue& left, const ExecValue& right, bool space,
                  ExecValue& value) {
    Symbol* temporary = node->symbol;
    const int64 length = left.Length() + right.Length() + (space ? 1 : 0);
    // At least one unit is requested, so two empty operands still ask for a buffer. Joining ab and
    // cde needs 5 units, or 6 with the space.
    if (!temporary || !namegrowvalue(temporary, std::max<int64>(length, 1))) {
        execerror(kExecConcatenationTooLong, left.View());
        return -1;
    }
    UTF16TextChar* out = std::copy_n(left.Units(), left.Length(), temporary->value);
    if (space)
        *out++ = u' ';
    std::copy_n(right.Units(), right.Length(), out);
    temporary->valueLength = length;
    value.Set({temporary->value, static_cast<std::size_t>(length)});
    return 0;
}

// Compares two texts with the run's collator. Without one, the status is set to a failure and the
// returned 1 means nothing, so callers must check the status.
int32 Collate(std::u16string_view left, std::u16string_view right, icu::Collator::ECollationStrength strength,
              UErrorCode& status) {
    icu::Collator* collator = CurrentRun().interpreter.collator;
    if (!collator) {
        status = U_INVALID_STATE_ERROR;
        return 1;
    }
    // The collator is shared by all comparisons of the run and keeps its last strength, so the
    // strength is set before each use.
    collator->setStrength(strength);
    return collator->compare(left.data(), static_cast<int32_t>(left.size()), right.data(),
                             static_cast<int32_t>(right.size()), status);
}

// Compares as numbers if both operands are numbers, otherwise as text: 10 is greater than 9, but
// 10a against 9 is decided by collation. Numbers are compared as doubles, so integers beyond 2 to
// the 53rd that differ only in the last digit can come out equal.
std::optional<Order> CompareOperands(int32 code, std::u16string_view b, std::u16string_view c) {
    const std::optional<double> x = execnumber(b, true, false, true);
    const std::optional<double> y = x ? execnumber(c, true, false, true) : std::nullopt;
    if (x && y)
        return *x < *y ? kLess : *x > *y ? kGreater : kEqual;
    for (const std::u16string_view operand : {b, c}) {
        // The limit concerns collation only; operands that both convert to numbers have returned
        // already.
        if (operand.size() > kLongestComparand) {
            execerror(kExecComparandTooLong, operand);
            return std::nullopt;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    if (code == kTokenEqual || code == kTokenNotEqual) {
        // Case and accents do not count; the empty text equals only itself.
        if (b.empty() || c.empty())
            return b.empty() && c.empty() ? kEqual : kGreater;
        const int32 order = Collate(b, c, icu::Collator::PRIMARY, status);
        // A failed collation counts as not equal and posts no error.
        return U_SUCCESS(status) && order == UCOL_EQUAL ? kEqual : kGreater;
    }
    // Empty text sorts before everything else and is settled without the collator.
    if (b.empty())
        return c.empty() ? kEqual : kLess;
    if (c.empty())
        return kGreater;
    // Ordering does count case and accents, unlike equality. A and a are therefore equal under the
    // equality test, while one of them still sorts before the other here.
    const int32 order = Collate(b, c, icu::Collator::TERTIARY, status);
    if (U_FAILURE(status))
        return kGreater;
    return order == UCOL_LESS ? kLess : order == UCOL_EQUAL ? kEqual : kGreater;
}

// Reduces the operands to one order and looks up the answer for the operator. For 3 <= 3 the order
// is kEqual, index 1, and the row of kTokenLessOrEqual holds true there.
int32 Compare(int32 code, const ExecValue& left, const ExecValue& right, ExecValue& value) {
    // Which orders make each comparison true: less, equal, greater.
    static constexpr struct {
        int32 code;
        bool answers[3];
    } kAnswers[] = {
        {kTokenEqual, {false, true, false}},      {kTokenNotEqual, {true, false, true}},
        {kTokenLess, {true, false, false}},       {kTokenGreater, {false, false, true}},
        {kTokenLessOrEqual, {true, true, false}}, {kTokenGreaterOrEqual, {false, true, true}},
    };
    const std::optional<Order> order = CompareOperands(code, left.View(), right.View());
    if (!order)
        return -1;
    for (const auto& entry : kAnswers) {
        if (entry.code == code) {
            value.SetLogical(entry.answers[*order]);
            return 0;
        }
    }
    // Reached only for an operator that has no row in the table.
    execinternalerror("execexprnode 3");
    return -1;
}

// Posts the error itself, so callers just return -1 on an empty result.
std::optional<bool> Logical(const ExecValue& operand) {
    const std::optional<bool> logical = execlogical(operand.View());
    if (!logical)
        execerror(kExecNotLogical, operand.View());
    return logical;
}

// The right operand has been evaluated already, but it is converted only when the left one does
// not decide. So false and maybe gives false without an error, whereas true and maybe reports that
// maybe is not a logical.
int32 AndOr(int32 code, const ExecValue& left, const ExecValue& right, ExecValue& value) {
    const std::optional<bool> b = Logical(left);
    if (!b)
        return -1;
    // For or the deciding left value is true, for and it is false; in both cases that value is the
    // answer.
    if (*b == (code == kTokenOr)) {
        value.SetLogical(*b);
        return 0;
    }
    const std::optional<bool> c = Logical(right);
    if (!c)
        return -1;
    // The left operand was neutral here, so the right one alone is the answer.
    value.SetLogical(*c);
    return 0;
}

// Tests whether the left operand converts to the type given as a number on the right, and discards
// the converted value. Type 2 asks for a logical; every other type asks for a number, with type 1
// setting the last argument of execnumber.
int32 IsA(const ExecValue& left, const ExecValue& right, ExecValue& value) {
    const std::optional<int64> type = Integer(right);
    if (!type)
        return -1;
    const std::u16string_view b = left.View();
    if (*type == 2)
        value.SetLogical(execlogical(b).has_value());
    else
        value.SetLogical(execnumber(b, true, false, *type == 1).has_value());
    return 0;
}

// A chunk: indexes first and last (b and c) of the text (d).
int32 Chunk(int32 code, const ExecValue* operands, ExecValue& value) {
    const std::optional<int64> first = Integer(operands[0]);
    if (!first)
        return -1;
    std::optional<int64> last = first;
    // A subfield is a single piece, so its second operand is not read and the first index serves
    // as both ends.
    if (code != kTokenSubfield) {
        last = Integer(operands[1]);
        if (!last)
            return -1;
    }
    // The text is the third operand for every kind of chunk, also for a subfield. The result may
    // view this operand's own storage, which is why EvaluateExpression adopts the operands
    // afterwards.
    const std::u16string_view text = operands[2].View();
    switch (code) {
    case kTokenCharacter:
        value.Set(execcharacters(text, *first, *last));
        break;
    case kTokenWord:
        value.Set(execwords(text, *first, *last));
        break;
    case kTokenSubfield:
        value.Set(execchunk(text, *first, *first, 0x200B));
        break;
    case kTokenLine:
        value.Set(execchunk(text, *first, *last, u'\r'));
        break;
    default:  // item
        // The item delimiter is read from the interpreter at each evaluation, so a changed
        // delimiter applies from the next chunk on; the other separators are fixed.
        value.Set(execchunk(text, *first, *last, CurrentRun().interpreter.itemDelimiter));
        break;
    }
    return 0;
}

// Chooses the operation by the operator's code. All operands are evaluated by now, and those the
// expression lacks are empty values, so binding b and c is valid for one-operand operators too.
int32 EvaluateOperator(ParseNode* node, ExecValue* operands, int32 argumentCount, ExecValue& value) {
    const ParseNode* op = node->Operator();
    const ExecValue& b = operands[0];
    const ExecValue& c = operands[1];
    switch (op->code) {
    case kTokenCharacter:
    case kTokenWord:
    case kTokenSubfield:
    case kTokenLine:
    case kTokenItem:
        return Chunk(op->code, operands, value);
    case kTokenNot: {
        const std::optional<bool> logical = Logical(b);
        if (!logical)
            return -1;
        value.SetLogical(!*logical);
        return 0;
    }
    case kTokenTimesSign:
    case kTokenDivide:
    case kTokenMod:
    case kTokenPlus:
    case kTokenMinus:
        return Arithmetic(op->code, b, c, value);
    case kTokenNegation: {
        const std::optional<int64> integer = Integer(b);
        if (!integer)
            return -1;
        // Negated as unsigned, so the smallest 64-bit integer wraps to itself instead of
        // overflowing.
        value.SetInteger(static_cast<int64>(0 - static_cast<uint64>(*integer)));
        return 0;
    }
    case kTokenConcat:
    case kTokenConcatSpace:
        return Concatenate(node, b, c, op->code == kTokenConcatSpace, value);
    case kTokenLess:
    case kTokenGreater:
    case kTokenLessOrEqual:
    case kTokenGreaterOrEqual:
    case kTokenEqual:
    case kTokenNotEqual:
        return Compare(op->code, b, c, value);
    case kTokenIsIn:
        // The text to search comes first in execfind. For is in that is the right operand, for
        // contains the left one, hence the swapped arguments below.
        value.SetLogical(execfind(c.View(), b.View(), 1) != 0);
        return 0;
    case kTokenIsNotIn:
        value.SetLogical(execfind(c.View(), b.View(), 1) == 0);
        return 0;
    case kTokenContains:
        value.SetLogical(execfind(b.View(), c.View(), 1) != 0);
        return 0;
    case kTokenAnd:
    case kTokenOr:
        return AndOr(op->code, b, c, value);
    case kTokenIsA:
        return IsA(b, c, value);
    case kTokenFunctionCall:
        if (!node->CalledName() || !node->CalledName()->symbol) {
            execinternalerror("execexprnode 1");
            return -1;
        }
        // Slot 0 belongs to the called name and stays empty, so the arguments begin at slot 1, and
        // argumentCount counts from there.
        return execcall(node, operands + 1, argumentCount, value);
    default:
        execinternalerror("execexprnode 4");
        return -1;
    }
}

// An operator and its operands, the operands evaluated first. Kept out of execexprnode so
// that a name or a literal, most of what a merge evaluates, sets up no operands.
[[gnu::noinline]] int32 EvaluateExpression(ParseNode* node, ExecValue& value, bool declarations) {
    if (!node || node->kind != kNodeExpression) {
        execinternalerror("execexprnode 5");
        return -1;
    }
    const ParseNode* op = node->Operator();
    // The operator may be missing, so it is tested before its code is read; the error for that is
    // raised further down.
    const bool isToken = op && op->kind == kNodeToken;
    const bool call = isToken && op->code == kTokenFunctionCall;
    // Every operand is evaluated before the operator runs; a call's name is no operand.
    ExecValue operands[kOperandCount];
    int32 argumentCount = 0;
    for (int32 n = 0; n < kOperandCount; ++n) {
        ParseNode* operand = node->Operand(n);
        // A skipped slot keeps its empty value, and the operands after it keep their positions,
        // which Chunk relies on.
        if (!operand || (n == 0 && call))
            continue;
        if (execexprnode(operand, operands[n], declarations) != 0)
            return -1;
        if (n > 0)
            ++argumentCount;
    }
    // Tested after the operands, so an error inside an operand is reported ahead of this one.
    if (!isToken) {
        execinternalerror("execexprnode 2");
        return -1;
    }
    if (EvaluateOperator(node, operands, argumentCount, value) != 0)
        return -1;
    // A result taken from a number or a character held by an operand outlives the operand.
    for (const ExecValue& operand : operands)
        value.Adopt(operand);
    return 0;
}

}  // namespace

// Evaluates any expression node and answers 0, or -1 after a failure. Operands come back here from
// EvaluateExpression, so nesting is handled by recursion and each level names its own place for
// errors. Once the operands are done, the place is the whole expression again, and that is what an
// operator's error names. A null node ends as an internal error in EvaluateExpression.
int32 execexprnode(ParseNode* node, ExecValue& value, bool declarations) {
    const ExecPlace place(node);
    if (node && node->kind == kNodeToken)
        return EvaluateElement(node, value, declarations);
    return EvaluateExpression(node, value, declarations);
}

// Expressions: and/or, one comparison, and one level that holds every arithmetic and
// concatenation operator, each grouping to the right without precedence. The word forms of the
// language (is, is not, is in, is not in, is a, the ... of, the number of ... in) become
// operator and function-call nodes.

#include <string>

#include "host/unicode_class.h"
#include "language/name_table.h"
#include "language/parse_context.h"
#include "language/parser.h"
#include "language/token_code.h"
#include "parse_error.h"
#include "parse_walk.h"

namespace {

// The first unit of a temporary's name; the space keeps it out of reach of prototype code.
constexpr char16_t kTemporaryPrefix[] = u"temp ";
// Passed to namegrowvalue as the starting capacity of every temporary that parseTempVar makes.
constexpr int64 kTemporaryCapacity = 32;

// Wraps an operator token in an expression node that takes over the token's position and length.
// It returns null when no node can be made, and the callers turn that into parseNoMemory.
ParseNode* NewOperator(ParseNode* op) {
    ParseNode* node = parseNewNode(kNodeExpression, 0, op->position, op->length);
    if (node)
        node->Operator() = op;
    return node;
}

// A one-character number literal that the parser puts in place of a word.
ParseNode* NewDigit(const ParseNode* at, char16_t digit) {
    return parseNewLiteral(&digit, 1, at->position, at->length, true);
}

// kTokenIs is left out on purpose: ParseComparison tests for it separately, because it must first
// be rewritten onto one of the other operator codes.
bool IsComparison(int32 code) {
    switch (code) {
    case kTokenLess:
    case kTokenGreater:
    case kTokenLessOrEqual:
    case kTokenGreaterOrEqual:
    case kTokenContains:
    case kTokenEqual:
    case kTokenNotEqual:
        return true;
    default:
        return false;
    }
}

// One set for all of these operators is what gives them no precedence: ParseRightGrouped only asks
// whether a token belongs to the set, not which one binds tighter.
bool IsArithmetic(int32 code) {
    switch (code) {
    case kTokenTimesSign:
    case kTokenDivide:
    case kTokenMod:
    case kTokenPlus:
    case kTokenMinus:
    case kTokenConcat:
    case kTokenConcatSpace:
        return true;
    default:
        return false;
    }
}

bool IsAndOr(int32 code) { return code == kTokenAnd || code == kTokenOr; }

using ParseStep = int32 (*)(ParseContext*, ParseNode**);

// operand [operator rest]: the operator's node holds the operand as b and the rest as c, so a
// chain of operators groups to the right.
int32 ParseRightGrouped(ParseContext* context, ParseNode** node, ParseStep operand, bool (*isOperator)(int32),
                        ParseStep rest) {
    // With a - b - c the left operand is a, and rest parses b - c as a whole, so 10 - 4 - 3 is
    // grouped as 10 - (4 - 3). *node is written only on success.
    ParseNode* left = nullptr;
    if (operand(context, &left) != 0)
        return -1;
    ParseNode* op = context->cursor;
    // The end of the input or a token outside the operator set ends the chain. The operand is
    // handed back without a wrapping node, and the cursor stays on that token for the caller to
    // judge.
    if (!op || op->kind != kNodeToken || !isOperator(op->code)) {
        *node = left;
        return 0;
    }
    ParseNode* expression = NewOperator(op);
    if (!expression)
        return parseNoMemory();
    expression->Operand(0) = left;
    Advance(context);
    if (rest(context, &expression->Operand(1)) != 0)
        return -1;
    *node = expression;
    return 0;
}

int32 ParseArithmetic(ParseContext* context, ParseNode** node);

// An operand one level deeper than the operator that takes it.
int32 ParseNestedArithmetic(ParseContext* context, ParseNode** node) {
    // The guard lives as long as the recursive call below it. Since each operator of a chain
    // recurses for its right side, a long flat chain such as 1 + 1 + 1 uses up nesting levels just
    // as parentheses do.
    ParseNesting nesting(context);
    if (!nesting.Entered())
        return parseError(context, kParseNestedTooDeeply);
    return ParseArithmetic(context, node);
}

int32 ParsePrimary(ParseContext* context, ParseNode** node);

// Parses what follows "of" or "in". It takes a primary and not a whole expression, so word 1 of x
// & y is (word 1 of x) & y.
int32 ParseNestedPrimary(ParseContext* context, ParseNode** node) {
    ParseNesting nesting(context);
    if (!nesting.Entered())
        return parseError(context, kParseNestedTooDeeply);
    return ParsePrimary(context, node);
}

// name ( [expression {, expression}] ): up to four arguments in c to f.
int32 ParseCall(ParseContext* context, ParseNode* name, ParseNode** node) {
    // The source has no token for the call itself, so one is made up at the name's position.
    // ParsePrimary has already seen the parenthesis after the name, which is why the two steps
    // below are taken without a check.
    ParseNode* call = parseNewNode(kNodeToken, kTokenFunctionCall, name->position, name->length);
    ParseNode* expression = call ? NewOperator(call) : nullptr;
    if (!expression)
        return parseNoMemory();
    expression->CalledName() = name;
    Advance(context);  // the name
    Advance(context);  // (
    if (IsTokenAt(context, kTokenCloseParen)) {
        Advance(context);
    } else {
        for (int32 count = 0;; ++count) {
            // The count is tested before an argument is parsed, so a comma after the last allowed
            // argument is what raises the error. The input may end right there, hence the fallback
            // to position 0.
            if (count == kMostArguments) {
                const ParseNode* at = context->cursor;
                return parseErrorAt(context, kParseTooManyArguments, at ? at->position : 0, 0, false);
            }
            // An expression is required after each comma, so f(a,) fails here; only an empty pair
            // of parentheses, handled above, gives a call without arguments.
            if (parseExpression(context, &expression->Argument(count)) != 0)
                return -1;
            if (IsTokenAt(context, kTokenComma)) {
                Advance(context);
                continue;
            }
            if (!IsTokenAt(context, kTokenCloseParen))
                return parseError(context, kParseBadArgumentEnd);
            Advance(context);
            break;
        }
    }
    *node = expression;
    // The finished call gets a temporary symbol of its own.
    return parseTempVar(context, expression);
}

// character, word, line or item: first [to last] of container; subfield takes no to.
int32 ParseChunk(ParseContext* context, ParseNode** node) {
    // The chunk word's own token serves as the operator. The operands are first, last and
    // container, in that order.
    ParseNode* word = context->cursor;
    ParseNode* expression = NewOperator(word);
    if (!expression)
        return parseNoMemory();
    Advance(context);
    if (parseExpression(context, &expression->Operand(0)) != 0)
        return -1;
    // Without "to" the last position is the first: word 2 of x has the literal 2 in both places.
    // Both operands then point at the same node, so code that changes one changes the other.
    expression->Operand(1) = expression->Operand(0);
    // A subfield does not look for "to", so writing one ends in the error for the missing "of".
    if (word->code != kTokenSubfield && IsTokenAt(context, kTokenTo)) {
        Advance(context);
        if (parseExpression(context, &expression->Operand(1)) != 0)
            return -1;
    }
    if (!IsTokenAt(context, kTokenOf))
        return parseError(context, kParseOfMissing);
    Advance(context);
    if (ParseNestedPrimary(context, &expression->Operand(2)) != 0)
        return -1;
    *node = expression;
    return 0;
}

// The words that the number of counts and the types that is a tests, each standing for a digit.
struct WordDigit {
    SymbolKind kind;
    char16_t digit;
};
const WordDigit kCountedWords[] = {
    {kSymbolCharacters, u'0'}, {kSymbolChars, u'0'}, {kSymbolWords, u'1'},
    {kSymbolItems, u'2'},      {kSymbolLines, u'3'},
};
const WordDigit kTypeWords[] = {{kSymbolInteger, u'0'}, {kSymbolNumber, u'1'}, {kSymbolLogical, u'2'}};

// The digit of the word in the table; 0 when the word is not there.
template <std::size_t n>
char16_t DigitOf(const WordDigit (&words)[n], SymbolKind kind) {
    // Zero can mean "not found" because the table holds digit characters, and u'0' is 0x30, not 0.
    for (const WordDigit& word : words) {
        if (word.kind == kind)
            return word.digit;
    }
    return 0;
}

// the name [of primary], and the number of counted-word in primary: a call of the name.
int32 ParseThe(ParseContext* context, ParseNode** node) {
    // The call node takes its position from "the", while the called name keeps its own node. The
    // cursor is on "the" at entry, as ParsePrimary has checked.
    const ParseNode* the = context->cursor;
    Advance(context);
    ParseNode* name = context->cursor;
    if (!IsIdentifier(name))
        return parseError(context, kParseNameMissing);
    ParseNode* call = parseNewNode(kNodeToken, kTokenFunctionCall, the->position, the->length);
    ParseNode* expression = call ? NewOperator(call) : nullptr;
    if (!expression)
        return parseNoMemory();
    expression->CalledName() = name;
    Advance(context);
    // This word always takes the counting form, so "the number" without "of", a counted word and
    // "in" is an error and not a plain call.
    if (name->symbol->kind == kSymbolNumber) {
        if (!IsTokenAt(context, kTokenOf))
            return parseError(context, kParseOfMissing);
        Advance(context);
        ParseNode* counted = context->cursor;
        if (!IsIdentifier(counted))
            return parseError(context, kParseNameMissing);
        const char16_t digit = DigitOf(kCountedWords, counted->symbol->kind);
        if (digit == 0)
            return parseError(context, kParseBadCountedWord);
        // The counted word is passed as a digit: the number of words in x calls the name with the
        // literal 1 and then x.
        expression->Argument(0) = NewDigit(counted, digit);
        if (!expression->Argument(0))
            return parseNoMemory();
        Advance(context);
        if (!IsTokenAt(context, kTokenIn))
            return parseError(context, kParseInMissing);
        Advance(context);
        if (ParseNestedPrimary(context, &expression->Argument(1)) != 0)
            return -1;
    } else if (IsTokenAt(context, kTokenOf)) {
        // For other names "of" is optional. Without it the call has no arguments; with it, a
        // single primary is taken, so the length of x & y applies the call to x alone.
        Advance(context);
        if (ParseNestedPrimary(context, &expression->Argument(0)) != 0)
            return -1;
    }
    *node = expression;
    return parseTempVar(context, expression);
}

// Dispatches on the token under the cursor. Each successful branch leaves the cursor just past
// what it used, which the operator test in ParseRightGrouped relies on.
int32 ParsePrimary(ParseContext* context, ParseNode** node) {
    ParseNode* element = context->cursor;
    if (!element || element->kind != kNodeToken)
        return parseError(context, kParseNoPrimary);
    switch (element->code) {
    case kTokenIdentifier:
        // Only an opening parenthesis as the very next element makes a name a call; otherwise the
        // name's own token is the result.
        if (IsToken(element->nextElement, kTokenOpenParen))
            return ParseCall(context, element, node);
        // A bare name must carry neither record flag, whatever the node held before.
        element->flags &= ~(kNodePreviousRecord | kNodeNextRecord);
        *node = element;
        Advance(context);
        return 0;
    case kTokenLiteral:
        *node = element;
        Advance(context);
        return 0;
    case kTokenCharacter:
    case kTokenWord:
    case kTokenSubfield:
    case kTokenLine:
    case kTokenItem:
        return ParseChunk(context, node);
    case kTokenOpenParen:
        Advance(context);
        // Parentheses leave no node behind, only the shape of the tree: in (a + b) * c the + node
        // becomes the left operand of *. The nesting check is done by parseExpression.
        if (parseExpression(context, node) != 0)
            return -1;
        if (!IsTokenAt(context, kTokenCloseParen))
            return parseError(context, kParseCloseParenMissing);
        Advance(context);
        return 0;
    case kTokenPrevious:
    case kTokenNext: {
        // These two words make no node either; they become a flag on the name that follows. A
        // literal there gets an error message of its own.
        Advance(context);
        ParseNode* name = context->cursor;
        if (IsToken(name, kTokenLiteral))
            return parseError(context, kParseLiteralAfterPrevious);
        if (!IsIdentifier(name))
            return parseError(context, kParseNoPrimary);
        // Both flags are cleared before one is set, so a name can never be marked as previous and
        // next at once.
        name->flags &= ~(kNodePreviousRecord | kNodeNextRecord);
        name->flags |= element->code == kTokenPrevious ? kNodePreviousRecord : kNodeNextRecord;
        *node = name;
        Advance(context);
        return 0;
    }
    case kTokenThe:
        return ParseThe(context, node);
    default:
        return parseError(context, kParseNoPrimary);
    }
}

// [- | not] arithmetic, or primary [operator arithmetic].
int32 ParseArithmetic(ParseContext* context, ParseNode** node) {
    // A leading minus or "not" takes the whole arithmetic to its right, so -2 + 5 is grouped as
    // -(2 + 5). It stops at a comparison: not a = b is (not a) = b.
    ParseNode* element = context->cursor;
    if (IsToken(element, kTokenMinus) || IsToken(element, kTokenNot)) {
        // The token is recoded in place to tell negation from subtraction. A second parse of the
        // same tokens would therefore not find the minus, so a stretch of tokens can be parsed
        // only once.
        if (element->code == kTokenMinus)
            element->code = kTokenNegation;
        ParseNode* expression = NewOperator(element);
        if (!expression)
            return parseNoMemory();
        Advance(context);
        if (ParseNestedArithmetic(context, &expression->Operand(0)) != 0)
            return -1;
        *node = expression;
        return 0;
    }
    if (ParseRightGrouped(context, node, ParsePrimary, IsArithmetic, ParseNestedArithmetic) != 0)
        return -1;
    const ParseNode* expression = *node;
    // The kind is checked first because a lone name or literal comes back as a token node without
    // an operator. In a & b & c the right part has passed through here already, so each
    // concatenation has its own temporary.
    if (expression->kind == kNodeExpression &&
        (expression->Operator()->code == kTokenConcat || expression->Operator()->code == kTokenConcatSpace))
        return parseTempVar(context, *node);
    return 0;
}

// arithmetic [comparison-operator arithmetic], the forms of is rewritten onto their tokens.
int32 ParseComparison(ParseContext* context, ParseNode** node) {
    // At most one comparison is taken. In a < b < c the second < is left under the cursor for the
    // caller.
    ParseNode* left = nullptr;
    if (ParseArithmetic(context, &left) != 0)
        return -1;
    ParseNode* op = context->cursor;
    if (!op || op->kind != kNodeToken || (!IsComparison(op->code) && op->code != kTokenIs)) {
        *node = left;
        return 0;
    }
    Advance(context);
    ParseNode* right = nullptr;
    // The word that decides the meaning becomes the operator, so its token is recoded and op moves
    // to it.
    if (op->code == kTokenIs) {
        ParseNode* after = context->cursor;
        // "a" and "an" arrive as identifiers and are known by their symbol kind. Directly after
        // "is" they always start a type test, even if the writer meant a variable called a.
        if (IsIdentifier(after) && (after->symbol->kind == kSymbolA || after->symbol->kind == kSymbolAn)) {
            after->code = kTokenIsA;
            op = after;
            Advance(context);
            ParseNode* type = context->cursor;
            if (!IsIdentifier(type))
                return parseError(context, kParseNameMissing);
            const char16_t digit = DigitOf(kTypeWords, type->symbol->kind);
            if (digit == 0)
                return parseError(context, kParseBadTypeWord);
            // The type word becomes the right operand as a digit: x is a number compares x with
            // the literal 1 under kTokenIsA. Having right set also keeps the operand parse below
            // from running.
            right = NewDigit(type, digit);
            if (!right)
                return parseNoMemory();
            Advance(context);
        } else if (IsToken(after, kTokenIn)) {
            after->code = kTokenIsIn;
            op = after;
            Advance(context);
        } else if (IsToken(after, kTokenNot) && IsToken(after->nextElement, kTokenIn)) {
            // This pair has to be tested before the lone "not" below; otherwise "is not in" would
            // become "not equal", with "in" left over as a bad operand.
            op = after->nextElement;
            op->code = kTokenIsNotIn;
            Advance(context);
            Advance(context);
        } else if (IsToken(after, kTokenNot)) {
            // Here "not" belongs to "is" and is not the unary operator: a is not b compares a with
            // b for inequality.
            after->code = kTokenNotEqual;
            op = after;
            Advance(context);
        } else {
            // Nothing more is consumed, since the cursor already stands on the right operand.
            op->code = kTokenEqual;
        }
    }
    ParseNode* expression = NewOperator(op);
    if (!expression)
        return parseNoMemory();
    expression->Operand(0) = left;
    // Only the type test has filled in right by now; every other form still has its operand to
    // parse.
    if (!right && ParseArithmetic(context, &right) != 0)
        return -1;
    expression->Operand(1) = right;
    *node = expression;
    return 0;
}

// A name starts with a letter; digits and underscores are accepted from the second unit on.
bool IsNameUnit(char16_t unit, bool first) {
    if (UnicodeClass::IsLetter(unit))
        return true;
    return !first && ((unit >= u'0' && unit <= u'9') || unit == u'_');
}

}  // namespace

int32 parseExpression(ParseContext* context, ParseNode** node) {
    // Each "and" or "or" comes back to this function for its right side and costs one level. The
    // two words share one rank, so a and b or c is a and (b or c).
    ParseNesting nesting(context);
    if (!nesting.Entered())
        return parseError(context, kParseNestedTooDeeply);
    return ParseRightGrouped(context, node, ParseComparison, IsAndOr, parseExpression);
}

// Reads [the] name, optionally followed by "of" and an object: either an object name with a number
// expression, or "this" and an object name. Without "of", the object and its number are left as
// the new node had them.
int32 parseProperty(ParseContext* context, ParseNode** node) {
    ParseNode* start = context->cursor;
    ParseNode* property =
        parseNewNode(kNodeProperty, 0, start ? start->position : 0, start ? start->length : 0);
    if (!property)
        return parseNoMemory();
    if (IsTokenAt(context, kTokenThe))
        Advance(context);
    if (!IsIdentifier(context->cursor))
        return parseError(context, kParseNameMissing);
    property->PropertyName() = context->cursor;
    Advance(context);
    if (IsTokenAt(context, kTokenOf)) {
        Advance(context);
        if (IsIdentifier(context->cursor)) {
            property->PropertyObject() = context->cursor;
            Advance(context);
            // The number is required and may be a full expression, so operators after it belong to
            // the number.
            if (parseExpression(context, &property->ObjectNumber()) != 0)
                return -1;
        } else if (IsTokenAt(context, kTokenThis)) {
            const ParseNode* self = context->cursor;
            Advance(context);
            if (!IsIdentifier(context->cursor))
                return parseError(context, kParseNameMissing);
            property->PropertyObject() = context->cursor;
            Advance(context);
            // "this" stands for object number 1, as a literal placed where the word stood.
            property->ObjectNumber() = NewDigit(self, u'1');
            if (!property->ObjectNumber())
                return parseNoMemory();
        } else {
            return parseError(context, kParseNameMissing);
        }
    }
    *node = property;
    return 0;
}

// Accepts text that is just one name, with or without the delimiters. Null covers text that is no
// name, a keyword and a failed allocation alike, so the caller cannot tell them apart.
ParseNode* parseTextAsName(ParseContext* context, std::u16string_view text) {
    while (!text.empty() && UnicodeClass::IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && UnicodeClass::IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    // Each delimiter is dropped on its own, at most once, and neither requires the other. White
    // space is trimmed only before this, so a space just inside a delimiter makes the text fail as
    // a name.
    if (!text.empty() && text.front() == context->openingDelimiter)
        text.remove_prefix(1);
    if (!text.empty() && text.back() == context->closingDelimiter)
        text.remove_suffix(1);
    if (text.empty())
        return nullptr;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsNameUnit(text[i], i == 0))
            return nullptr;
    }
    Symbol* symbol = nameenter(text.data(), static_cast<int64>(text.size()));
    if (!symbol || (symbol->flags & kSymbolIsKeyword))
        return nullptr;
    // The name does not come from scanned tokens here, so the node has position and length 0.
    ParseNode* element = parseNewNode(kNodeToken, kTokenIdentifier, 0, 0);
    if (element)
        element->symbol = symbol;
    return element;
}

// The running count makes the names differ within a context: "temp 0", then "temp 1" and so on.
int32 parseTempVar(ParseContext* context, ParseNode* node) {
    std::u16string name(kTemporaryPrefix);
    for (char c : std::to_string(context->temporaryCount++))
        name.push_back(static_cast<char16_t>(c));
    Symbol* symbol = nameenter(name.data(), static_cast<int64>(name.size()));
    if (!symbol || !namegrowvalue(symbol, kTemporaryCapacity))
        return parseNoMemory();
    // The buffer that was just grown belongs to the symbol. The length is set to 0 as well, in
    // case the name table already held this name with a value.
    symbol->flags |= kSymbolOwnsValue;
    symbol->valueLength = 0;
    node->symbol = symbol;
    return 0;
}

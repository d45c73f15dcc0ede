/*
 * Turns the code of a prototype into tokens, one character at a time. Each character is sorted
 * into a class, and the class and the current state decide whether it extends the token in
 * progress, ends it or is an error. Tokens, literals and symbols go to the ParseContext, while the
 * unfinished token stays in the current run's LexerState between calls. A character that ends a
 * token without belonging to it is handled a second time as a possible start. The closing
 * lexendblock call brings out a token that is still pending.
 */
#include "language/lexer.h"

#include <algorithm>
#include <new>

#include "foundation/ascii.h"
#include "foundation/u16_string.h"
#include "host/unicode_class.h"
#include "language/name_table.h"
#include "language/parse_context.h"
#include "language/token_code.h"
#include "language_run_state.h"
#include "lexical_error.h"

namespace {

// The classes of the characters below 0x7F, one hexadecimal digit each.
constexpr char kASCIIClassDigits[] =
    "0000000a02000002"  // 0x00-0x0F
    "2000000000000101"  // 0x10-0x1F
    "2060003033333343"  // 0x20-0x2F
    "4444444444003330"  // 0x30-0x3F
    "0555555555555555"  // 0x40-0x4F
    "5555555555530335"  // 0x50-0x5F
    "0555555555555555"  // 0x60-0x6F
    "555555555550300";  // 0x70-0x7E

// The digit's value is the CharClass number itself, so renumbering that enum changes what the
// table means. The character must lie in 0 to 0x7E.
CharClass ASCIIClassOf(int32 character) {
    const char digit = kASCIIClassDigits[character];
    return static_cast<CharClass>(HexDigitValue(digit));
}

// The order of the tests matters: negative values must be gone before the table is indexed, and
// the end-of-block value before the Unicode lookups, which expect a code point.
CharClass ClassOf(int32 character) {
    if (character < 0)
        return kClassInvalid;
    if (character < 0x7F)
        return ASCIIClassOf(character);
    if (character >= kLexEndOfBlock)
        return kClassEndOfBlock;
    switch (character) {
    case 0x2014:
        return kClassCommentStart;
    case 0x201C:
        return kClassOpeningCurlyQuote;
    case 0x201D:
        return kClassClosingCurlyQuote;
    case 0x2260:
    case 0x2264:
    case 0x2265:
        return kClassOperator;
    default:
        break;
    }
    const auto codePoint = static_cast<UTF32TextChar>(character);
    if (UnicodeClass::IsWhiteSpace(codePoint))
        return kClassWhiteSpace;
    if (UnicodeClass::IsLetter(codePoint))
        return kClassLetter;
    return kClassInvalid;
}

// The code of an operator character that stands for a token on its own.
TokenCode SingleOperatorCode(int32 character) {
    switch (character) {
    case '(':
        return kTokenOpenParen;
    case ')':
        return kTokenCloseParen;
    case '*':
        return kTokenTimesSign;
    case '+':
        return kTokenPlus;
    case ',':
        return kTokenComma;
    case '/':
        return kTokenDivide;
    case '=':
        return kTokenEqual;
    // The brackets and the bar give the same codes as the words if, endif and else, so the parser
    // sees one construct for both spellings.
    case '[':
        return kTokenIf;
    case ']':
        return kTokenEndIf;
    case '^':
        return kTokenPower;
    case '|':
        return kTokenElse;
    case 0x2260:
        return kTokenNotEqual;
    case 0x2264:
        return kTokenLessOrEqual;
    // A character newly classed as an operator needs its own case here or in StartToken, or it
    // would come out as greater-or-equal.
    default:
        return kTokenGreaterOrEqual;  // U+2265
    }
}

// The position is that of the character being handled, which usually lies just past the token. A
// name begun at 10 and ended by a character at 14 has length 4; a plus sign emitted at its own
// position would give 0 and is raised to 1.
int32 LengthSoFar(LexerState& lexer, int32 position) { return std::max(1, position - lexer.start); }

// Going back to the start state drops the token in progress, so the next character begins afresh.
// The -1 from lexerror is passed up through Step to the caller of lexchar.
int32 Fail(LexerState& lexer, ParseContext* context, LexicalError error, int32 position, int32 length,
           int64 count) {
    lexer.state = kStateStart;
    return lexerror(context, error, position, length, count);
}

// Appends a token that began at the token's start; error 6 when no memory is left.
int32 EmitToken(LexerState& lexer, ParseContext* context, int32 code, int32 position) {
    if (!parseAddToken(context, code, lexer.start, LengthSoFar(lexer, position)))
        return Fail(lexer, context, kLexNoMemoryForToken, position, 0, 0);
    return 0;
}

// The length is that of the story range, not of the text: a quoted ab has 2 units of text but
// covers 4 positions with its quotes.
int32 EmitLiteral(LexerState& lexer, ParseContext* context, int32 position, int32 length, bool isNumber) {
    ParseNode* node = parseAddLiteral(context, lexer.text.data(), static_cast<int64>(lexer.text.size()),
                                      lexer.start, length);
    if (!node)
        return Fail(lexer, context, kLexNoMemoryForToken, position, 0, 0);
    if (isNumber)
        node->flags |= kNodeIsNumber;
    return 0;
}

// A name ends: a keyword gives its own code, any other name an identifier. A name that the
// name table refuses is reported, never handed on without its symbol.
int32 EmitName(LexerState& lexer, ParseContext* context, int32 position) {
    const auto length = static_cast<int64>(lexer.text.size());
    Symbol* symbol = nameenter(lexer.text.data(), length);
    // A null symbol can mean a name too long or no memory, and only the length tells them apart.
    if (!symbol && length > kLongestName) {
        const int32 nameRange = position - lexer.start;
        return Fail(lexer, context, kLexNameTooLong, lexer.start, nameRange, nameRange);
    }
    if (!symbol)
        return Fail(lexer, context, kLexNoMemoryForToken, position, 0, 0);
    if (symbol->flags & kSymbolIsKeyword)
        return EmitToken(lexer, context, symbol->tokenCode, position);
    if (EmitToken(lexer, context, kTokenIdentifier, position) != 0)
        return -1;
    // The symbol goes on the node that EmitToken has just added at the tail, so nothing may be
    // added in between.
    context->tail->symbol = symbol;
    return 0;
}

// Answers only 0 or -1, never 1, which is why lexchar needs no loop around it.
int32 StartToken(LexerState& lexer, CharClass charClass, int32 character, int32 position,
                 ParseContext* context) {
    lexer.start = position;
    switch (charClass) {
    case kClassInvalid:
    case kClassClosingCurlyQuote:
        return Fail(lexer, context, kLexInvalidCharacter, position, 1, 1);
    // These leave no token. The end of a block only finishes what was pending, unlike a separator,
    // which gives a token of its own.
    case kClassIgnored:
    case kClassWhiteSpace:
    case kClassEndOfBlock:
        return 0;
    case kClassOperator:
        // These four characters may begin a longer operator or a comment, so the decision waits
        // for the next character.
        switch (character) {
        case '&':
            lexer.state = kStateAfterAmpersand;
            return 0;
        case '<':
            lexer.state = kStateAfterLess;
            return 0;
        case '>':
            lexer.state = kStateAfterGreater;
            return 0;
        case '-':
            lexer.state = kStateAfterMinus;
            return 0;
        default:
            return EmitToken(lexer, context, SingleOperatorCode(character), position);
        }
    case kClassDigitOrPoint:
    case kClassLetter:
        lexer.text.assign(1, static_cast<char16_t>(character));
        lexer.pointCount = 0;
        lexer.state = charClass == kClassLetter ? kStateName : kStateNumber;
        return 0;
    case kClassStraightQuote:
    case kClassOpeningCurlyQuote:
        lexer.text.clear();
        lexer.openingQuote = charClass;
        lexer.state = kStateString;
        return 0;
    case kClassCommentStart:
        lexer.state = kStateComment;
        return 0;
    case kClassSeparator:
        return EmitToken(lexer, context, kTokenEndOfBlock, position);
    }
    return 0;
}

// One character in the state it finds. Answers 1 when the character is to be handled once more
// from the start state, else 0 or -1.
int32 Step(LexerState& lexer, CharClass charClass, int32 character, int32 position, ParseContext* context) {
    switch (lexer.state) {
    case kStateStart:
        return StartToken(lexer, charClass, character, position, context);
    case kStateAfterAmpersand:
        // The state must be reset before a 1 is answered, since StartToken leaves it alone for
        // white space and single operators.
        lexer.state = kStateStart;
        if (character == '&')
            return EmitToken(lexer, context, kTokenConcatSpace, position);
        // The character after a lone ampersand is not part of it, so 1 sends it on to start its
        // own token.
        return EmitToken(lexer, context, kTokenConcat, position) == 0 ? 1 : -1;
    case kStateAfterLess:
        lexer.state = kStateStart;
        if (character == '>')
            return EmitToken(lexer, context, kTokenNotEqual, position);
        if (character == '=')
            return EmitToken(lexer, context, kTokenLessOrEqual, position);
        return EmitToken(lexer, context, kTokenLess, position) == 0 ? 1 : -1;
    case kStateAfterGreater:
        lexer.state = kStateStart;
        if (character == '=')
            return EmitToken(lexer, context, kTokenGreaterOrEqual, position);
        return EmitToken(lexer, context, kTokenGreater, position) == 0 ? 1 : -1;
    case kStateAfterMinus:
        if (character == '-') {
            lexer.state = kStateComment;
            return 0;
        }
        lexer.state = kStateStart;
        return EmitToken(lexer, context, kTokenMinus, position) == 0 ? 1 : -1;
    case kStateNumber:
        if (charClass == kClassLetter)
            return Fail(lexer, context, kLexLetterAfterNumber, position, 1, 1);
        if (charClass == kClassDigitOrPoint) {
            // The first character is not counted: a number that begins with a point may hold
            // one more.
            if (character == '.' && lexer.pointCount++ > 0)
                return Fail(lexer, context, kLexSecondPointInNumber, position, 1, 1);
            lexer.text.push_back(static_cast<char16_t>(character));
            return 0;
        }
        // Anything else ends the number, even an ignored character, which a name or a string would
        // pass over.
        lexer.state = kStateStart;
        return EmitLiteral(lexer, context, position, LengthSoFar(lexer, position), true) == 0 ? 1 : -1;
    case kStateName:
        if (charClass == kClassIgnored)
            return 0;
        // This must come before the class test below, which would take the point into the name
        // together with the digits.
        if (character == '.')
            return Fail(lexer, context, kLexPointInName, position, 1, 1);
        if (charClass == kClassDigitOrPoint || charClass == kClassLetter) {
            lexer.text.push_back(static_cast<char16_t>(character));
            return 0;
        }
        lexer.state = kStateStart;
        return EmitName(lexer, context, position) == 0 ? 1 : -1;
    case kStateString: {
        if (charClass == kClassIgnored)
            return 0;
        // Only the matching kind of quote closes; the other kind is kept as text, so a
        // straight-quoted string may hold curly quotes.
        const bool closes =
            (charClass == kClassStraightQuote && lexer.openingQuote == kClassStraightQuote) ||
            (charClass == kClassClosingCurlyQuote && lexer.openingQuote == kClassOpeningCurlyQuote);
        if (closes) {
            lexer.state = kStateStart;
            // The extra 1 takes in the closing quote: opened at 5 and closed at 9, the literal
            // covers 5 positions. The quote is used up, so it is not handled again.
            return EmitLiteral(lexer, context, position, position - lexer.start + 1, false);
        }
        if (charClass == kClassSeparator || charClass == kClassEndOfBlock) {
            const int32 length = position - lexer.start;
            const LexicalError error =
                charClass == kClassSeparator ? kLexSeparatorInString : kLexUnclosedString;
            return Fail(lexer, context, error, lexer.start, length, length);
        }
        // Characters that are invalid elsewhere are allowed inside quotes.
        lexer.text.push_back(static_cast<char16_t>(character));
        return 0;
    }
    case kStateComment:
        if (charClass != kClassSeparator && charClass != kClassEndOfBlock)
            return 0;
        lexer.state = kStateStart;
        // The separator that ends a comment is handled again, so it still gives its end-of-block
        // token.
        return 1;
    }
    return 0;
}

}  // namespace

// An unfinished token is dropped without a report.
int32 lexreset() {
    LexerState& lexer = CurrentRun().lexer;
    lexer.state = kStateStart;
    lexer.text.clear();
    return 0;
}

int32 lexchar(int32 character, int32 position, ParseContext* context) {
    LexerState& lexer = CurrentRun().lexer;
    const CharClass charClass = ClassOf(character);
    try {
        const int32 status = Step(lexer, charClass, character, position, context);
        return status == 1 ? StartToken(lexer, charClass, character, position, context) : status;
    } catch (const std::bad_alloc&) {
        return Fail(lexer, context, kLexNoMemoryForToken, position, 0, 0);  // the token's text could not grow
    }
}

// The position should be the one just after the last character, since the length of a pending
// token is counted up to it. A string still open here is reported as unclosed.
int32 lexendblock(int32 position, ParseContext* context) {
    return lexchar(kLexEndOfBlock, position, context);
}

// Assigning a new string lets go of the buffer, which the clear() in lexreset may keep for reuse.
void lexfree() { CurrentRun().lexer.text = U16String(); }

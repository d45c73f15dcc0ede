#include "language/lexer.h"

#include <algorithm>
#include <new>

#include "foundation/ascii.h"
#include "foundation/u16_string.h"
#include "host/unicode_class.h"
#include "language/name_table.h"
#include "language/parse_context.h"
#include "language/token_code.h"
#include "lexical_error.h"

namespace {

enum CharClass : uint8 {
    kClassInvalid = 0,
    kClassIgnored = 1,
    kClassWhiteSpace = 2,
    kClassOperator = 3,
    kClassDigitOrPoint = 4,
    kClassLetter = 5,
    kClassStraightQuote = 6,
    kClassOpeningCurlyQuote = 7,
    kClassClosingCurlyQuote = 8,
    kClassCommentStart = 9,
    kClassSeparator = 10,
    kClassEndOfBlock = 11,
};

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

CharClass ASCIIClassOf(int32 character) {
    const char digit = kASCIIClassDigits[character];
    return static_cast<CharClass>(HexDigitValue(digit));
}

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
    default:
        return kTokenGreaterOrEqual;  // U+2265
    }
}

enum LexState : int32 {
    kStateStart = 0,
    kStateAfterAmpersand = 1,
    kStateAfterLess = 2,
    kStateAfterGreater = 3,
    kStateAfterMinus = 4,
    kStateNumber = 5,
    kStateName = 6,
    kStateString = 7,
    kStateComment = 8,
};

struct Lexer {
    LexState state = kStateStart;
    int32 start = 0;  // story position of the token in progress
    U16String text;
    int32 pointCount = 0;
    CharClass openingQuote = kClassStraightQuote;
};

Lexer gLexer;

int32 LengthSoFar(int32 position) { return std::max(1, position - gLexer.start); }

int32 Fail(ParseContext* context, LexicalError error, int32 position, int32 length, int64 count) {
    gLexer.state = kStateStart;
    return lexerror(context, error, position, length, count);
}

// Appends a token that began at the token's start; error 6 when no memory is left.
int32 EmitToken(ParseContext* context, int32 code, int32 position) {
    if (!parseAddToken(context, code, gLexer.start, LengthSoFar(position)))
        return Fail(context, kLexNoMemoryForToken, position, 0, 0);
    return 0;
}

int32 EmitLiteral(ParseContext* context, int32 position, int32 length, bool isNumber) {
    ParseNode* node = parseAddLiteral(context, gLexer.text.data(), static_cast<int64>(gLexer.text.size()),
                                      gLexer.start, length);
    if (!node)
        return Fail(context, kLexNoMemoryForToken, position, 0, 0);
    if (isNumber)
        node->flags |= kNodeIsNumber;
    return 0;
}

// A name ends: a keyword gives its own code, any other name an identifier. A name that the
// name table refuses is reported, never handed on without its symbol.
int32 EmitName(ParseContext* context, int32 position) {
    const auto length = static_cast<int64>(gLexer.text.size());
    Symbol* symbol = nameenter(gLexer.text.data(), length);
    if (!symbol && length > kLongestName) {
        const int32 nameRange = position - gLexer.start;
        return Fail(context, kLexNameTooLong, gLexer.start, nameRange, nameRange);
    }
    if (!symbol)
        return Fail(context, kLexNoMemoryForToken, position, 0, 0);
    if (symbol->flags & kSymbolIsKeyword)
        return EmitToken(context, symbol->tokenCode, position);
    if (EmitToken(context, kTokenIdentifier, position) != 0)
        return -1;
    context->tail->symbol = symbol;
    return 0;
}

int32 StartToken(CharClass charClass, int32 character, int32 position, ParseContext* context) {
    gLexer.start = position;
    switch (charClass) {
    case kClassInvalid:
    case kClassClosingCurlyQuote:
        return Fail(context, kLexInvalidCharacter, position, 1, 1);
    case kClassIgnored:
    case kClassWhiteSpace:
    case kClassEndOfBlock:
        return 0;
    case kClassOperator:
        switch (character) {
        case '&':
            gLexer.state = kStateAfterAmpersand;
            return 0;
        case '<':
            gLexer.state = kStateAfterLess;
            return 0;
        case '>':
            gLexer.state = kStateAfterGreater;
            return 0;
        case '-':
            gLexer.state = kStateAfterMinus;
            return 0;
        default:
            return EmitToken(context, SingleOperatorCode(character), position);
        }
    case kClassDigitOrPoint:
    case kClassLetter:
        gLexer.text.assign(1, static_cast<char16_t>(character));
        gLexer.pointCount = 0;
        gLexer.state = charClass == kClassLetter ? kStateName : kStateNumber;
        return 0;
    case kClassStraightQuote:
    case kClassOpeningCurlyQuote:
        gLexer.text.clear();
        gLexer.openingQuote = charClass;
        gLexer.state = kStateString;
        return 0;
    case kClassCommentStart:
        gLexer.state = kStateComment;
        return 0;
    case kClassSeparator:
        return EmitToken(context, kTokenEndOfBlock, position);
    }
    return 0;
}

// One character in the state it finds. Answers 1 when the character is to be handled once more
// from the start state, else 0 or -1.
int32 Step(CharClass charClass, int32 character, int32 position, ParseContext* context) {
    switch (gLexer.state) {
    case kStateStart:
        return StartToken(charClass, character, position, context);
    case kStateAfterAmpersand:
        gLexer.state = kStateStart;
        if (character == '&')
            return EmitToken(context, kTokenConcatSpace, position);
        return EmitToken(context, kTokenConcat, position) == 0 ? 1 : -1;
    case kStateAfterLess:
        gLexer.state = kStateStart;
        if (character == '>')
            return EmitToken(context, kTokenNotEqual, position);
        if (character == '=')
            return EmitToken(context, kTokenLessOrEqual, position);
        return EmitToken(context, kTokenLess, position) == 0 ? 1 : -1;
    case kStateAfterGreater:
        gLexer.state = kStateStart;
        if (character == '=')
            return EmitToken(context, kTokenGreaterOrEqual, position);
        return EmitToken(context, kTokenGreater, position) == 0 ? 1 : -1;
    case kStateAfterMinus:
        if (character == '-') {
            gLexer.state = kStateComment;
            return 0;
        }
        gLexer.state = kStateStart;
        return EmitToken(context, kTokenMinus, position) == 0 ? 1 : -1;
    case kStateNumber:
        if (charClass == kClassLetter)
            return Fail(context, kLexLetterAfterNumber, position, 1, 1);
        if (charClass == kClassDigitOrPoint) {
            // The first character is not counted: a number that begins with a point may hold
            // one more.
            if (character == '.' && gLexer.pointCount++ > 0)
                return Fail(context, kLexSecondPointInNumber, position, 1, 1);
            gLexer.text.push_back(static_cast<char16_t>(character));
            return 0;
        }
        gLexer.state = kStateStart;
        return EmitLiteral(context, position, LengthSoFar(position), true) == 0 ? 1 : -1;
    case kStateName:
        if (charClass == kClassIgnored)
            return 0;
        if (character == '.')
            return Fail(context, kLexPointInName, position, 1, 1);
        if (charClass == kClassDigitOrPoint || charClass == kClassLetter) {
            gLexer.text.push_back(static_cast<char16_t>(character));
            return 0;
        }
        gLexer.state = kStateStart;
        return EmitName(context, position) == 0 ? 1 : -1;
    case kStateString: {
        if (charClass == kClassIgnored)
            return 0;
        const bool closes =
            (charClass == kClassStraightQuote && gLexer.openingQuote == kClassStraightQuote) ||
            (charClass == kClassClosingCurlyQuote && gLexer.openingQuote == kClassOpeningCurlyQuote);
        if (closes) {
            gLexer.state = kStateStart;
            return EmitLiteral(context, position, position - gLexer.start + 1, false);
        }
        if (charClass == kClassSeparator || charClass == kClassEndOfBlock) {
            const int32 length = position - gLexer.start;
            const LexicalError error =
                charClass == kClassSeparator ? kLexSeparatorInString : kLexUnclosedString;
            return Fail(context, error, gLexer.start, length, length);
        }
        gLexer.text.push_back(static_cast<char16_t>(character));
        return 0;
    }
    case kStateComment:
        if (charClass != kClassSeparator && charClass != kClassEndOfBlock)
            return 0;
        gLexer.state = kStateStart;
        return 1;
    }
    return 0;
}

}  // namespace

int32 lexreset() {
    gLexer.state = kStateStart;
    gLexer.text.clear();
    return 0;
}

int32 lexchar(int32 character, int32 position, ParseContext* context) {
    const CharClass charClass = ClassOf(character);
    try {
        const int32 status = Step(charClass, character, position, context);
        return status == 1 ? StartToken(charClass, character, position, context) : status;
    } catch (const std::bad_alloc&) {
        return Fail(context, kLexNoMemoryForToken, position, 0, 0);  // the token's text could not grow
    }
}

int32 lexendblock(int32 position, ParseContext* context) {
    return lexchar(kLexEndOfBlock, position, context);
}

void lexfree() { gLexer.text = U16String(); }

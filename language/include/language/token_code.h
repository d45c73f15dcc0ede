#pragma once
// The codes of token elements. The lexer makes the keyword and character codes; the parser
// rewrites some tokens in place and makes the ones marked "parser".

#include "host/ids.h"

enum TokenCode : int32 {
    kTokenEndOfBlock = 0,  // closing delimiter or return, and U+0007 inside code
    kTokenEndOfPrototype = 2,
    kTokenAsk = 3,
    kTokenOnce = 4,
    kTokenWith = 5,
    kTokenIf = 6,  // also [
    kTokenThen = 7,
    kTokenElse = 8,   // also |
    kTokenEndIf = 9,  // also fi and ]
    kTokenEnd = 10,
    kTokenRepeat = 11,
    kTokenForever = 12,
    kTokenFor = 13,
    kTokenTimes = 14,
    kTokenUntil = 15,
    kTokenWhile = 16,
    kTokenDown = 17,
    kTokenNext = 18,
    kTokenExit = 19,
    kTokenPut = 20,
    kTokenStyled = 21,
    kTokenUnstyled = 22,
    kTokenNonstyled = 23,
    kTokenQuoted = 24,
    kTokenUnquoted = 25,
    kTokenXpresstagged = 26,
    kTokenIndesigntagged = 27,
    kTokenMarked = 28,
    kTokenHidden = 29,
    kTokenInto = 30,
    kTokenSet = 31,
    kTokenTo = 32,
    kTokenThis = 33,
    kTokenFields = 34,  // also recordfields and columns
    kTokenComma = 35,
    kTokenRead = 36,
    kTokenOpen = 37,
    kTokenFunctionCall = 38,  // parser
    kTokenIdentifier = 40,    // the element carries its Symbol
    kTokenLiteral = 41,       // the element carries its text
    kTokenCharacter = 42,     // also char
    kTokenWord = 43,
    kTokenSubfield = 44,  // also sfld
    kTokenLine = 45,
    kTokenItem = 46,
    kTokenOpenParen = 47,
    kTokenCloseParen = 48,
    kTokenNot = 49,
    kTokenPower = 50,  // ^
    kTokenTimesSign = 51,
    kTokenDivide = 52,
    kTokenDiv = 53,
    kTokenMod = 54,
    kTokenPlus = 55,
    kTokenMinus = 56,
    kTokenNegation = 57,     // parser, from -
    kTokenConcat = 58,       // &
    kTokenConcatSpace = 59,  // &&
    kTokenLess = 60,
    kTokenGreater = 61,
    kTokenLessOrEqual = 62,     // <= and U+2264
    kTokenGreaterOrEqual = 63,  // >= and U+2265
    kTokenIsIn = 64,            // parser
    kTokenIsNotIn = 65,         // parser
    kTokenContains = 66,
    kTokenEqual = 67,     // also is, by the parser
    kTokenNotEqual = 68,  // <> and U+2260; also is not, by the parser
    kTokenAnd = 69,
    kTokenOr = 70,
    kTokenIs = 73,
    kTokenIn = 74,
    kTokenPrevious = 75,  // also prev
    kTokenOf = 76,
    kTokenThe = 77,
    kTokenIsA = 78,  // parser
};

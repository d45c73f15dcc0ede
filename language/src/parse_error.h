#pragma once
// The parser's errors: entries of the 'STR#' list of parse messages.

#include "host/ids.h"

struct ParseContext;

enum ParseError : int32 {
    kParseCodeHoldsObject = 1,
    kParseClosingOutsideCode = 2,
    kParseStoryEndsInCode = 3,
    kParseStatementsEndEarly = 4,
    kParseStatementNotEnded = 5,
    kParseThenMissing = 6,
    kParseEndIfMissing = 7,
    kParseNameMissing = 9,
    kParseToMissing = 10,
    kParseBadFieldsEntry = 11,
    kParseOfMissing = 13,
    kParseNoPrimary = 14,
    kParseLiteralAfterPrevious = 15,
    kParseNoMemory = 16,
    kParseMessageOpening = 17,
    kParseMessageClosing = 18,
    kParseBadInlineItem = 19,
    kParseHiddenWithoutMarked = 20,
    kParseConflictingOptions = 21,
    kParseCloseParenMissing = 23,
    kParseTooManyArguments = 25,
    kParseBadArgumentEnd = 26,
    kParseBadCountedWord = 27,
    kParseInMissing = 28,
    kParseBadTypeWord = 29,
    kParseEndRepeatMissing = 30,
    kParseBadRepeatForm = 31,
    kParseEqualMissing = 32,
    kParseRepeatToMissing = 33,
    kParseNestedTooDeeply = 34,
};

constexpr int16 kParseMessagesList = 21011;

// Selects the element at the cursor and posts the error's text between the opening and closing
// entries. Answers -1.
int32 parseError(ParseContext* context, ParseError error);
// The error over a range: wrapped between the opening and closing entries, or as it stands.
int32 parseErrorAt(ParseContext* context, ParseError error, int32 position, int32 length, bool wrapped);
// No memory was left: posted without a range. Answers -1.
int32 parseNoMemory();

// Counts one level of nesting for as long as it lives; Entered() is false when the level passes
// the bound, which the caller reports where it stands.
class ParseNesting {
public:
    explicit ParseNesting(ParseContext* context);
    ParseNesting(const ParseNesting&) = delete;
    ParseNesting& operator=(const ParseNesting&) = delete;
    ~ParseNesting();
    bool Entered() const { return fEntered; }

private:
    ParseContext* fContext;
    bool fEntered;
};

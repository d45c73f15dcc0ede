#pragma once
// The lexer's errors: entries of the 'STR#' list of lexical messages.

#include "host/ids.h"

struct ParseContext;

enum LexicalError : int32 {
    kLexSecondPointInNumber = 1,
    kLexLetterAfterNumber = 2,
    kLexPointInName = 3,
    kLexSeparatorInString = 4,
    kLexUnclosedString = 5,
    kLexNoMemoryForToken = 6,
    kLexInvalidCharacter = 7,
    kLexNameTooLong = 8,
};

constexpr int16 kLexicalMessagesList = 21012;

// Reports the error over the story range [position, position + length): the error's message,
// then the suffix that suits count characters (none for 0). Answers -1.
int32 lexerror(ParseContext* context, LexicalError error, int32 position, int32 length, int64 count);

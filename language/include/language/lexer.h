#pragma once
// The lexer of the prototype language: a push lexer that takes the code of a prototype one
// UTF-16 unit at a time, with its story position, and appends token elements to the parse
// context. The token in progress is kept between calls, so a code block may arrive in pieces.
// Its state belongs to the current run (language/language_run.h).

#include "host/ids.h"

struct ParseContext;

// The value that stands for the end of a code block.
constexpr int32 kLexEndOfBlock = 0x10000;

// Enters every keyword into the name table. 0, or -1 when the arena is exhausted.
int32 lexkeywords();

// Starts a new code block. Answers 0.
int32 lexreset();

// One unit of code (or kLexEndOfBlock) at its story position. 0, or -1 after an error that has
// already been reported.
int32 lexchar(int32 character, int32 position, ParseContext* context);

// The end of a code block at the position of the closing delimiter or return.
int32 lexendblock(int32 position, ParseContext* context);

void lexfree();

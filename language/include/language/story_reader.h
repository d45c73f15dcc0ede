#pragma once
// The front end's entry points. A prototype is an ordinary story: the text between an opening
// and a closing delimiter (or a return) is code, everything else is literal content, and
// inline frames, pictures, groups and tables become elements of their own, the text of a frame
// or cell read as a nested prototype.

#include "host/ids.h"

struct ParseContext;
class ZqStory;

// Clears the context and makes the parse arena, the keywords and the parser's special names
// for it: 0, or -1 (posted) when memory ran out, leaving the context without an arena.
int32 parseInit(ParseContext* context);
// Reads [start, end) of the story and parses its statements into the context's root: 0, or -1
// after a reported error.
int32 parseStory(ParseContext* context, ZqStory* story, int32 start, int32 end);
// Lexes only the code block at the start of the story: 0 when it reads, -1 after a reported
// error. `position` receives the end of the leading blocks that held no token.
int32 scanLeadingCode(ParseContext* context, ZqStory* story, int32* position);
// Tears the context down: attribute copies, nested contexts, prototype copies, strings; the
// arena too when the context owns it. The context is cleared, so a second call does nothing.
void parseFree(ParseContext* context);

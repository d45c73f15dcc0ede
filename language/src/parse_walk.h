#pragma once
// Steps of the parsers along the element list at the context's cursor.

#include "language/parse_context.h"
#include "language/token_code.h"

inline bool IsToken(const ParseNode* element, int32 code) {
    return element && element->kind == kNodeToken && element->code == code;
}
inline bool IsTokenAt(const ParseContext* context, int32 code) { return IsToken(context->cursor, code); }
inline bool IsIdentifier(const ParseNode* element) {
    return IsToken(element, kTokenIdentifier) && element->symbol;
}
// Moves the cursor to the next element; it stays at the end of the list.
inline void Advance(ParseContext* context) {
    if (context->cursor)
        context->cursor = context->cursor->nextElement;
}

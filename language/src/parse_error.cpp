/*
 * Builds a message from the parse message list and posts it with the range at fault selected. The
 * error functions answer -1, so a caller can report and fail in one return.
 */
#include "parse_error.h"

#include "foundation/alert_handler.h"
#include "foundation/resource_strings.h"
#include "foundation/u16_string.h"
#include "language/parse_context.h"

int32 parseErrorAt(ParseContext* context, ParseError error, int32 position, int32 length, bool wrapped) {
    U16String message;
    if (wrapped)
        U16AppendResourceString(message, kParseMessagesList, kParseMessageOpening);
    U16AppendResourceString(message, kParseMessagesList, error);
    if (wrapped)
        U16AppendResourceString(message, kParseMessagesList, kParseMessageClosing);
    parseReportError(context, position, length, message.data(), static_cast<int32>(message.size()));
    return -1;
}

int32 parseError(ParseContext* context, ParseError error) {
    // Past the last element the cursor is null, so the tail is selected instead; with neither, the
    // range is 0, 0.
    const ParseNode* at = context->cursor ? context->cursor : context->tail;
    const int32 position = at ? at->position : 0;
    const int32 length = at ? at->length : 0;
    const bool wrapped = error != kParseConflictingOptions && error != kParseTooManyArguments;
    return parseErrorAt(context, error, position, length, wrapped);
}

int32 parseNoMemory() {
    PostWarningString(kParseMessagesList, kParseNoMemory);
    return -1;
}

// Counts the level even when it passes the bound, so the destructor's decrement balances. Depth
// kMaxParseDepth itself still enters.
ParseNesting::ParseNesting(ParseContext* context)
    : fContext(context), fEntered(++context->depth <= kMaxParseDepth) {}

ParseNesting::~ParseNesting() { --fContext->depth; }

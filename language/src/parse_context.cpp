#include "language/parse_context.h"

#include <cstring>

#include "foundation/alert_handler.h"
#include "language/parse_arena.h"
#include "language/token_code.h"

namespace {

ParseNode* AppendElement(ParseContext* context, NodeKind kind, int32 code, int32 position, int32 length) {
    auto* node = static_cast<ParseNode*>(memalloc(sizeof(ParseNode)));
    if (!node)
        return nullptr;
    node->kind = kind;
    node->code = code;
    node->position = position;
    node->length = length;
    if (context->tail)
        context->tail->nextElement = node;
    else
        context->cursor = node;
    context->tail = node;
    return node;
}

}  // namespace

ParseNode* parseAddToken(ParseContext* context, int32 code, int32 position, int32 length) {
    return AppendElement(context, kNodeToken, code, position, length);
}

ParseNode* parseAddLiteral(ParseContext* context, const UTF16TextChar* text, int64 count, int32 position,
                           int32 length) {
    UTF16TextChar* units = nullptr;
    if (count > kInlineTextUnits) {
        units =
            static_cast<UTF16TextChar*>(memalloc(static_cast<std::size_t>(count) * sizeof(UTF16TextChar)));
        if (!units)
            return nullptr;
    }
    ParseNode* node = AppendElement(context, kNodeToken, kTokenLiteral, position, length);
    if (!node)
        return nullptr;
    if (!units)
        units = node->inlineText;
    if (count > 0)
        std::memcpy(units, text, static_cast<std::size_t>(count) * sizeof(UTF16TextChar));
    node->text = units;
    node->textLength = count;
    return node;
}

void parseReportError(ParseContext* context, int32 position, int32 length, const UTF16TextChar* text,
                      int32 textLength) {
    if (context->errorSelection)
        context->errorSelection->SelectErrorRange(position, length);
    PostWarning(AlertText{text, textLength});
}

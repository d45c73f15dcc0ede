/*
 * Builds parse nodes and links them into the context. Elements form a chain through nextElement
 * that ends at tail, and attribute changes also go on lists of their own through listNext. Text
 * too long for a node's inline buffer is kept in the arena, but attribute copies are made with
 * new, so memfreeall does not release them. The finders walk the context's lists by sequence
 * number.
 */
#include "language/parse_context.h"

#include <algorithm>
#include <cstring>

#include "docmodel/attribute_set.h"
#include "docmodel/text_attribute_mgr.h"
#include "foundation/alert_handler.h"
#include "language/parse_arena.h"
#include "language/token_code.h"
#include "parse_nodes.h"

// Copies the text, so the caller's buffer may go afterwards. Up to kInlineTextUnits units stay
// inside the node, and text then points into the node itself: a node copied by value would still
// refer to the original's buffer. No terminator is added, so read it with textLength. On failure
// text and textLength are left unchanged.
bool parseSetText(ParseNode* node, const UTF16TextChar* text, int64 count) {
    UTF16TextChar* units = node->inlineText;
    if (count > kInlineTextUnits) {
        units =
            static_cast<UTF16TextChar*>(memalloc(static_cast<std::size_t>(count) * sizeof(UTF16TextChar)));
        if (!units)
            return false;
    }
    if (count > 0)
        std::memcpy(units, text, static_cast<std::size_t>(count) * sizeof(UTF16TextChar));
    node->text = units;
    node->textLength = count;
    return true;
}

namespace {

// Takes over the copy: the node holds it, or it is deleted here when no node can be made.
ParseNode* AddAttributeChange(ParseContext* context, NodeKind kind, K2AttributeSet* copy, int32 position) {
    auto* node = parseNewNodeOf<AttributeChangeNode>(kind, 0, position, 0);
    if (!node) {
        delete copy;
        return nullptr;
    }
    node->attributes = copy;
    ParseNode*& list = kind == kNodeSetPara ? context->setParaList : context->setCharList;
    // The newest change goes to the head, so this list runs backwards while the element chain
    // keeps the order of the text.
    node->listNext = static_cast<AttributeChangeNode*>(list);
    list = node;
    parseAppendElement(context, node);
    return node;
}

// If two nodes share a sequence number, the one nearer the head is found.
template <class Node>
Node* FindBySequence(Node* list, int32 sequence) {
    for (Node* node = list; node; node = node->listNext) {
        if (node->sequence == sequence)
            return node;
    }
    return nullptr;
}

}  // namespace

ParseNode* parseNewNode(NodeKind kind, int32 code, int32 position, int32 length) {
    return parseNewNodeOf<ParseNode>(kind, code, position, length);
}

// The node is not linked to anything yet; parseAddLiteral appends it. When the text cannot be
// stored the answer is null, so no literal without its text reaches the chain.
ParseNode* parseNewLiteral(const UTF16TextChar* text, int64 count, int32 position, int32 length,
                           bool number) {
    ParseNode* node = parseNewNode(kNodeToken, kTokenLiteral, position, length);
    if (!node || !parseSetText(node, text, count))
        return nullptr;
    if (number)
        node->flags |= kNodeIsNumber;
    return node;
}

// Only the first element sets the cursor; later ones leave it where it is. The node's own
// nextElement is not touched, so it must be null already for the chain to end there.
void parseAppendElement(ParseContext* context, ParseNode* node) {
    if (context->tail)
        context->tail->nextElement = node;
    else
        context->cursor = node;
    context->tail = node;
}

ParseNode* parseAddToken(ParseContext* context, int32 code, int32 position, int32 length) {
    ParseNode* node = parseNewNode(kNodeToken, code, position, length);
    if (node)
        parseAppendElement(context, node);
    return node;
}

ParseNode* parseAddLiteral(ParseContext* context, const UTF16TextChar* text, int64 count, int32 position,
                           int32 length) {
    ParseNode* node = parseNewLiteral(text, count, position, length, false);
    if (node)
        parseAppendElement(context, node);
    return node;
}

// The kind picks the type of set, character or general, and must match the attributes given. The
// caller owns the result.
K2AttributeSet* parseCopyAttributes(NodeKind kind, const IK2AttributeAgent* attributes) {
    K2AttributeSet* copy =
        kind == kNodeSetChar ? new ZqCharacterAttributeMgr::ZqCAttributeSet : new K2AttributeSet;
    copy->CopyFrom(attributes);
    return copy;
}

ParseNode* parseAddSetPara(ParseContext* context, const IK2AttributeAgent* attributes, int32 position) {
    return AddAttributeChange(context, kNodeSetPara, parseCopyAttributes(kNodeSetPara, attributes), position);
}

ParseNode* parseAddSetChar(ParseContext* context, const IK2AttributeAgent* attributes, int32 position) {
    return AddAttributeChange(context, kNodeSetChar, parseCopyAttributes(kNodeSetChar, attributes), position);
}

ParseNode* parseAddAnchor(ParseContext* context, const UTF16TextChar* name, int64 count,
                          uint8 destinationFlag, int32 position) {
    auto* node = parseNewNodeOf<AnchorNode>(kNodeTextAnchor, 0, position, 1);
    // A longer name is cut to kAnchorNameUnits without an error.
    if (!node || !parseSetText(node, name, std::min(count, kAnchorNameUnits)))
        return nullptr;
    node->destinationFlag = destinationFlag;
    parseAppendElement(context, node);
    return node;
}

BoxNode* parseFindPicture(const ParseContext* context, int32 sequence) {
    return FindBySequence(static_cast<BoxNode*>(context->pictureList), sequence);
}

BoxNode* parseFindTextFrame(const ParseContext* context, int32 sequence) {
    return FindBySequence(static_cast<BoxNode*>(context->textFrameList), sequence);
}

TableNode* parseFindTable(const ParseContext* context, int32 sequence) {
    return FindBySequence(static_cast<TableNode*>(context->tableList), sequence);
}

void parseReportError(ParseContext* context, int32 position, int32 length, const UTF16TextChar* text,
                      int32 textLength) {
    // The selection is optional; without it the warning is still posted.
    if (context->errorSelection)
        context->errorSelection->SelectErrorRange(position, length);
    PostWarning(AlertText{text, textLength});
}

#pragma once
// Nodes of every record type made in the parse arena.

#include <new>

#include "language/parse_arena.h"
#include "language/parse_context.h"

class IK2AttributeAgent;
class K2AttributeSet;

// A copy of the attributes for a setpara node (a K2AttributeSet) or a setchar node (a character
// attribute set); the caller owns it.
K2AttributeSet* parseCopyAttributes(NodeKind kind, const IK2AttributeAgent* attributes);

// A zeroed node of the record type with its common part set, not linked anywhere; null when the
// arena is exhausted. Records with members that own something are destroyed by parseFree.
template <class Node>
Node* parseNewNodeOf(NodeKind kind, int32 code, int32 position, int32 length) {
    void* memory = memalloc(sizeof(Node));
    if (!memory)
        return nullptr;
    Node* node = new (memory) Node{};
    node->kind = kind;
    node->code = code;
    node->position = position;
    node->length = length;
    return node;
}

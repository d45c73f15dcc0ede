#pragma once
// The parse context of one prototype and the records of its element list. The story reader
// fills the list in story order; the lexer appends its token elements through parseAddToken
// and parseAddLiteral. Every node lives in the parse arena.

#include "host/ids.h"

class ZqStory;
struct Symbol;

enum NodeKind : int32 {
    kNodeToken = 0,
    kNodeStmtList = 1,
    kNodeSetPara = 2,
    kNodeSetChar = 3,
    kNodePutChars = 4,
    kNodePutExprChars = 5,
    kNodePutBox = 6,
    kNodePutPicture = 7,
    kNodePutText = 8,
    kNodeTable = 10,
    kNodeTextAnchor = 11,
    kNodeSpecialMarker = 12,
    kNodeHyperlink = 13,
    kNodeAsk = 14,
    kNodeIf = 15,
    kNodeRepeat = 16,
    kNodeNext = 17,
    kNodeExit = 18,
    kNodePut = 19,
    kNodeSet = 20,
    kNodeFields = 21,
    kNodeRead = 22,
    kNodeOpen = 23,
    kNodeProperty = 24,
    kNodeExpression = 25,
};

enum NodeFlags : uint32 {
    kNodeIsNumber = 0x2,  // a literal that is a number
};

constexpr int64 kInlineTextUnits = 4;

struct ParseNode {
    ParseNode* next;  // the next statement of the same list
    uint32 flags;     // NodeFlags
    NodeKind kind;
    int32 code;              // the TokenCode of a token element
    ParseNode* nextElement;  // the element list, in story order
    int32 position;          // story position of the first character
    int32 length;            // length in the story
    ParseNode* a;
    ParseNode* b;
    ParseNode* c;
    ParseNode* d;
    ParseNode* e;
    ParseNode* f;
    Symbol* symbol;
    int32 markerCode;
    int64 textLength;
    const UTF16TextChar* text;  // inlineText for a short text, else arena memory
    UTF16TextChar inlineText[kInlineTextUnits];
};

// Shows the user where a parse error lies, before its message is posted: the story reader
// selects the range in its story.
class IParseErrorSelection {
public:
    virtual void SelectErrorRange(int32 position, int32 length) = 0;

protected:
    ~IParseErrorSelection() = default;
};

struct ParseContext {
    ParseNode* root;    // the top statement list once the parse succeeded
    ParseNode* cursor;  // the head of the element list while the story is read
    ParseNode* tail;    // the last element appended
    ParseNode* setParaList;
    ParseNode* setCharList;
    ParseNode* hyperlinkList;
    ParseNode* boxList;
    ParseNode* pictureList;
    ParseNode* textFrameList;
    ParseNode* tableList;
    Symbol* placeholder;  // the name "<>"
    ZqStory* story;       // the story being read
    int32 temporaryCount;
    UTF16TextChar openingDelimiter;
    UTF16TextChar closingDelimiter;
    uint8 ownsArena;
    IParseErrorSelection* errorSelection;  // null: nothing to select
};

// A token element appended to the element list; null when the arena is exhausted.
ParseNode* parseAddToken(ParseContext* context, int32 code, int32 position, int32 length);

// A literal element (code 41) holding a copy of the text; null when the arena is exhausted.
ParseNode* parseAddLiteral(ParseContext* context, const UTF16TextChar* text, int64 count, int32 position,
                           int32 length);

// Selects the range that an error concerns and posts the text as a warning.
void parseReportError(ParseContext* context, int32 position, int32 length, const UTF16TextChar* text,
                      int32 textLength);

#pragma once
// The parse context of one prototype and the records of its element list and statement tree.
// The story reader fills the list in story order (the lexer appends its token elements through
// parseAddToken and parseAddLiteral); the statement parser links the same records into a tree
// of statement lists. Every node lives in the parse arena; nested contexts, attribute sets and
// what the box, table and hyperlink nodes hold of the document are freed by parseFree.

#include <cfloat>
#include <vector>

#include "docmodel/anchored_settings.h"
#include "docmodel/hyperlink_record.h"
#include "docmodel/page_item.h"
#include "foundation/u16_string.h"
#include "host/attributes.h"
#include "host/ids.h"
#include "host/layout.h"
#include "host/tables.h"
#include "host/uri.h"
#include "language/xpage_item.h"

class IK2AttributeAgent;
class K2AttributeSet;
class ZqDocument;
class ZqStory;
struct ParseContext;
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
    kNodeSkip = 0x1,      // set by the interpreter on an ask once that has run
    kNodeIsNumber = 0x2,  // a literal that is a number
    kNodePreviousRecord = 0x4,
    kNodeNextRecord = 0x8,
    // put options
    kNodePutStyleWord = 0x10,
    kNodePutMarked = 0x20,
    kNodePutHidden = 0x40,
    kNodePutInto = 0x80,
    kNodePutUnstyled = 0x100,
    kNodePutNonstyled = 0x200,
    kNodePutQuoted = 0x400,
    kNodePutXpresstagged = 0x800,
    kNodePutIndesigntagged = 0x1000,
    kNodeRepeatWord = 0x2000,  // next repeat, exit repeat
    // repeat forms
    kNodeRepeatForever = 0x4000,
    kNodeRepeatCounted = 0x8000,
    kNodeRepeatUntil = 0x10000,
    kNodeRepeatWhile = 0x20000,
    kNodeRepeatWithCounter = 0x40000,
    kNodeRepeatDown = 0x80000,
};

// What a style word of put sets, every other style bit cleared.
constexpr uint32 kNodePutStyleBits = kNodePutStyleWord | kNodePutUnstyled | kNodePutNonstyled |
                                     kNodePutQuoted | kNodePutXpresstagged | kNodePutIndesigntagged;

constexpr int64 kInlineTextUnits = 4;

// The expression elements made from a hyperlink's texts: its name, its destination's name, the
// main part of its URL and the subject of a mailto: URL. A text that is no name gives none.
enum HyperlinkElement { kHyperlinkName, kHyperlinkDestination, kHyperlinkURL, kHyperlinkSubject };
constexpr int32 kHyperlinkElementCount = 4;

struct ParseNode {
    ParseNode* next;  // the next statement of the same list
    uint32 flags;     // NodeFlags
    NodeKind kind;
    int32 code;              // the TokenCode of a token element
    ParseNode* nextElement;  // the element list, in story order
    int32 position;          // story position of the first character
    int32 length;            // length in the story
    // The slots that link a node to its parts; each kind names them through the accessors below.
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

    // A list: the statements of a statement list, the names of fields, the children of a group
    // box, the cells of a table. Its entries are linked through `next`.
    ParseNode*& First() { return a; }
    ParseNode* First() const { return a; }
    ParseNode*& Last() { return b; }
    ParseNode* Last() const { return b; }

    // ask: the prompt, the default answer and the word once (each null when not written).
    ParseNode*& Prompt() { return a; }
    ParseNode* Prompt() const { return a; }
    ParseNode*& DefaultAnswer() { return b; }
    ParseNode* DefaultAnswer() const { return b; }
    ParseNode*& OnceWord() { return c; }
    ParseNode* OnceWord() const { return c; }

    // if: the condition and the statement lists of then and else (else null when not written).
    ParseNode*& Condition() { return a; }
    ParseNode* Condition() const { return a; }
    ParseNode*& ThenList() { return b; }
    ParseNode* ThenList() const { return b; }
    ParseNode*& ElseList() { return c; }
    ParseNode* ElseList() const { return c; }

    // repeat: the counter of repeat with, what controls the loop (the count of repeat for, the
    // condition of until and while, the counter's start), the counter's end and the body.
    ParseNode*& Counter() { return a; }
    ParseNode* Counter() const { return a; }
    ParseNode*& LoopControl() { return b; }
    ParseNode* LoopControl() const { return b; }
    ParseNode*& CounterEnd() { return c; }
    ParseNode* CounterEnd() const { return c; }
    ParseNode*& Body() { return d; }
    ParseNode* Body() const { return d; }

    // put and putexprchars: the value put. put marked: the mark's kind; put into: the variable.
    ParseNode*& Value() { return a; }
    ParseNode* Value() const { return a; }
    ParseNode*& MarkKind() { return b; }
    ParseNode* MarkKind() const { return b; }
    ParseNode*& IntoVariable() { return b; }
    ParseNode* IntoVariable() const { return b; }

    // set: the property and the value it is set to.
    ParseNode*& SetProperty() { return a; }
    ParseNode* SetProperty() const { return a; }
    ParseNode*& SetValue() { return b; }
    ParseNode* SetValue() const { return b; }

    // open: the file's name.
    ParseNode*& FileName() { return a; }
    ParseNode* FileName() const { return a; }

    // A property: its name, and the object it belongs to with the object's number (both null
    // for an option).
    ParseNode*& PropertyName() { return a; }
    ParseNode* PropertyName() const { return a; }
    ParseNode*& PropertyObject() { return b; }
    ParseNode* PropertyObject() const { return b; }
    ParseNode*& ObjectNumber() { return c; }
    ParseNode* ObjectNumber() const { return c; }

    // An expression: the operator's token and up to five operands. A chunk's operands are its
    // first and last unit and its container; a call's are its name and up to four arguments.
    ParseNode*& Operator() { return a; }
    ParseNode* Operator() const { return a; }
    ParseNode*& Operand(int32 n) {
        switch (n) {
        case 0:
            return b;
        case 1:
            return c;
        case 2:
            return d;
        case 3:
            return e;
        default:
            return f;
        }
    }
    ParseNode* Operand(int32 n) const { return const_cast<ParseNode*>(this)->Operand(n); }
    ParseNode*& CalledName() { return b; }
    ParseNode* CalledName() const { return b; }
    ParseNode*& Argument(int32 n) { return Operand(n + 1); }

    // A hyperlink: the element of each of its texts, by HyperlinkElement.
    ParseNode*& HyperlinkText(int32 element) { return element == kHyperlinkName ? a : Operand(element - 1); }
};

// The operands an expression node holds, and the arguments of a call among them.
constexpr int32 kOperandCount = 5;
constexpr int32 kMostArguments = kOperandCount - 1;

// A setpara or setchar node: a copy of the attributes of the text that follows. The copy is a
// K2AttributeSet for setpara and a character attribute set for setchar.
struct AttributeChangeNode : ParseNode {
    AttributeChangeNode* listNext;  // the list of its kind, newest first
    K2AttributeSet* attributes;     // owned
};

// A text anchor: its name (as the node's text, at most kAnchorNameUnits) and the flag its
// destination gives; the symbol is the name without delimiters.
constexpr int64 kAnchorNameUnits = 127;
struct AnchorNode : ParseNode {
    uint8 destinationFlag;
};

// A hyperlink source met in the story. Marker code 7 when the hyperlink spec is not empty; the slots a to
// d hold the elements of its texts (HyperlinkElement order).
struct HyperlinkNode : ParseNode {
    HyperlinkNode* listNext;
    HyperlinkSpec spec;
};

// What a run does with a box node for one record (and one repeat level): the item it filled,
// the size, file, URL or content its set statements named, and for a picture how to place it.
// The interpreter resets it after each record and after each repeat.
struct BoxRunState {
    static constexpr double kUnset = -DBL_MAX;
    int32 level = 0;  // the run level at which the item was filled; 0 none
    double width = kUnset;
    double height = kUnset;
    int32 fileLevel = 0;  // the run level at which a file, URL or content was set; 0 none
    bool missing = false;
    U16String fileText;       // the name as set, or the item number for a content value
    URI uri;                  // what the name resolved to
    bool hasContent = false;  // a content value was set: the bytes below, possibly none
    std::vector<uint8> content;
    // The picture that the created item was duplicated without, until the file replaces it
    // (execduplicateitem); its reserved UID is 0 when none is owed.
    host::LeftOutPicture leftOut;
    // Pictures.
    int32 position = 0;
    int32 importOptions = 0;
    int32 pdfPage = 0;
    int32 pdfCrop = 0;
    double xMargin = 0;
    double yMargin = 0;
    double xScale = kUnset;
    double yScale = kUnset;
    double xOffset = kUnset;
    double yOffset = kUnset;
    // Text frames.
    int32 fit = 0;
};

// A putbox, putpicture or puttext node: an inline item (or a table cell) of the prototype. A
// group's children are further box nodes in a and b.
struct BoxNode : ParseNode {
    BoxNode* listNext;         // the list of its kind, newest first
    int32 sequence;            // 1 for the first of its kind in reading order
    XPageItem item;            // the prototype copy, its text removed; the null item when none was made
    ParseContext* content;     // puttext: the frame's own story
    ParseContext* textOnPath;  // the story of the item's text on a path
    bool hasLabel;
    LabelRecord label;
    AnchoredObjectSettings anchored;
    HyperlinkSpec hyperlink;
    ParseNode* hyperlinkElements[kHyperlinkElementCount];
    // putbox: one element per text of the item's action list (null for a text that is no
    // name); none when no text is a name.
    ParseNode** actionElements;
    int32 actionCount;
    // putpicture: the frame's content object (kind none when it has none) and an element for
    // each of its texts that is a name.
    ContentObjectInfo contentObject;
    ParseNode* contentElements[ContentObjectInfo::kMaxTexts];
    ZqPageItem created;  // the item a run makes from the copy
    BoxRunState run;
};

// A prototype table: a table like it in a scratch story (cells empty) and the rows that give
// cell nodes. The cells are box nodes in a and b, in the cell iterator's order.
struct TableNode : ParseNode {
    TableNode* listNext;
    int32 sequence;
    TablePrototypeCopy copy;
    RowRange rows;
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
    // How deeply the parse is nested: statements, expressions and the contexts of items inside
    // items. A nested context starts one deeper than the item that holds it.
    int32 depth;
};

// Deeper nesting is a parse error: every walk of the tree recurses through it.
constexpr int32 kMaxParseDepth = 1000;

// A token element appended to the element list; null when the arena is exhausted.
ParseNode* parseAddToken(ParseContext* context, int32 code, int32 position, int32 length);

// A literal element (code 41) holding a copy of the text; null when the arena is exhausted.
ParseNode* parseAddLiteral(ParseContext* context, const UTF16TextChar* text, int64 count, int32 position,
                           int32 length);

// A node of the kind not linked anywhere; null when the arena is exhausted.
ParseNode* parseNewNode(NodeKind kind, int32 code, int32 position, int32 length);
// Gives the node a copy of the units: inline when short, else in arena memory. False when the
// arena is exhausted.
bool parseSetText(ParseNode* node, const UTF16TextChar* text, int64 count);
// A literal node not linked anywhere; flag kNodeIsNumber when `number`.
ParseNode* parseNewLiteral(const UTF16TextChar* text, int64 count, int32 position, int32 length, bool number);

// A setpara or setchar element holding a copy of the attributes, appended and pushed on its
// list. Null when the arena is exhausted.
ParseNode* parseAddSetPara(ParseContext* context, const IK2AttributeAgent* attributes, int32 position);
ParseNode* parseAddSetChar(ParseContext* context, const IK2AttributeAgent* attributes, int32 position);
// A text-anchor element (kind 11); its name is cut to kAnchorNameUnits.
ParseNode* parseAddAnchor(ParseContext* context, const UTF16TextChar* name, int64 count,
                          uint8 destinationFlag, int32 position);
// A hyperlink element (kind 13) for the source, its spec read from the document, appended and
// pushed on the hyperlink list.
ParseNode* parseAddHyperlink(ParseContext* context, ZqDocument* document, UID source, int32 position);
// The elements of a hyperlink's texts, in HyperlinkElement order: a page destination gives only
// the name; a text-anchor or shared destination its name without a leading '#'; a URL its
// destination's name (when it is named), its main part and the subject of a mailto: URL.
void parseHyperlinkElements(ParseContext* context, const HyperlinkSpec& spec, ParseNode** elements);
// Appends a node made elsewhere to the element list.
void parseAppendElement(ParseContext* context, ParseNode* node);

// The node of that list with that sequence number, or null.
BoxNode* parseFindPicture(const ParseContext* context, int32 sequence);
BoxNode* parseFindTextFrame(const ParseContext* context, int32 sequence);
TableNode* parseFindTable(const ParseContext* context, int32 sequence);

// Selects the range that an error concerns and posts the text as a warning.
void parseReportError(ParseContext* context, int32 position, int32 length, const UTF16TextChar* text,
                      int32 textLength);

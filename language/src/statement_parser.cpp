// Statements: literal text, attribute changes, inline items, anchors and hyperlinks become
// statements in story order; code becomes statements through one handler per keyword, each of
// which must end at the end of its code block.

#include "docmodel/attribute_set.h"
#include "docmodel/text_attribute_mgr.h"
#include "foundation/alert_handler.h"
#include "foundation/u16_string.h"
#include "language/action_texts.h"
#include "language/labels.h"
#include "language/name_table.h"
#include "language/parse_arena.h"
#include "language/parse_context.h"
#include "language/parser.h"
#include "language/token_code.h"
#include "parse_error.h"
#include "parse_nodes.h"
#include "parse_walk.h"

namespace {

constexpr int64 kVariableCapacity = 32;

// Statements are chained through next, while the elements they came from stay chained through
// nextElement. That is why one node can be in both lists, and why next is cleared before the node
// goes in.
void AppendStatement(ParseNode* list, ParseNode* statement) {
    statement->next = nullptr;
    if (list->Last())
        list->Last()->next = statement;
    else
        list->First() = statement;
    list->Last() = statement;
}

// Takes the keyword's place in the story, which is where errors about the whole statement are
// shown. Gives null when there is no memory.
ParseNode* NewStatement(NodeKind kind, const ParseNode* keyword) {
    return parseNewNode(kind, 0, keyword->position, keyword->length);
}

// The identifier's symbol becomes a variable whose value grows: empty, room for 32 units.
int32 MakeVariable(Symbol* symbol) {
    if (!namegrowvalue(symbol, kVariableCapacity))
        return parseNoMemory();
    symbol->flags |= kSymbolOwnsValue;
    symbol->valueLength = 0;
    return 0;
}

// A name from a label or an anchor: a leading opening and a trailing closing delimiter are
// dropped; an empty name gives no symbol. Null also when the name cannot be entered.
Symbol* SymbolOfName(const ParseContext* context, std::u16string_view name) {
    // Each delimiter is dropped on its own, so a name with both, one or neither gives the same
    // symbol. The emptiness test is repeated because a lone opening delimiter leaves nothing for
    // back() to look at.
    if (!name.empty() && name.front() == context->openingDelimiter)
        name.remove_prefix(1);
    if (!name.empty() && name.back() == context->closingDelimiter)
        name.remove_suffix(1);
    if (name.empty())
        return nullptr;
    return nameenter(name.data(), static_cast<int64>(name.size()));
}

// The tokens that may follow repeat directly as the start of a count, as in "repeat 3 times".
// ParseRepeat rejects other words as a bad form.
bool CanStartExpression(int32 code) {
    switch (code) {
    case kTokenIdentifier:
    case kTokenLiteral:
    case kTokenCharacter:
    case kTokenWord:
    case kTokenSubfield:
    case kTokenLine:
    case kTokenItem:
    case kTokenOpenParen:
    case kTokenNot:
    case kTokenMinus:
    case kTokenPrevious:
    case kTokenNext:
    case kTokenThe:
        return true;
    default:
        return false;
    }
}

int32 ParseAsk(ParseContext* context, ParseNode* statement) {
    if (parseExpression(context, &statement->Prompt()) != 0)
        return -1;
    // The word once is looked for only here, between the prompt and the default answer.
    if (IsTokenAt(context, kTokenOnce)) {
        statement->OnceWord() = context->cursor;
        Advance(context);
    }
    if (IsTokenAt(context, kTokenWith)) {
        Advance(context);
        return parseExpression(context, &statement->DefaultAnswer());
    }
    return 0;
}

// A block left open to the prototype's end is shown at the word that opened it, which the user
// must close; anywhere else at the place where its closing word was expected.
int32 UnclosedBlock(ParseContext* context, const ParseNode* statement, ParseError error) {
    if (IsTokenAt(context, kTokenEndOfPrototype))
        return parseErrorAt(context, error, statement->position, statement->length, true);
    return parseError(context, error);
}

int32 ParseIf(ParseContext* context, ParseNode* statement) {
    // Blocks nest by recursion through parseStatementList, so the depth is limited here and in
    // ParseRepeat before going deeper.
    ParseNesting nesting(context);
    if (!nesting.Entered())
        return parseError(context, kParseNestedTooDeeply);
    if (parseExpression(context, &statement->Condition()) != 0)
        return -1;
    // Either the word then or the end of the code block closes the condition. After then, a
    // statement may follow in the same block, or the block may end, which parseStatementList
    // skips.
    if (!IsTokenAt(context, kTokenThen) && !IsTokenAt(context, kTokenEndOfBlock))
        return parseError(context, kParseThenMissing);
    Advance(context);
    // The list stops without an error at a token that cannot start a statement, such as else or
    // end. Deciding whether that token is acceptable is left to the code below.
    if (parseStatementList(context, &statement->ThenList()) != 0)
        return -1;
    if (IsTokenAt(context, kTokenElse)) {
        Advance(context);
        if (IsTokenAt(context, kTokenIf)) {
            // else if: an else-list holding one if, which takes the closing word.
            ParseNode* inner = NewStatement(kNodeIf, context->cursor);
            ParseNode* list = parseNewNode(kNodeStmtList, 0, context->cursor->position, 0);
            if (!inner || !list)
                return parseNoMemory();
            Advance(context);
            // The inner if consumes the one closing word for the whole chain, so the outer one
            // returns without looking for its own. In "if a, else if b, else, end if" the second
            // if takes both the else and the end if.
            if (ParseIf(context, inner) != 0)
                return -1;
            AppendStatement(list, inner);
            statement->ElseList() = list;
            return 0;
        }
        if (parseStatementList(context, &statement->ElseList()) != 0)
            return -1;
        // A statement list stops at a token or when the elements run out, so this catches the
        // second case before the closing words are looked for.
        if (!context->cursor || context->cursor->kind != kNodeToken)
            return UnclosedBlock(context, statement, kParseEndIfMissing);
    }
    if (IsTokenAt(context, kTokenEndIf)) {
        Advance(context);
        return 0;
    }
    // The two-word form needs a look ahead, because end also closes a repeat. With another word
    // after it, neither token is consumed and the if is reported as unclosed.
    if (IsTokenAt(context, kTokenEnd) && IsToken(context->cursor->nextElement, kTokenIf)) {
        Advance(context);
        Advance(context);
        return 0;
    }
    return UnclosedBlock(context, statement, kParseEndIfMissing);
}

// Reads the form of the loop into the flags first, then the expressions that form needs, then the
// body up to "end repeat".
int32 ParseRepeat(ParseContext* context, ParseNode* statement) {
    ParseNesting nesting(context);
    if (!nesting.Entered())
        return parseError(context, kParseNestedTooDeeply);
    const ParseNode* word = context->cursor;
    if (!word || word->kind != kNodeToken)
        return parseError(context, kParseBadRepeatForm);
    switch (word->code) {
    // A bare repeat loops forever. The cursor stays on the block end, since the check before the
    // body expects to find it there.
    case kTokenEndOfBlock:
        statement->flags |= kNodeRepeatForever;
        break;
    case kTokenForever:
        statement->flags |= kNodeRepeatForever;
        Advance(context);
        break;
    case kTokenWith:
        statement->flags |= kNodeRepeatWithCounter;
        Advance(context);
        if (!IsIdentifier(context->cursor))
            return parseError(context, kParseNameMissing);
        statement->Counter() = context->cursor;
        // The counter is made a variable before the loop's expressions and body are parsed.
        if (MakeVariable(statement->Counter()->symbol) != 0)
            return -1;
        Advance(context);
        if (!IsTokenAt(context, kTokenEqual))
            return parseError(context, kParseEqualMissing);
        Advance(context);
        break;
    case kTokenFor:
        statement->flags |= kNodeRepeatCounted;
        Advance(context);
        break;
    case kTokenUntil:
        statement->flags |= kNodeRepeatUntil;
        Advance(context);
        break;
    case kTokenWhile:
        statement->flags |= kNodeRepeatWhile;
        Advance(context);
        break;
    default:
        // A count without for, as in "repeat 3 times". The cursor is not moved, because this word
        // is already the first token of the expression.
        if (!CanStartExpression(word->code))
            return parseError(context, kParseBadRepeatForm);
        statement->flags |= kNodeRepeatCounted;
        break;
    }
    if (!(statement->flags & kNodeRepeatForever)) {
        // What this holds depends on the form: the count, the condition, or the counter's starting
        // value. "repeat with i = 10 down to 1" puts 10 here, sets kNodeRepeatDown and puts 1 in
        // CounterEnd.
        if (parseExpression(context, &statement->LoopControl()) != 0)
            return -1;
        if ((statement->flags & kNodeRepeatCounted) && IsTokenAt(context, kTokenTimes))
            Advance(context);
        if (statement->flags & kNodeRepeatWithCounter) {
            if (IsTokenAt(context, kTokenDown)) {
                statement->flags |= kNodeRepeatDown;
                Advance(context);
            }
            if (!IsTokenAt(context, kTokenTo))
                return parseError(context, kParseRepeatToMissing);
            Advance(context);
            if (parseExpression(context, &statement->CounterEnd()) != 0)
                return -1;
        }
    }
    // Unlike an if, a repeat cannot have its first statement in the same block: the block must end
    // before the body begins.
    if (!IsTokenAt(context, kTokenEndOfBlock))
        return parseError(context, kParseStatementNotEnded);
    if (parseStatementList(context, &statement->Body()) != 0)
        return -1;
    // Only the two words together close a repeat; there is no one-word form as for an if.
    if (!IsTokenAt(context, kTokenEnd) || !IsToken(context->cursor->nextElement, kTokenRepeat))
        return UnclosedBlock(context, statement, kParseEndRepeatMissing);
    Advance(context);
    Advance(context);
    return 0;
}

// The bits a style word of put sets; 0 for another token.
uint32 StyleWordBits(int32 code) {
    switch (code) {
    case kTokenStyled:
        return kNodePutStyleWord | kNodePutQuoted;
    case kTokenUnstyled:
        return kNodePutStyleWord | kNodePutUnstyled;
    case kTokenNonstyled:
        return kNodePutStyleWord | kNodePutNonstyled;
    case kTokenXpresstagged:
        return kNodePutStyleWord | kNodePutQuoted | kNodePutXpresstagged;
    case kTokenIndesigntagged:
        return kNodePutStyleWord | kNodePutQuoted | kNodePutIndesigntagged;
    default:
        return 0;
    }
}

// Reads an optional style part, the value, then marked or into. Combinations are judged at the
// end, when all options are known. Two nodes are remembered for the errors: lastOption for a
// conflict and hiddenWord for a hidden that has no marked.
int32 ParsePut(ParseContext* context, ParseNode* statement) {
    uint32& flags = statement->flags;
    const ParseNode* styleWord = nullptr;
    const ParseNode* lastOption = nullptr;
    const ParseNode* hiddenWord = nullptr;
    // The code is looked up before the kind is known, so the kind is tested too; otherwise a node
    // that is not a token could pass for a style word by its code alone.
    if (const uint32 bits = context->cursor ? StyleWordBits(context->cursor->code) : 0;
        bits && context->cursor->kind == kNodeToken) {
        flags = (flags & ~kNodePutStyleBits) | bits;
        styleWord = lastOption = context->cursor;
        Advance(context);
        // A format word may follow the style word, as in "styled xpresstagged". Two different
        // format words are accepted here too, and the conflict test below then reports the second
        // one.
        if (IsTokenAt(context, kTokenXpresstagged) || IsTokenAt(context, kTokenIndesigntagged)) {
            flags |=
                context->cursor->code == kTokenXpresstagged ? kNodePutXpresstagged : kNodePutIndesigntagged;
            lastOption = context->cursor;
            Advance(context);
        }
        // Overrides the quoting that the style word implied: "styled unquoted" keeps
        // kNodePutStyleWord but loses kNodePutQuoted.
        if (IsTokenAt(context, kTokenUnquoted)) {
            flags &= ~kNodePutQuoted;
            Advance(context);
        } else if (IsTokenAt(context, kTokenQuoted)) {
            flags |= kNodePutQuoted;
            Advance(context);
        }
    } else if (IsTokenAt(context, kTokenHidden)) {
        flags |= kNodePutHidden;
        hiddenWord = context->cursor;
        Advance(context);
    }
    if (parseExpression(context, &statement->Value()) != 0)
        return -1;
    if (IsTokenAt(context, kTokenHidden)) {
        flags |= kNodePutHidden;
        hiddenWord = context->cursor;
        Advance(context);
    }
    // The branches exclude each other, so a put is marked or goes into a variable, but not both.
    if (IsTokenAt(context, kTokenMarked)) {
        flags |= kNodePutMarked;
        lastOption = context->cursor;
        Advance(context);
        if (parseExpression(context, &statement->MarkKind()) != 0)
            return -1;
    } else if (IsTokenAt(context, kTokenInto)) {
        flags |= kNodePutInto;
        lastOption = context->cursor;
        Advance(context);
        if (!IsIdentifier(context->cursor))
            return parseError(context, kParseNameMissing);
        statement->IntoVariable() = context->cursor;
        if (MakeVariable(statement->IntoVariable()->symbol) != 0)
            return -1;
        Advance(context);
    }
    // A style word goes with neither marked nor into, and the two tagged formats exclude each
    // other. Whichever option completes such a pair has set lastOption, so it is not null here:
    // for "put styled x into y" the error is shown at into.
    const bool conflict = (styleWord && (flags & (kNodePutMarked | kNodePutInto))) ||
                          ((flags & kNodePutXpresstagged) && (flags & kNodePutIndesigntagged));
    if (conflict)
        return parseErrorAt(context, kParseConflictingOptions, lastOption->position, lastOption->length,
                            false);
    // Comes after the conflict test, so a put that breaks both rules is reported as a conflict.
    if (hiddenWord && !(flags & kNodePutMarked))
        return parseErrorAt(context, kParseHiddenWithoutMarked, hiddenWord->position, hiddenWord->length,
                            true);
    return 0;
}

int32 ParseSet(ParseContext* context, ParseNode* statement) {
    if (parseProperty(context, &statement->SetProperty()) != 0)
        return -1;
    if (!IsTokenAt(context, kTokenTo))
        return parseError(context, kParseToMissing);
    Advance(context);
    return parseExpression(context, &statement->SetValue());
}

// Entries separated by commas: identifiers, or nothing for a skipped column.
int32 ParseFields(ParseContext* context, ParseNode* statement) {
    // Tells a trailing comma from an empty statement. "fields a," ends with a skipped column,
    // while "fields" alone gives an empty list.
    bool afterComma = false;
    while (true) {
        ParseNode* entry = context->cursor;
        if (IsIdentifier(entry)) {
            Advance(context);
        } else if (IsToken(entry, kTokenComma) || (IsToken(entry, kTokenEndOfBlock) && afterComma)) {
            // A skipped column becomes an identifier of zero length. The cursor stays on the comma
            // or block end, which the test at the foot of the loop then reads: "a,,b" gives a, a
            // placeholder and b.
            entry = parseNewNode(kNodeToken, kTokenIdentifier, entry->position, 0);
            if (!entry)
                return parseNoMemory();
            // Skipped columns share the context's one placeholder symbol; execsurveyfields
            // recognises them by its flag.
            entry->symbol = context->placeholder;
        } else if (IsToken(entry, kTokenEndOfBlock) && !statement->First()) {
            return 0;
        } else {
            return parseError(context, kParseBadFieldsEntry);
        }
        entry->next = nullptr;
        if (statement->Last())
            statement->Last()->next = entry;
        else
            statement->First() = entry;
        statement->Last() = entry;
        if (!IsTokenAt(context, kTokenComma))
            return 0;
        Advance(context);
        afterComma = true;
    }
}

int32 ParseNextOrExit(ParseContext* context, ParseNode* statement) {
    // Only sets a flag; without the word repeat the statement keeps its plain meaning.
    if (IsTokenAt(context, kTokenRepeat)) {
        statement->flags |= kNodeRepeatWord;
        Advance(context);
    }
    return 0;
}

int32 ParseOpen(ParseContext* context, ParseNode* statement) {
    return parseExpression(context, &statement->FileName());
}

// Ties a keyword to its node kind and to the function that reads what follows it. The function is
// null for a keyword that stands alone; one that is given starts with the cursor just past the
// keyword.
struct Handler {
    int32 code;
    NodeKind kind;
    int32 (*parse)(ParseContext*, ParseNode*);
};

const Handler kHandlers[] = {
    {kTokenAsk, kNodeAsk, ParseAsk},          {kTokenIf, kNodeIf, ParseIf},
    {kTokenRepeat, kNodeRepeat, ParseRepeat}, {kTokenNext, kNodeNext, ParseNextOrExit},
    {kTokenExit, kNodeExit, ParseNextOrExit}, {kTokenPut, kNodePut, ParsePut},
    {kTokenSet, kNodeSet, ParseSet},          {kTokenFields, kNodeFields, ParseFields},
    {kTokenRead, kNodeRead, nullptr},         {kTokenOpen, kNodeOpen, ParseOpen},
};

const Handler* FindHandler(const ParseNode* element) {
    if (element->code == kTokenNext && IsIdentifier(element->nextElement))
        return nullptr;  // the field of the next record starts an expression
    for (const Handler& handler : kHandlers) {
        if (handler.code == element->code)
            return &handler;
    }
    return nullptr;
}

// Depends on the numeric order of the token codes: a code added inside either range will be taken
// as the start of an expression.
bool StartsExpressionStatement(int32 code) {
    return (code >= kTokenIdentifier && code <= kTokenOr) || (code >= kTokenIs && code <= kTokenIsA);
}

// A code statement at the cursor, which must end at the end of its block.
int32 ParseCodeStatement(ParseContext* context, ParseNode** statement) {
    ParseNode* keyword = context->cursor;
    // Starts again from zero for each code statement, including those nested in an if or a repeat.
    context->temporaryCount = 0;
    const Handler* handler = FindHandler(keyword);
    if (handler) {
        *statement = NewStatement(handler->kind, keyword);
        if (!*statement)
            return parseNoMemory();
        Advance(context);
        if (handler->parse && handler->parse(context, *statement) != 0)
            return -1;
    } else {
        *statement = NewStatement(kNodePutExprChars, keyword);
        if (!*statement)
            return parseNoMemory();
        // The cursor has not been advanced, since the first token belongs to the expression
        // itself.
        if (parseExpression(context, &(*statement)->Value()) != 0)
            return -1;
    }
    // For an if or a repeat the handler has already passed many blocks, so the end checked here is
    // that of the block with the closing words.
    if (!IsTokenAt(context, kTokenEndOfBlock))
        return parseError(context, kParseStatementNotEnded);
    Advance(context);
    return 0;
}

int32 ResolveLabel(ParseContext* context, ParseNode* node, const LabelRecord& label) {
    const U16String name = GetLabelName(label);
    // The symbol is null when the label holds no usable name. That is not an error: the node
    // remains a statement without a symbol.
    node->symbol = SymbolOfName(context, std::u16string_view(name.data(), name.size()));
    return 0;
}

// Declared ahead because boxes and tables contain each other: ResolveBox calls this for its
// children, and this calls ResolveBox.
int32 ResolveItem(ParseContext* context, ParseNode* node);

int32 ResolveBox(ParseContext* context, BoxNode* box) {
    if (box->hasLabel)
        ResolveLabel(context, box, box->label);
    parseHyperlinkElements(context, box->hyperlink, box->hyperlinkElements);
    if (box->kind == kNodePutPicture) {
        const ContentObjectInfo& content = box->contentObject;
        for (int32 i = 0; content.kind != ContentObjectInfo::kNone && i < content.textCount; ++i)
            box->contentElements[i] = parseTextAsName(context, content.texts[i].View());
    }
    if (box->kind == kNodePutBox) {
        std::vector<PMString> texts;
        GetActionTexts(box->item.GetRef(), &texts);
        // The array comes from the arena and is not freed by itself. With no texts the size is
        // zero, so a null result counts as a failure only when there are texts.
        auto** elements = static_cast<ParseNode**>(memalloc(texts.size() * sizeof(ParseNode*)));
        if (!texts.empty() && !elements)
            return parseNoMemory();
        bool anyName = false;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            elements[i] = parseTextAsName(context, texts[i].View());
            anyName = anyName || elements[i];
        }
        // The entries run parallel to the action texts, with null for a text that is not a name.
        // When none is a name, the box gets a null array and a count of 0.
        box->actionElements = anyName ? elements : nullptr;
        box->actionCount = anyName ? static_cast<int32>(texts.size()) : 0;
    }
    for (ParseNode* child = box->First(); child; child = child->next) {
        if (ResolveItem(context, child) != 0)
            return -1;
    }
    return 0;
}

int32 ResolveItem(ParseContext* context, ParseNode* node) {
    switch (node->kind) {
    case kNodePutBox:
    case kNodePutPicture:
    case kNodePutText:
        return ResolveBox(context, static_cast<BoxNode*>(node));
    case kNodeTable:
        // The cells are resolved like items of their own, so names are found in tables and boxes
        // at whatever depth.
        for (ParseNode* cell = node->First(); cell; cell = cell->next) {
            if (ResolveItem(context, cell) != 0)
                return -1;
        }
        return 0;
    default:
        return 0;
    }
}

// A non-code element as a statement, its names resolved.
int32 ResolveElement(ParseContext* context, ParseNode* element) {
    switch (element->kind) {
    case kNodeSetPara:
    case kNodePutChars:
    case kNodeSpecialMarker:
    case kNodeHyperlink:
        return 0;
    case kNodeSetChar: {
        LabelRecord label;
        const auto* change = static_cast<AttributeChangeNode*>(element);
        // A label makes the attribute change carry a symbol. Without one, the change is still a
        // valid statement.
        if (GetCharacterLabel(change->attributes, &label) && IsLabelPresent(label))
            return ResolveLabel(context, element, label);
        return 0;
    }
    case kNodePutBox:
    case kNodePutPicture:
    case kNodePutText:
    case kNodeTable:
        return ResolveItem(context, element);
    case kNodeTextAnchor:
        element->symbol = SymbolOfName(
            context, std::u16string_view(element->text, static_cast<std::size_t>(element->textLength)));
        return 0;
    default:
        // Tokens are dealt with before this function is called, so only an unexpected node kind
        // gets here.
        PostInternalError("parseStatementList");
        return -1;
    }
}

// A copy of the node with its own attributes, chained after it in its list for teardown.
AttributeChangeNode* CloneChange(AttributeChangeNode* change) {
    void* memory = memalloc(sizeof(AttributeChangeNode));
    if (!memory)
        return nullptr;
    auto* clone = new (memory) AttributeChangeNode(*change);
    clone->next = nullptr;
    clone->nextElement = nullptr;
    // The attributes must not be shared with the original: parseFree deletes them for each node of
    // the list, and a shared pointer would be deleted twice.
    clone->attributes = parseCopyAttributes(change->kind, change->attributes);
    // Putting the clone in the teardown list is what gets its attributes freed, since the node
    // itself lies in the arena.
    clone->listNext = change->listNext;
    change->listNext = clone;
    return clone;
}

}  // namespace

// Collects statements until a token that cannot start one, and leaves the cursor on it with status
// 0. The caller must check what that token is: ParseIf looks for else or an end, parseStory for
// the end of the prototype.
int32 parseStatementList(ParseContext* context, ParseNode** list) {
    const ParseNode* first = context->cursor;
    *list = parseNewNode(kNodeStmtList, 0, first ? first->position : 0, 0);
    if (!*list)
        return parseNoMemory();
    while (ParseNode* element = context->cursor) {
        // Content elements are used as statements themselves; for code, ParseCodeStatement
        // replaces this with a new node.
        ParseNode* statement = element;
        if (element->kind == kNodeToken) {
            // Block ends are left over after then, else and the head of a repeat, and from empty
            // code blocks.
            if (element->code == kTokenEndOfBlock) {
                Advance(context);
                continue;
            }
            // kTokenNext is named separately because FindHandler gives null for "next" followed by
            // a name, which is an expression and not the end of a list.
            if (!FindHandler(element) && !StartsExpressionStatement(element->code) &&
                element->code != kTokenNext)
                break;  // it belongs to an enclosing statement
            if (ParseCodeStatement(context, &statement) != 0)
                return -1;
        } else {
            Advance(context);
            if (ResolveElement(context, element) != 0)
                return -1;
        }
        AppendStatement(*list, statement);
    }
    return 0;
}

int32 parsecloneandinsert(ParseNode* statement, bool asFirstChild, ParseNode* change) {
    if (change->kind != kNodeSetPara && change->kind != kNodeSetChar) {
        PostInternalError("parsecloneandinsert");
        return -1;
    }
    AttributeChangeNode* clone = CloneChange(static_cast<AttributeChangeNode*>(change));
    if (!clone)
        return parseNoMemory();
    if (asFirstChild) {
        clone->next = statement->First();
        statement->First() = clone;
        // Last changes only when the list was empty, as the clone goes to the front.
        if (!statement->Last())
            statement->Last() = clone;
    } else {
        // Last of the enclosing list is not updated, so the statement must not be the final one.
        // parsestylefixstmtlist keeps to this by stopping when there is no next.
        clone->next = statement->next;
        statement->next = clone;
    }
    return 0;
}

// Carries attribute changes made inside a branch or loop over to what follows it. The two pointers
// work both ways: on entry they are changes to repeat at the head of this list, on return the last
// changes made in it.
int32 parsestylefixstmtlist(ParseNode* list, ParseNode** lastSetPara, ParseNode** lastSetChar) {
    if (!list || list->kind != kNodeStmtList) {
        PostInternalError("parsestylefixstmtlist");
        return -1;
    }
    // Leaves the pointers as they were, so a pending change passes over an empty list to whatever
    // comes next.
    if (!list->First())
        return 0;
    // The character change goes in first and the paragraph change then in front of it, so that the
    // paragraph change is applied first.
    if (*lastSetChar) {
        if (parsecloneandinsert(list, true, *lastSetChar) != 0)
            return -1;
        *lastSetChar = nullptr;
    }
    if (*lastSetPara) {
        if (parsecloneandinsert(list, true, *lastSetPara) != 0)
            return -1;
        *lastSetPara = nullptr;
    }
    for (ParseNode* statement = list->First(); statement; statement = statement->next) {
        if (statement->kind == kNodeSetPara) {
            *lastSetPara = statement;
        } else if (statement->kind == kNodeSetChar) {
            *lastSetChar = statement;
        } else if (statement->kind == kNodeIf || statement->kind == kNodeRepeat) {
            // Both lists of an if use this pair. A bold set in the then-list is cloned to the head
            // of the else-list, found again there by the loop, and so still pending after the end
            // if.
            ParseNode* para = nullptr;
            ParseNode* character = nullptr;
            ParseNode* const inner[] = {
                statement->kind == kNodeRepeat ? statement->Body() : statement->ThenList(),
                statement->kind == kNodeIf ? statement->ElseList() : nullptr};
            for (ParseNode* nested : inner) {
                if (nested && parsestylefixstmtlist(nested, &para, &character) != 0)
                    return -1;
            }
            // Nothing follows in this list to receive the changes, so they go up to the caller,
            // which places them after its own statement.
            if (!statement->next) {
                *lastSetPara = para;
                *lastSetChar = character;
                break;
            }
            // Inserted in reverse, so the paragraph change again precedes the character change.
            // The loop visits both clones next and records them as the last changes.
            if (character && parsecloneandinsert(statement, false, character) != 0)
                return -1;
            if (para && parsecloneandinsert(statement, false, para) != 0)
                return -1;
        }
    }
    return 0;
}

/*
 * Turns a range of a story into a tree of statements. parseStory walks the text runs, adding
 * literals, items and attribute changes as elements and passing the characters between the
 * delimiters to the lexer; it then has the elements parsed into statements and the attribute
 * changes carried past branches. scanLeadingCode only runs the lexer over code at the very start
 * of a story. parseInit must have succeeded before either, and parseFree ends the use of the
 * context, which holds all that was built.
 */
#include "language/story_reader.h"

#include <algorithm>

#include "docmodel/page_item.h"
#include "docmodel/story.h"
#include "docmodel/text_runs.h"
#include "foundation/alert_handler.h"
#include "language/builtins.h"
#include "language/lexer.h"
#include "language/name_table.h"
#include "language/parse_arena.h"
#include "language/parse_context.h"
#include "language/parser.h"
#include "language/token_code.h"
#include "parse_error.h"
#include "parse_items.h"

namespace {

constexpr UTF16TextChar kOpeningDelimiter = 0x00AB;
constexpr UTF16TextChar kClosingDelimiter = 0x00BB;
constexpr UTF16TextChar kReturn = 0x000D;
constexpr int32 kChunkUnits = 1024;
constexpr int16 kImportMessagesList = 21000;
constexpr int32 kNoMemoryForPrototype = 3;
constexpr char kPlaceholderName[] = "<>";

// Brings the story forward with the range of an error selected.
class StorySelection final : public IParseErrorSelection {
public:
    explicit StorySelection(ZqStory* story) : fStory(story) {}
    void SelectErrorRange(int32 position, int32 length) override {
        fStory->SetRange(position, position + length, true);
        fStory->ShowSelection();
    }

private:
    ZqStory* fStory;
};

// Installs the selection for the time of one call and puts the previous one back.
class SelectionScope {
public:
    SelectionScope(ParseContext* context, ZqStory* story)
        : fContext(context), fSelection(story), fPrevious(context->errorSelection) {
        // The previous selection was already read in the initializer list, so scopes can nest and
        // unwind in turn.
        context->errorSelection = &fSelection;
    }
    // A copy would put the previous selection back a second time.
    SelectionScope(const SelectionScope&) = delete;
    SelectionScope& operator=(const SelectionScope&) = delete;
    ~SelectionScope() { fContext->errorSelection = fPrevious; }

private:
    ParseContext* fContext;
    StorySelection fSelection;
    IParseErrorSelection* fPrevious;
};

// Out of memory is told apart from reported errors so that it is posted once, at the top.
constexpr int32 kOutOfMemory = -2;

// Walks the runs of one story range, turning content into elements and feeding code to the
// lexer.
class StoryReader {
public:
    StoryReader(ParseContext* context, ZqStory* story) : fContext(context), fStory(story) {}

    int32 Read(int32 start, int32 end);

private:
    int32 ReadText(ZqTextRun& run);
    int32 ReadUnit(ZqTextRun& run, UTF16TextChar unit, int32 position, bool delimitersAreText);
    int32 ReadInlineItem(ZqTextRun& run);
    int32 ReadAnchors(const ZqTextRun& run);
    // The pending attribute changes at the start of the pending literal.
    int32 FlushAttributes(ZqTextRun& run, int32 position);
    // The attribute changes, then the literal up to `end` as a putchars element.
    int32 FlushLiteral(ZqTextRun& run, int32 end);

    ParseContext* fContext;
    ZqStory* fStory;
    // Stays set from one run to the next, as a code block may continue over a change of character
    // attributes.
    bool fInCode = false;
    // Both start as true, so the first content of a range is preceded by its paragraph and
    // character attributes.
    bool fParagraphPending = true;
    bool fCharacterPending = true;
    // Story position of the first unit not yet turned into an element; it has meaning only outside
    // code.
    int32 fLiteralStart = 0;
    // The chunk being read and the story position of its first unit.
    UTF16TextChar fChunk[kChunkUnits];
    int32 fChunkStart = 0;
};

// Returns 0, kOutOfMemory for the caller to post, or the status of an error already reported.
int32 StoryReader::Read(int32 start, int32 end) {
    fLiteralStart = start;
    ZqTextRunIterator runs(fStory, start, end);
    for (ZqTextRun* run = runs.First(); run; run = runs.Next()) {
        const TextRunKind kind = run->GetKind();
        // A code block may hold plain text only, so the whole run of any other kind is shown as
        // the error.
        if (fInCode && kind != kRunText)
            return parseErrorAt(fContext, kParseCodeHoldsObject, run->GetStart(),
                                run->GetEnd() - run->GetStart(), false);
        int32 status = 0;
        switch (kind) {
        case kRunText:
        case kRunChar0018:
        case kRunChar0019:
            status = ReadText(*run);
            break;
        case kRunInlineObject:
        case kRunTable:
            status = ReadInlineItem(*run);
            break;
        case kRunTextAnchor:
            status = ReadAnchors(*run);
            break;
        case kRunRangeStart: {
            ParseNode* marker =
                parseNewNode(kNodeSpecialMarker, 0, run->GetStart(), run->GetEnd() - run->GetStart());
            if (!marker)
                return kOutOfMemory;
            marker->markerCode = 6;
            parseAppendElement(fContext, marker);
            break;
        }
        case kRunRangeEnd:
            if (!parseAddHyperlink(fContext, fStory->ZqBaseStory::GetDocument(), run->GetMarkerObjectUID(),
                                   run->GetStart()))
                return kOutOfMemory;
            break;
        default:
            // Runs of other kinds add nothing and are stepped over.
            fLiteralStart = run->GetEnd();
            break;
        }
        if (status != 0)
            return status;
    }
    if (fInCode)
        return parseErrorAt(fContext, kParseStoryEndsInCode, end, 0, false);
    // A token of zero length closes the element list. parseStory checks that parsing stops exactly
    // on it.
    return parseAddToken(fContext, kTokenEndOfPrototype, end, 0) ? 0 : kOutOfMemory;
}

int32 StoryReader::ReadText(ZqTextRun& run) {
    // Attributes can differ from one run to the next, so each text run writes its character
    // attributes again.
    fCharacterPending = true;
    // Inside code the start is left alone; ReadUnit sets it when the block closes.
    if (!fInCode)
        fLiteralStart = run.GetStart();
    // Within a cross reference the delimiters are ordinary characters and do not open or close
    // code.
    const bool delimitersAreText = (run.GetFlags() & kRunInCrossReference) != 0;
    const int32 length = run.GetEnd() - run.GetStart();
    for (int32 offset = 0; offset < length;) {
        const int32 count = run.GetTextFrom(fChunk, kChunkUnits, offset);
        if (count <= 0)
            break;
        fChunkStart = run.GetStart() + offset;
        for (int32 i = 0; i < count; ++i) {
            if (const int32 status = ReadUnit(run, fChunk[i], fChunkStart + i, delimitersAreText);
                status != 0)
                return status;
        }
        offset += count;
        // Literal text is flushed at the end of every chunk, so it never spans two.
        if (!fInCode && fLiteralStart < fChunkStart + count) {
            if (const int32 status = FlushLiteral(run, fChunkStart + count); status != 0)
                return status;
        }
    }
    return 0;
}

int32 StoryReader::ReadUnit(ZqTextRun& run, UTF16TextChar unit, int32 position, bool delimitersAreText) {
    if (fInCode) {
        // Both the closing delimiter and a return end the block; other units go to the lexer with
        // their story position.
        if (unit != kReturn && unit != fContext->closingDelimiter)
            return lexchar(unit, position, fContext);
        // The return ending a block is not output as text, but a new paragraph begins after it all
        // the same.
        if (unit == kReturn)
            fParagraphPending = true;
        if (lexendblock(position, fContext) != 0)
            return -1;
        if (!parseAddToken(fContext, kTokenEndOfBlock, position, 1))
            return kOutOfMemory;
        fInCode = false;
        fLiteralStart = position + 1;
        return 0;
    }
    if (unit == kReturn) {
        // The return belongs to the literal, hence position + 1. The paragraph is marked pending
        // only afterwards, or the flush would clear the mark and the next paragraph would go
        // without its attributes.
        if (const int32 status = FlushLiteral(run, position + 1); status != 0)
            return status;
        fLiteralStart = position + 1;
        fParagraphPending = true;
        return 0;
    }
    // Tested after the return, so paragraphs are still split inside a cross reference.
    if (delimitersAreText)
        return 0;
    if (unit == fContext->openingDelimiter) {
        // Done even when no text precedes the code, so that what the code puts out has attributes
        // to take on.
        if (const int32 status = FlushAttributes(run, fLiteralStart); status != 0)
            return status;
        // Avoids an empty literal when code opens a run or directly follows another block.
        if (fLiteralStart < position) {
            if (const int32 status = FlushLiteral(run, position); status != 0)
                return status;
        }
        // Clears the lexer's state before the first unit of the new block.
        lexreset();
        fInCode = true;
        fLiteralStart = position + 1;
        return 0;
    }
    if (unit == fContext->closingDelimiter)
        return parseErrorAt(fContext, kParseClosingOutsideCode, position, 1, false);
    return 0;
}

int32 StoryReader::FlushAttributes(ZqTextRun& run, int32 position) {
    if (fParagraphPending && !parseAddSetPara(fContext, run.Paragraph().GetAgent(), position))
        return kOutOfMemory;
    // A paragraph change brings a character change with it even when the character attributes are
    // not pending.
    if ((fParagraphPending || fCharacterPending) &&
        !parseAddSetChar(fContext, run.Character().GetAgent(), position))
        return kOutOfMemory;
    fParagraphPending = fCharacterPending = false;
    return 0;
}

int32 StoryReader::FlushLiteral(ZqTextRun& run, int32 end) {
    if (const int32 status = FlushAttributes(run, fLiteralStart); status != 0)
        return status;
    // The text is copied from the chunk by offset: with a chunk starting at 1024, a literal from
    // 1030 to 1040 takes 10 units from index 6.
    const int32 count = end - fLiteralStart;
    ParseNode* literal = parseNewNode(kNodePutChars, 0, fLiteralStart, count);
    // The literal lies in the current chunk: it was flushed at the end of the previous one.
    if (!literal || !parseSetText(literal, fChunk + (fLiteralStart - fChunkStart), count))
        return kOutOfMemory;
    parseAppendElement(fContext, literal);
    fLiteralStart = end;
    return 0;
}

int32 StoryReader::ReadInlineItem(ZqTextRun& run) {
    const int32 position = run.GetStart();
    const int32 length = run.GetEnd() - position;
    if (fParagraphPending && !parseAddSetPara(fContext, run.Paragraph().GetAgent(), position))
        return kOutOfMemory;
    // Added whether pending or not, since an item has its own run. The next text run marks its
    // attributes as pending again.
    if (!parseAddSetChar(fContext, run.Character().GetAgent(), position))
        return kOutOfMemory;
    fParagraphPending = false;
    fLiteralStart = run.GetEnd();
    const ZqInlineItem holder(*fStory, position);
    ParseNode* node = nullptr;
    int32 status = 0;
    if (holder.IsTableAnchor())
        status = parseTableItem(fContext, holder, position, length, &node);
    else if (holder.HasAnchoredItem())
        status = parseInlineItem(fContext, ZqPageItem::FromInlineItem(holder), position, length, &node);
    else
        return parseErrorAt(fContext, kParseBadInlineItem, position, length, false);
    // The status is tested first: only a null node with status 0 means that memory ran out.
    if (status != 0)
        return status;
    if (!node)
        return kOutOfMemory;
    parseAppendElement(fContext, node);
    return 0;
}

int32 StoryReader::ReadAnchors(const ZqTextRun& run) {
    // One run may cover several anchors, one to a position; positions without one are skipped.
    for (int32 position = run.GetStart(); position < run.GetEnd(); ++position) {
        TextAnchorSpec anchor;
        if (!fStory->GetTextAnchorAt(position, &anchor))
            continue;
        if (!parseAddAnchor(fContext, anchor.name.GetUTF16Buffer(), anchor.name.NumUTF16TextChars(),
                            anchor.flag, position))
            return kOutOfMemory;
    }
    fLiteralStart = run.GetEnd();
    return 0;
}

// The placeholder is set only once parseInit has succeeded in full, so it also marks a context
// that can be used.
bool HasArena(const ParseContext* context) { return context->placeholder != nullptr; }

}  // namespace

int32 parseInit(ParseContext* context) {
    *context = ParseContext{};
    // Each step runs only if the ones before it succeeded, and made carries the outcome to the
    // single failure branch below.
    bool made = meminit() == 0;
    if (made) {
        nameinit();
        made = lexkeywords() == 0;
    }
    Symbol* placeholder = made ? nameadd(kPlaceholderName) : nullptr;
    made = placeholder != nullptr;
    // The words the parser itself gives a meaning, as built-in identifiers.
    for (int32 kind = 1; made && kind < kSymbolKindCount; ++kind) {
        const Builtin& word = builtin(static_cast<SymbolKind>(kind));
        if (!word.Has(kBuiltinParserWord))
            continue;
        Symbol* symbol = nameadd(word.name);
        made = symbol != nullptr;
        if (made)
            symbol->kind = word.kind;
    }
    // Undoes whatever was set up. The context keeps its default values, so HasArena is false and a
    // later parseFree does nothing.
    if (!made) {
        lexfree();
        namefree();
        memfreeall();
        PostWarningString(kImportMessagesList, kNoMemoryForPrototype);
        return -1;
    }
    placeholder->flags = kSymbolIsPlaceholder;
    context->placeholder = placeholder;
    context->openingDelimiter = kOpeningDelimiter;
    context->closingDelimiter = kClosingDelimiter;
    context->ownsArena = 1;
    return 0;
}

int32 parseStory(ParseContext* context, ZqStory* story, int32 start, int32 end) {
    if (!HasArena(context) || !story) {
        PostInternalError("parseStory");
        return -1;
    }
    SelectionScope selection(context, story);
    // Keeps the story alive while it is read; the release at the end is reached on success and
    // failure alike.
    ZqRetain(story);
    context->story = story;
    int32 status = StoryReader(context, story).Read(start, end);
    ParseNode* root = nullptr;
    if (status == 0)
        status = parseStatementList(context, &root);
    // parseStatementList also stops with status 0 at a stray word, such as an end if without its
    // if. Only the end token shows that everything was parsed.
    if (status == 0 && !(context->cursor && context->cursor->code == kTokenEndOfPrototype &&
                         context->cursor->kind == kNodeToken))
        status = parseError(context, kParseStatementsEndEarly);
    ParseNode* lastSetPara = nullptr;
    ParseNode* lastSetChar = nullptr;
    if (status == 0)
        status = parsestylefixstmtlist(root, &lastSetPara, &lastSetChar);
    // Reported errors pass through unchanged; only the private out-of-memory code is posted here
    // and replaced.
    if (status == kOutOfMemory)
        status = parseNoMemory();
    context->root = status == 0 ? root : nullptr;
    // Cleared before the release, so that parseFree does not release the story again.
    context->story = nullptr;
    ZqRelease(story);
    return status;
}

// Looks at the code blocks a story begins with. It stops at the first unit outside code that is
// not an opening delimiter, or after a block whose end adds elements, and *position is then just
// past the last block that added none at its end.
int32 scanLeadingCode(ParseContext* context, ZqStory* story, int32* position) {
    *position = 0;
    if (!HasArena(context) || !story) {
        PostInternalError("scanLeadingCode");
        return -1;
    }
    SelectionScope selection(context, story);
    const int32 length = story->GetLength();
    UTF16TextChar chunk[kChunkUnits];
    bool inCode = false;
    for (int32 start = 0; start < length;) {
        const int32 count = story->GetText(start, std::min(length, start + kChunkUnits), chunk, kChunkUnits);
        if (count <= 0)
            break;
        for (int32 i = 0; i < count; ++i) {
            const UTF16TextChar unit = chunk[i];
            const int32 at = start + i;
            if (!inCode) {
                // Even as the very first unit a closing delimiter is an error, as it is in
                // StoryReader.
                if (unit == context->closingDelimiter)
                    return parseErrorAt(context, kParseClosingOutsideCode, at, 1, false);
                if (unit != context->openingDelimiter)
                    return 0;
                lexreset();
                inCode = true;
                continue;
            }
            // As in ReadUnit, a return ends a block just as the closing delimiter does.
            if (unit != kReturn && unit != context->closingDelimiter) {
                if (lexchar(unit, at, context) != 0)
                    return -1;
                continue;
            }
            // Compared after lexendblock to see whether finishing the block appended an element.
            // If not, the scan goes on past it: a block ending at 7 moves *position to 8.
            const ParseNode* tail = context->tail;
            if (lexendblock(at, context) != 0)
                return -1;
            if (context->tail != tail)
                return 0;
            *position = at + 1;
            inCode = false;
        }
        start += count;
    }
    return 0;
}

void parseFree(ParseContext* context) {
    if (!HasArena(context))
        return;
    // Only the attributes are deleted here. The nodes lie in the arena, which must still exist
    // while these lists are walked, so this comes before memfreeall. Clones are in the lists as
    // well.
    for (auto* node = static_cast<AttributeChangeNode*>(context->setParaList); node; node = node->listNext)
        delete node->attributes;
    for (auto* node = static_cast<AttributeChangeNode*>(context->setCharList); node; node = node->listNext)
        delete node->attributes;
    parseFreeItems(context);
    for (auto* node = static_cast<HyperlinkNode*>(context->hyperlinkList); node;) {
        // Read before the destructor runs, since the node must not be used after it.
        HyperlinkNode* next = node->listNext;
        node->~HyperlinkNode();
        node = next;
    }
    if (context->story)
        ZqRelease(context->story);
    // A context that does not own the arena leaves the lexer, the names and the memory to the one
    // that does.
    if (context->ownsArena) {
        lexfree();
        namefree();
        memfreeall();
    }
    *context = ParseContext{};
}

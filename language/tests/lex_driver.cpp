/*
 * Runs the lexer over a story held in memory and turns what it appends into plain values that
 * tests can compare. The constructor prepares the arena, the name table and the keywords, and the
 * destructor frees them in the reverse order. Feeding appends to one list that starts at the
 * context's cursor, so a later feed adds to the elements of an earlier one.
 */
#include "lex_driver.h"

#include "host/testing/resources.h"
#include "language/lexer.h"
#include "language/name_table.h"
#include "language/parse_arena.h"
#include "language/token_code.h"

void InstallLexicalMessages() {
    host::testing::InstallStringList(21012, {"1", "2", "3", "4", "5", "6", "7", "8", " (9)", " (10)"});
}

LexDriver::LexDriver() {
    InstallLexicalMessages();
    meminit();
    nameinit();
    lexkeywords();
    context.openingDelimiter = 0x00AB;
    context.closingDelimiter = 0x00BB;
    context.ownsArena = 1;
    context.errorSelection = this;
}

LexDriver::~LexDriver() {
    lexfree();
    namefree();
    memfreeall();
}

int32 LexDriver::Feed(const std::u16string& story) {
    bool inCode = false;
    for (std::size_t i = 0; i < story.size(); ++i) {
        const auto position = static_cast<int32>(i);
        const UTF16TextChar unit = story[i];
        if (!inCode) {
            if (unit == context.openingDelimiter) {
                lexreset();
                inCode = true;
            }
            // Content is skipped but still counted, so token positions are story positions.
            continue;
        }
        if (unit == context.closingDelimiter || unit == u'\r') {
            // A name or operator may still be pending here, so the lexer finishes it before the
            // end token goes in: «a&» gives the operator at 2, then the end at 3.
            if (lexendblock(position, &context) != 0)
                return -1;
            if (!parseAddToken(&context, kTokenEndOfBlock, position, 1))
                return -1;
            inCode = false;
            continue;
        }
        if (lexchar(unit, position, &context) != 0)
            return -1;
    }
    return 0;
}

std::vector<LexedElement> LexDriver::Elements() const {
    std::vector<LexedElement> elements;
    for (const ParseNode* node = context.cursor; node; node = node->nextElement) {
        LexedElement element{
            node->code, node->position, node->length, {}, (node->flags & kNodeIsNumber) != 0};
        if (node->code == kTokenLiteral)
            element.text.assign(node->text, static_cast<std::size_t>(node->textLength));
        else if (node->symbol)
            element.text.assign(node->symbol->Name(), static_cast<std::size_t>(node->symbol->nameLength));
        elements.push_back(element);
    }
    return elements;
}

void LexDriver::SelectErrorRange(int32 position, int32 length) { errors.push_back({position, length}); }

std::vector<LexedElement> Lex(const std::u16string& story) {
    // Elements copies its texts, so the result outlives the driver.
    LexDriver driver;
    driver.Feed(story);
    return driver.Elements();
}

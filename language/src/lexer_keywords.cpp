/*
 * Enters the language's reserved words in the name table, each marked as a keyword with its token
 * code. The lexer has no keyword list of its own: EmitName checks the mark on the symbol it gets
 * for a finished name.
 */
#include "language/lexer.h"
#include "language/name_table.h"
#include "language/token_code.h"

namespace {

struct Keyword {
    const char* name;
    TokenCode code;
};

// Several spellings may share one code, as fi and endif do, or fields, recordfields and columns;
// the parser cannot tell them apart afterwards.
const Keyword kKeywords[] = {
    {"ask", kTokenAsk},
    {"once", kTokenOnce},
    {"with", kTokenWith},
    {"if", kTokenIf},
    {"then", kTokenThen},
    {"else", kTokenElse},
    {"endif", kTokenEndIf},
    {"fi", kTokenEndIf},
    {"end", kTokenEnd},
    {"repeat", kTokenRepeat},
    {"forever", kTokenForever},
    {"for", kTokenFor},
    {"times", kTokenTimes},
    {"until", kTokenUntil},
    {"while", kTokenWhile},
    {"down", kTokenDown},
    {"next", kTokenNext},
    {"exit", kTokenExit},
    {"put", kTokenPut},
    {"styled", kTokenStyled},
    {"unstyled", kTokenUnstyled},
    {"nonstyled", kTokenNonstyled},
    {"quoted", kTokenQuoted},
    {"unquoted", kTokenUnquoted},
    {"xpresstagged", kTokenXpresstagged},
    {"indesigntagged", kTokenIndesigntagged},
    {"marked", kTokenMarked},
    {"hidden", kTokenHidden},
    {"into", kTokenInto},
    {"set", kTokenSet},
    {"to", kTokenTo},
    {"this", kTokenThis},
    {"fields", kTokenFields},
    {"recordfields", kTokenFields},
    {"columns", kTokenFields},
    {"read", kTokenRead},
    {"open", kTokenOpen},
    {"character", kTokenCharacter},
    {"char", kTokenCharacter},
    {"word", kTokenWord},
    {"subfield", kTokenSubfield},
    {"sfld", kTokenSubfield},
    {"line", kTokenLine},
    {"item", kTokenItem},
    {"not", kTokenNot},
    {"div", kTokenDiv},
    {"mod", kTokenMod},
    {"contains", kTokenContains},
    {"and", kTokenAnd},
    {"or", kTokenOr},
    {"is", kTokenIs},
    {"in", kTokenIn},
    {"previous", kTokenPrevious},
    {"prev", kTokenPrevious},
    {"of", kTokenOf},
    {"the", kTokenThe},
};

}  // namespace

// Must run before any code is lexed, or a word such as repeat would come out as an identifier. It
// stops at the first word the table refuses, and the words entered before it stay.
int32 lexkeywords() {
    for (const Keyword& keyword : kKeywords) {
        Symbol* symbol = nameadd(keyword.name);
        if (!symbol)
            return -1;
        // The assignment replaces whatever flags the symbol had.
        symbol->flags = kSymbolIsKeyword;
        symbol->tokenCode = keyword.code;
    }
    return 0;
}

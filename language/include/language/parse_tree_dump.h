#pragma once
// A diagnostic for prototype authors: the statement tree of a parse written as indented plain
// text and put on the clipboard. Names of styles and fonts are in the host's 8-bit platform
// encoding; everything else is ASCII, other characters escaped.

#include <string>

#include "host/ids.h"

class IDataBase;
struct ParseNode;

// The name an expression's operator token code is written by ("+", "is in", "funcall"), or
// nullptr for a code that is not an operator.
const char* parseTreeOperatorName(int32 code);

// The header line "Ovrel parse tree dump", the tree from `root` (a statement list) and a final
// line feed. Terse leaves out the styles' own attribute lists. The database names the styles,
// swatches and fonts of attribute changes. Pieces that do not fit when the text cannot grow
// are dropped; the text is empty when no buffer can be had at all.
std::string dumpParseTreeText(IDataBase* db, const ParseNode* root, bool terse);

// Writes the dump and puts it on the clipboard as its one item of plain text. Nothing is done
// when no buffer can be had; when the clipboard cannot be reached or cleared the text is
// dropped and the clipboard left as it was.
void dumpParseTree(IDataBase* db, const ParseNode* root, bool terse);

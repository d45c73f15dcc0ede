#pragma once
// The expression and statement parsers. They link the flat element list that the story reader
// built into a tree of statement lists and operator nodes, at the context's element cursor.
// Every error is reported where it is found; the parsers then answer -1 up through every level.

#include <string_view>

#include "host/ids.h"

struct ParseContext;
struct ParseNode;

// An expression at the cursor: 0, or -1 after a reported error.
int32 parseExpression(ParseContext* context, ParseNode** node);
// The target of set: [the] name [of name expression | of this name].
int32 parseProperty(ParseContext* context, ParseNode** node);
// A text from a frame or a hyperlink as an identifier element (not linked anywhere), delimiters
// and white space around it dropped; null when the text is no name, is a keyword or names a
// built-in identifier without a value of its own. The caller then uses the text as it stands.
ParseNode* parseTextAsName(ParseContext* context, std::u16string_view text);
// Gives an operator node a temporary variable: 0, or -1 (reported) when memory ran out.
int32 parseTempVar(ParseContext* context, ParseNode* node);

// The statements at the cursor up to the first token that belongs to an enclosing statement.
int32 parseStatementList(ParseContext* context, ParseNode** list);
// Makes the paragraph and character formatting right however the branches of if and the
// bodies of repeat run: the list starts with clones of the attribute changes handed in, and
// clones of the last changes of a nested list follow the statement that holds it. The last
// changes of the list come back through the pointers.
int32 parsestylefixstmtlist(ParseNode* list, ParseNode** lastSetPara, ParseNode** lastSetChar);
// Clones a setpara or setchar node and links it as the first statement of `statement` (a
// stmtlist) when asFirstChild, else right after `statement`.
int32 parsecloneandinsert(ParseNode* statement, bool asFirstChild, ParseNode* change);

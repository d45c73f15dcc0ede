#pragma once
// The story reader's inline items: frames, pictures, groups and tables met in a prototype, each
// a node with its prototype copy and the nested contexts of its own text.

#include "host/ids.h"

struct ParseContext;
struct ParseNode;
class ZqPageItem;
class ZqInlineItem;
class ZqStory;

// A node for an inline item (or a table cell) at the position, pushed on its list and
// numbered; its nested stories parsed. 0, or -1 after a reported error.
int32 parseInlineItem(ParseContext* context, const ZqPageItem& item, int32 position, int32 length,
                      ParseNode** node);
// A table node for the table the holder carries, one cell node per cell of its prototype rows.
int32 parseTableItem(ParseContext* context, const ZqInlineItem& holder, int32 position, int32 length,
                     ParseNode** node);
// Frees what the box, table and hyperlink nodes of the context hold, nested contexts included.
void parseFreeItems(ParseContext* context);

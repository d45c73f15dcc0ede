// Inline items of a prototype: each frame, picture, group, table and table cell becomes a box
// or table node that keeps a prototype copy of the item (its text removed) for the runs to
// duplicate, what the item carries (label, anchored settings, hyperlink) and the nested parse
// contexts of its own text.

#include "parse_items.h"

#include <memory>

#include "docmodel/page_item.h"
#include "docmodel/page_item_iterators.h"
#include "docmodel/story.h"
#include "language/labels.h"
#include "language/parse_context.h"
#include "language/story_reader.h"
#include "language/xpage_item.h"
#include "language/xstory.h"
#include "parse_error.h"
#include "parse_nodes.h"

namespace {

ParseNode*& ListOf(ParseContext* context, NodeKind kind) {
    switch (kind) {
    case kNodePutPicture:
        return context->pictureList;
    case kNodePutText:
        return context->textFrameList;
    default:
        return context->boxList;
    }
}

// A box node pushed on its list with the next sequence number, reading what the item carries.
BoxNode* NewBox(ParseContext* context, NodeKind kind, const ZqPageItem& item, int32 position, int32 length) {
    auto* box = parseNewNodeOf<BoxNode>(kind, 0, position, length);
    if (!box)
        return nullptr;
    ParseNode*& list = ListOf(context, kind);
    box->listNext = static_cast<BoxNode*>(list);
    box->sequence = list ? box->listNext->sequence + 1 : 1;
    list = box;
    const XPageItem source(item);
    box->hasLabel = source.GetLabel(&box->label) && IsLabelPresent(box->label);
    AnchoredObjectSettings::LoadFromPageItem(&box->anchored, item);
    item.GetHyperlink(box->hyperlink);
    if (kind == kNodePutPicture)
        source.GetContentObject(&box->contentObject);
    return box;
}

// The whole story of a text frame or text cell as a nested prototype; no context for any
// other item. The nested context shares the arena and the names of its parent.
int32 ParseFrameStory(ParseContext* context, const ZqPageItem& item, int32 position, int32 length,
                      ParseContext** nested) {
    *nested = nullptr;
    if (item.GetKind() != kTextFrameKind)
        return 0;
    ZqCounted<XStory> story = ZqCounted<XStory>::Adopt(XPageItem(item).GetStory());
    if (!story)
        return 0;
    ParseNesting nesting(context);
    if (!nesting.Entered())
        return parseErrorAt(context, kParseNestedTooDeeply, position, length, true);
    auto child = std::make_unique<ParseContext>();
    child->placeholder = context->placeholder;
    child->openingDelimiter = context->openingDelimiter;
    child->closingDelimiter = context->closingDelimiter;
    child->depth = context->depth;
    if (parseStory(child.get(), story.get(), 0, story->GetLength()) != 0) {
        parseFree(child.get());
        return -1;
    }
    *nested = child.release();
    return 0;
}

// The text on a path of the item, when it has one.
int32 ParsePathStory(ParseContext* context, const ZqPageItem& item, BoxNode* box) {
    const ZqPageItem path = ZqPageItem::FromAssociatedItem(item);
    if (path.GetUID() == kInvalidUID)
        return 0;
    return ParseFrameStory(context, path, box->position, box->length, &box->textOnPath);
}

void AppendChild(ParseNode* parent, ParseNode* child) {
    if (parent->Last())
        parent->Last()->next = child;
    else
        parent->First() = child;
    parent->Last() = child;
}

int32 ParseGroup(ParseContext* context, const ZqPageItem& item, BoxNode* box) {
    ParseNesting nesting(context);
    if (!nesting.Entered())
        return parseErrorAt(context, kParseNestedTooDeeply, box->position, box->length, true);
    const int32 count = item.GetChildCount();
    for (int32 index = 0; index < count; ++index) {
        ParseNode* child = nullptr;
        if (parseInlineItem(context, ZqPageItem::FromChild(item, index), box->position, box->length,
                            &child) != 0)
            return -1;
        AppendChild(box, child);
    }
    return 0;
}

void FreeNested(ParseContext*& nested) {
    if (!nested)
        return;
    parseFree(nested);
    delete nested;
    nested = nullptr;
}

void FreeBoxes(ParseNode* list) {
    for (auto* box = static_cast<BoxNode*>(list); box;) {
        BoxNode* next = box->listNext;
        FreeNested(box->content);
        FreeNested(box->textOnPath);
        box->item.DeletePrototypeCopy();
        box->~BoxNode();
        box = next;
    }
}

}  // namespace

int32 parseInlineItem(ParseContext* context, const ZqPageItem& item, int32 position, int32 length,
                      ParseNode** node) {
    const PageItemKind kind = item.GetKind();
    const bool hasPath = ZqPageItem::FromAssociatedItem(item).GetUID() != kInvalidUID;
    if (kind == kOtherKind && !hasPath)
        return parseErrorAt(context, kParseBadInlineItem, position, length, false);
    const NodeKind nodeKind = kind == kTextFrameKind      ? kNodePutText
                              : kind == kGraphicFrameKind ? kNodePutPicture
                                                          : kNodePutBox;
    BoxNode* box = NewBox(context, nodeKind, item, position, length);
    if (!box)
        return parseNoMemory();
    *node = box;
    if (kind == kTextFrameKind && ParseFrameStory(context, item, position, length, &box->content) != 0)
        return -1;
    if ((kind == kGroupKind || kind == kOtherKind) && ParseGroup(context, item, box) != 0)
        return -1;
    if (ParsePathStory(context, item, box) != 0)
        return -1;
    // The copy holds copies of every item inside the item: it is made once the nested
    // prototypes have been read, so that a parse that fails inside makes none of them.
    box->item = XPageItem(item).MakePrototypeCopy();
    return 0;
}

int32 parseTableItem(ParseContext* context, const ZqInlineItem& holder, int32 position, int32 length,
                     ParseNode** node) {
    auto* table = parseNewNodeOf<TableNode>(kNodeTable, 0, position, length);
    if (!table)
        return parseNoMemory();
    table->listNext = static_cast<TableNode*>(context->tableList);
    table->sequence = table->listNext ? table->listNext->sequence + 1 : 1;
    context->tableList = table;
    *node = table;
    const ZqTableModel model = ZqTableModel::FromInlineItem(holder);
    if (!XTableModel::MakePrototypeCopy(&table->copy, model))
        return parseErrorAt(context, kParseBadInlineItem, position, length, false);
    const int64 rows = XPageItem::GetPrototypeRowRange(model);
    table->rows = RowRange{static_cast<int32>(rows & 0xFFFFFFFF), static_cast<int32>(rows >> 32)};
    const ZqPageItem tableItem(model.GetDocument(), model.GetUID());
    std::unique_ptr<IZqPageItemIterator> cells(tableItem.CreateRowRangeIterator(table->rows));
    for (ZqPageItem* cell = cells ? cells->First() : nullptr; cell; cell = cells->Next()) {
        const PageItemKind kind = cell->GetKind();
        ParseNode* cellNode = nullptr;
        if (kind == kTextFrameKind || kind == kGraphicFrameKind) {
            if (parseInlineItem(context, *cell, position, length, &cellNode) != 0)
                return -1;
        } else {
            BoxNode* box = NewBox(context, kNodePutBox, *cell, position, length);
            if (!box)
                return parseNoMemory();
            box->item = XPageItem(*cell).MakePrototypeCopy();
            cellNode = box;
        }
        AppendChild(table, cellNode);
    }
    return 0;
}

void parseFreeItems(ParseContext* context) {
    FreeBoxes(context->boxList);
    FreeBoxes(context->pictureList);
    FreeBoxes(context->textFrameList);
    for (auto* table = static_cast<TableNode*>(context->tableList); table;) {
        TableNode* next = table->listNext;
        XTableModel::DeletePrototypeCopy(&table->copy);
        table->~TableNode();
        table = next;
    }
}

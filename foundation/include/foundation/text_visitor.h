#pragma once
// Walks the text of page items and table cells: text frames give their text range, frames and
// groups their children, tables their cells. A visit that answers false ends the walk.

#include "foundation/zq_object.h"
#include "host/tables.h"
#include "host/text_model.h"

class ZqTextVisitor : public ZqObject {
public:
    // True continues the walk.
    virtual bool VisitTextRange(ITextModel* model, int32 start, int32 end) = 0;
    // A text frame's text (its final character excluded), or each child of a frame or group in
    // order, then the text on the item's path; the last visit's answer, true when nothing was
    // visited.
    virtual bool VisitPageItem(const UIDRef& item);
    // Each cell of the area once, in row order.
    virtual bool VisitTableCells(const UIDRef& table, const GridArea& cells);
    // The cell's text, its closing paragraph end excluded.
    virtual bool VisitTableCell(const UIDRef& table, const GridAddress& cell);

private:
    // The text of a text frame (598), its final character excluded.
    bool VisitTextFrame(const IPMUnknown* frame);
};

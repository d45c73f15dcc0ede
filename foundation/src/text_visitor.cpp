/*
 * Finds the text below page items, text frames and table cells, and hands each piece to
 * VisitTextRange as a model with a start and an end. Groups and frames are followed down through
 * their children until text frames turn up. A false answer stops the loop over children or cells
 * it came from, while an item without the needed interfaces counts as nothing to visit and answers
 * true.
 */
#include "foundation/text_visitor.h"

#include "host/layout.h"
#include "host/utils_boss.h"

namespace {

template <class Visit>
bool VisitChildren(const UIDRef& item, Visit&& visit) {
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    // The count is asked for on each pass, so a visit that adds or removes children changes what
    // the next index names.
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
        if (!visit(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(i))))
            return false;
    }
    return true;
}

}  // namespace

bool ZqTextVisitor::VisitPageItem(const UIDRef& item) {
    InterfacePtr<IGraphicFrameData> data(item, UseDefaultIID());
    auto visitChild = [this](const UIDRef& child) { return VisitPageItem(child); };
    if (!data) {
        // An item without frame data is entered only when it is a group.
        InterfacePtr<ILayoutUtils> layout = UtilsBoss::QueryUtils<ILayoutUtils>();
        if (layout && layout->IsAGroup(item))
            return VisitChildren(item, visitChild);
        return true;
    }
    if (!data->HasContent())
        return true;
    InterfacePtr<IPMUnknown> textFrame(data->QueryTextFrame());
    const bool result = textFrame ? VisitTextFrame(textFrame.get()) : VisitChildren(item, visitChild);
    // Text on the frame's path is visited too; the answer is the last visit's.
    InterfacePtr<ITextOnPath> onPath(item, UseDefaultIID());
    InterfacePtr<IPMUnknown> pathText(onPath ? onPath->QueryTextFrame() : nullptr);
    return pathText ? VisitTextFrame(pathText.get()) : result;
}

bool ZqTextVisitor::VisitTextFrame(const IPMUnknown* frame) {
    InterfacePtr<IMultiColumnTextFrame> textFrame(frame, UseDefaultIID());
    InterfacePtr<ITextModel> model(textFrame ? textFrame->GetTextModelRef() : kInvalidUIDRef,
                                   UseDefaultIID());
    // The model is taken from the frame, so this test also covers a missing textFrame, which is
    // used below.
    if (!model)
        return true;
    const int32 start = textFrame->TextStart();
    // The end stops one short of the full span: a start of 10 and a span of 5 pass 10 and 14.
    return VisitTextRange(model.get(), start, start + textFrame->TextSpan() - 1);
}

bool ZqTextVisitor::VisitTableCells(const UIDRef& table, const GridArea& cells) {
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    if (!model)
        return true;
    for (int32 row = cells.topRow; row < cells.bottomRow; ++row) {
        for (int32 col = cells.leftCol; col < cells.rightCol; ++col) {
            // A cell spanning several positions is visited at its first one in the area.
            const GridArea area = model->GetCellArea(model->GetCellAnchor({row, col})).Intersect(cells);
            // For a cell over rows 0 and 1 and an area that begins at row 1, the intersection
            // begins at row 1, so the cell is visited once although its anchor lies outside the
            // area.
            if (area.topRow != row || area.leftCol != col)
                continue;
            if (!VisitTableCell(table, model->GetCellAnchor({row, col})))
                return false;
        }
    }
    return true;
}

bool ZqTextVisitor::VisitTableCell(const UIDRef& table, const GridAddress& cell) {
    InterfacePtr<ITableModel> model(table, UseDefaultIID());
    InterfacePtr<ICellTextRanges> ranges(model ? model->GetTextModelRef() : kInvalidUIDRef, UseDefaultIID());
    InterfacePtr<ITextModel> text(ranges.get(), UseDefaultIID());
    int32 start = 0;
    int32 end = 0;
    // `text` comes from `ranges`, which comes from `model`, so testing it first guards the use of
    // all three.
    if (!text ||
        !ranges->GetCellTextRange(table.GetUID(), model->GetGridID(model->GetCellAnchor(cell)), &start, &end))
        return true;
    return VisitTextRange(text.get(), start, end - 1);
}

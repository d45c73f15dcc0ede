// Children of page items, the grid address of a cell, and the cell iterators of a table.

#include "docmodel/page_item.h"
#include "docmodel/page_item_iterators.h"
#include "host/layout.h"

// A frame without a hierarchy counts as having no children, so a loop over the count needs no
// check of its own.
int32 ZqPageItem::GetChildCount() const {
    InterfacePtr<IHierarchy> hierarchy(QueryFrameHierarchy());
    return hierarchy ? hierarchy->GetChildCount() : 0;
}

// Valid indexes run from 0 to the count less one: with 3 children, index 3 gives the null item.
ZqPageItem ZqPageItem::FromChild(const ZqPageItem& item, int32 index) {
    InterfacePtr<IHierarchy> hierarchy(item.QueryFrameHierarchy());
    if (!hierarchy || index < 0 || index >= hierarchy->GetChildCount())
        return gNullPageItem;
    return ZqPageItem(item.GetDocument(), hierarchy->GetChildUID(index));
}

// The column goes into the high 32 bits and the row into the low ones: column 2, row 5 gives
// 8589934597. Going through uint32 keeps a negative row from spreading its sign over the column
// half.
int64 ZqPageItem::GetCellAddress() const {
    InterfacePtr<ITableModel> model(QueryCellTableModel());
    const GridAddress address = model ? model->GetCellAnchorByID(GetGridID()) : kBadGridAddress;
    return static_cast<int64>(static_cast<uint64>(static_cast<uint32>(address.col)) << 32 |
                              static_cast<uint32>(address.row));
}

IZqPageItemIterator* ZqPageItem::CreateCellIterator(const GridArea* area, bool forward) const {
    if (forward)
        return new K2TableCellForwardIterator(GetDocument(), GetUID(), area);
    return new K2TableCellReverseIterator(GetDocument(), GetUID(), area);
}

IZqPageItemIterator* ZqPageItem::CreateRowRangeIterator(const RowRange& rows) const {
    InterfacePtr<ITableModel> model(GetRef(), UseDefaultIID());
    // The end row is one past the last: start 2 and count 3 give 2 to 5. Without a table model the
    // area has no columns.
    const GridArea area{rows.start, 0, rows.start + rows.count, model ? model->GetTotalCols().count : 0};
    return new K2TableCellForwardIterator(GetDocument(), GetUID(), &area);
}

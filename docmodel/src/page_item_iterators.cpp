/*
 * Walks over page items one at a time, either from a list of UIDs or cell by cell through a table.
 * Next points a single embedded item at the next place and returns its address, so the result
 * holds good only until the following call and the caller must not delete it. First resets the
 * position and then calls Next, and null marks the end. For tables the shared Next handles the
 * area and the row filter, while the forward and reverse classes supply the order of addresses.
 */
#include "docmodel/page_item_iterators.h"

#include "host/layout.h"

// Without a database there is no document either, and the item is built with a null one.
K2BasePageItemIterator::K2BasePageItemIterator(IDataBase* db)
    : fItem(db ? new ZqDocument(db) : nullptr, kInvalidUID) {}

K2BasePageItemIterator::~K2BasePageItemIterator() {
    // The iterator's own count; the embedded item lets its count go after this.
    ZqRelease(fItem.GetDocument());
}

ZqPageItem* K2BasePageItemIterator::First() {
    fPosition = 0;
    return Next();
}

K2PageItemListIterator::K2PageItemListIterator(const UIDList& list)
    : K2BasePageItemIterator(list.GetDataBase()), fList(list) {}

ZqPageItem* K2PageItemListIterator::Next() {
    if (fPosition >= fList.Length())
        return nullptr;
    fItem.SetUID(fList[fPosition++]);
    return &fItem;
}

K2TableCellBaseIterator::K2TableCellBaseIterator(ZqDocument* document, UID tableModel, const GridArea* area)
    : fItem(document, kInvalidUID),
      fTableModel(document ? document->GetDataBase() : nullptr, tableModel, UseDefaultIID()),
      fTableModelUID(tableModel) {
    fLayout = InterfacePtr<ITableLayout>(fTableModel.get(), UseDefaultIID());
    if (area)
        fArea = *area;
    else if (fTableModel)
        fArea = fTableModel->GetTotalArea();
}

// Delegates first, so the area begins as the whole table. The filter frame is set only with both a
// database and a valid UID.
K2TableCellBaseIterator::K2TableCellBaseIterator(ZqDocument* document, UID tableModel, UID tableFrame)
    : K2TableCellBaseIterator(document, tableModel, nullptr) {
    IDataBase* db = document ? document->GetDataBase() : nullptr;
    if (db && tableFrame != kInvalidUID)
        fFilterFrame = UIDRef(db, tableFrame);
    InterfacePtr<ITableFrame> frame(fFilterFrame, UseDefaultIID());
    GridArea shown;
    if (frame && !frame->GetShownArea(&shown))
        fArea = shown;
}

GridArea K2TableCellBaseIterator::CellAreaAt(const GridAddress& address) const {
    if (!fTableModel)
        return {};
    // A merged cell is looked up through its anchor and then clipped to the area. If it spans rows
    // 0 and 1 and the area begins at row 1, the result begins at row 1.
    return fTableModel->GetCellArea(fTableModel->GetCellAnchor(address)).Intersect(fArea);
}

bool K2TableCellBaseIterator::IsRowShown(int32 row) const {
    if (fFilterFrame.GetDataBase() == nullptr)
        return true;
    IDataBase* db = fFilterFrame.GetDataBase();
    // Without a layout the loop does not run, so with a filter set no row counts as shown.
    for (int32 n = 0; fLayout && n < fLayout->GetRowFrameCount(row); ++n) {
        const UID frame = fLayout->GetNthRowFrameUID(row, n);
        if (frame == fFilterFrame.GetUID())
            return true;
        InterfacePtr<ITableFrame> tableFrame(db, frame, UseDefaultIID());
        // The row also counts when its table frame is anchored inside the filter frame.
        if (tableFrame &&
            FindAncestorWithInterface(db, tableFrame->GetAnchoringItemUID(),
                                      PMIID{IGraphicFrameData::kDefaultIID}) == fFilterFrame.GetUID())
            return true;
    }
    return false;
}

ZqPageItem* K2TableCellBaseIterator::First() {
    // The two bad values make Next fetch the starting address and test its row afresh.
    fNextAddress = kBadGridAddress;
    fLastTestedRow = kBadCoord;
    return Next();
}

ZqPageItem* K2TableCellBaseIterator::Next() {
    if (!fTableModel)
        return nullptr;
    if (fNextAddress == kBadGridAddress)
        fNextAddress = GetFirstAddress();
    GridAddress address = fNextAddress;
    if (!fArea.Contains(address))
        return nullptr;
    if (fFilterFrame.GetDataBase()) {
        // Rows already found not shown are passed over; each new row is tested once.
        while (true) {
            if (address.row != fLastTestedRow) {
                fLastTestedRow = address.row;
                fLastRowShown = IsRowShown(address.row);
            }
            if (fLastRowShown)
                break;
            address = GetNextAddress(address);
            if (!fArea.Contains(address)) {
                // The outside address is kept, so a later call does not go through the hidden rows
                // again.
                fNextAddress = address;
                return nullptr;
            }
        }
    } else {
        fLastTestedRow = address.row;
    }
    const UID rowFrame = fLayout ? fLayout->GetFirstRowFrameUID(address.row) : kInvalidUID;
    fItem.SetUID(rowFrame != kInvalidUID ? rowFrame : fTableModelUID);
    // The address may be any corner of a merged cell, so the ID is taken from the cell's anchor.
    fItem.SetGridID(fTableModel->GetGridID(fTableModel->GetCellAnchor(address)));
    fNextAddress = GetNextAddress(address);
    return &fItem;
}

GridAddress K2TableCellForwardIterator::GetFirstAddress() const { return {Area().topRow, Area().leftCol}; }

GridAddress K2TableCellForwardIterator::GetNextAddress(const GridAddress& address) const {
    GridAddress next = address;
    while (true) {
        if (++next.col >= Area().rightCol) {
            next.col = Area().leftCol;
            ++next.row;
        }
        if (next.row >= Area().bottomRow)
            return next;
        // A merged cell is visited once, at the top left of its clipped area. If it covers columns
        // 0 and 1, column 1 is skipped and column 2 comes next.
        const GridArea cell = CellAreaAt(next);
        if (cell.topRow == next.row && cell.leftCol == next.col)
            return next;
    }
}

GridAddress K2TableCellReverseIterator::GetFirstAddress() const {
    // The area's bottom and right bounds are exclusive, hence the subtraction.
    return {Area().bottomRow - 1, Area().rightCol - 1};
}

GridAddress K2TableCellReverseIterator::GetNextAddress(const GridAddress& address) const {
    GridAddress next = address;
    while (true) {
        if (--next.col < Area().leftCol) {
            next.col = Area().rightCol - 1;
            --next.row;
        }
        if (next.row < Area().topRow)
            return next;
        // Here the bottom right corner counts: a cell over columns 0 and 1 is visited at column 1.
        const GridArea cell = CellAreaAt(next);
        if (cell.bottomRow - 1 == next.row && cell.rightCol - 1 == next.col)
            return next;
    }
}

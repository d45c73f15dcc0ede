#pragma once
// Iterators that yield page items one after another: over a list of UIDs, and over the cells
// of a table in either direction. First and Next answer an item embedded in the iterator,
// overwritten by the next call; a caller that keeps one copies it.

#include "docmodel/page_item.h"
#include "host/pm_unknown.h"

class IZqObjectIterator {
public:
    virtual ~IZqObjectIterator() = default;
};

template <class T>
class IZqIterator : public IZqObjectIterator {
public:
    virtual T* First() = 0;
    virtual T* Next() = 0;
};

class IZqPageItemIterator : public IZqIterator<ZqPageItem> {
public:
    virtual ZqDocument* GetDocument() const = 0;
};

class K2BasePageItemIterator : public IZqPageItemIterator {
public:
    // Wraps the database in a new ZqDocument (none for a null database); the iterator keeps
    // the document's first count and the embedded item takes its own.
    explicit K2BasePageItemIterator(IDataBase* db);
    ~K2BasePageItemIterator() override;

    ZqPageItem* First() override;
    ZqPageItem* Next() override { return nullptr; }
    ZqDocument* GetDocument() const override { return fItem.GetDocument(); }

protected:
    int32 fPosition = 0;
    ZqPageItem fItem;
};

class K2PageItemListIterator : public K2BasePageItemIterator {
public:
    explicit K2PageItemListIterator(const UIDList& list);
    ZqPageItem* Next() override;

private:
    UIDList fList;
};

// Yields each cell of an area once, as a reference to the frame showing the cell's row (or
// to the table model when the row is shown nowhere) with the cell's grid ID. Made for a table
// frame, it yields only cells of rows that frame shows.
class K2TableCellBaseIterator : public IZqPageItemIterator {
public:
    // The whole table (its method 11 area) when `area` is null.
    K2TableCellBaseIterator(ZqDocument* document, UID tableModel, const GridArea* area = nullptr);
    // Filtered by a table frame (46638): its shown area, or the whole table when it shows all.
    K2TableCellBaseIterator(ZqDocument* document, UID tableModel, UID tableFrame);

    ZqPageItem* First() override;
    ZqPageItem* Next() override;
    ZqDocument* GetDocument() const override { return fItem.GetDocument(); }

protected:
    virtual GridAddress GetFirstAddress() const = 0;
    // The next accepted address of the walk after `address`; one outside the area at the end.
    virtual GridAddress GetNextAddress(const GridAddress& address) const = 0;

    // The cell's area at an address, cut to the iteration area.
    GridArea CellAreaAt(const GridAddress& address) const;
    const GridArea& Area() const { return fArea; }

private:
    bool IsRowShown(int32 row) const;

    ZqPageItem fItem;
    InterfacePtr<ITableLayout> fLayout;
    UIDRef fFilterFrame;
    int32 fLastTestedRow = kBadCoord;
    bool fLastRowShown = true;
    GridAddress fNextAddress = kBadGridAddress;
    InterfacePtr<ITableModel> fTableModel;
    UID fTableModelUID = kInvalidUID;
    GridArea fArea;
};

class K2TableCellForwardIterator : public K2TableCellBaseIterator {
public:
    using K2TableCellBaseIterator::K2TableCellBaseIterator;

protected:
    GridAddress GetFirstAddress() const override;
    GridAddress GetNextAddress(const GridAddress& address) const override;
};

class K2TableCellReverseIterator : public K2TableCellBaseIterator {
public:
    using K2TableCellBaseIterator::K2TableCellBaseIterator;

protected:
    GridAddress GetFirstAddress() const override;
    GridAddress GetNextAddress(const GridAddress& address) const override;
};

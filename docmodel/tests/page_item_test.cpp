/*
 * Checks page item references and the iterators that hand them out: reference counting of the
 * document, walks over UID lists and table cells, searches up the hierarchy to an owning frame,
 * and frame bounds. An iterator returns a pointer to one item embedded in it and moves that item
 * on with Next(), so a test reads or copies what it needs before the next step. The cell tests
 * share a small table and collect cell ids through Walk, which makes walks with different filters
 * easy to compare.
 */
#include <vector>

#include <gtest/gtest.h>

#include "docmodel/page_item_iterators.h"
#include "host/graphic_attributes.h"
#include "host/layout.h"
#include "host/testing/document_builder.h"
#include "host/testing/object_model.h"

namespace {

using host::testing::DocumentBuilder;

class PageItemTest : public ::testing::Test {
protected:
    ZqPageItem Item(UID uid, GridID grid = kInvalidGridID) { return ZqPageItem(document.get(), uid, grid); }

    DocumentBuilder doc;
    // Declared after `doc`, because it is built from that builder's database and has to go before
    // it. Adopt takes over the reference that `new` starts with, so the count is 1 until an item
    // is made.
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(doc.GetDataBase()));
};

TEST_F(PageItemTest, ImageItemIsTheFirstChildOfAGraphicFrameWithContent) {
    const UID withImage = doc.AddGraphicFrame({0, 0, 50, 50}, true);
    const UID empty = doc.AddGraphicFrame({0, 0, 50, 50});
    const UID text = doc.AddTextFrame(doc.AddStory(u"t"), {0, 0, 50, 50});
    const UID group = doc.AddGroup({empty});
    InterfacePtr<IHierarchy> frame(doc.GetDataBase(), withImage, UseDefaultIID());
    EXPECT_EQ(ZqImageItem(Item(withImage)).GetUID(), frame->GetChildUID(0));
    for (UID uid : {empty, text, group, kInvalidUID})
        EXPECT_EQ(ZqImageItem(Item(uid)).GetUID(), kInvalidUID) << uid;
    EXPECT_EQ(ZqImageItem(gNullPageItem).GetUID(), kInvalidUID);
}

TEST_F(PageItemTest, ReferencesCountTheirDocument) {
    ZqPageItem a = Item(5);
    EXPECT_EQ(document->GetRefCount(), 2);
    {
        // The fixture and `a` hold two; the copy makes three and the assignment to c four.
        // Assigning the null item gives one back, and the end of the block gives back b's.
        ZqPageItem b = a;
        ZqPageItem c;
        c = b;
        EXPECT_EQ(document->GetRefCount(), 4);
        c = gNullPageItem;
        EXPECT_EQ(c.GetDocument(), nullptr);
        EXPECT_EQ(document->GetRefCount(), 3);
    }
    EXPECT_EQ(document->GetRefCount(), 2);
}

TEST_F(PageItemTest, ListIteratorYieldsOneEmbeddedItemPerUID) {
    K2PageItemListIterator none{UIDList(doc.GetDataBase())};
    EXPECT_EQ(none.First(), nullptr);

    UIDList list(doc.GetDataBase());
    for (UID uid : {7u, 3u, 9u})
        list.Append(uid);
    auto* iterator = new K2PageItemListIterator(list);
    ZqPageItem* first = iterator->First();
    ASSERT_NE(first, nullptr);
    std::vector<UID> seen{first->GetUID()};
    while (ZqPageItem* item = iterator->Next()) {
        EXPECT_EQ(item, first);
        EXPECT_EQ(item->GetGridID(), kInvalidGridID);
        seen.push_back(item->GetUID());
    }
    EXPECT_EQ(seen, (std::vector<UID>{7, 3, 9}));
    EXPECT_EQ(iterator->First()->GetUID(), 7u);

    // The iterator made its own document: its count and the embedded item's.
    ZqDocument* own = iterator->GetDocument();
    EXPECT_EQ(own->GetDataBase(), doc.GetDataBase());
    EXPECT_EQ(own->GetRefCount(), 2);
    // The copy is a third reference. Deleting the iterator gives up its own and the embedded
    // item's, so 1 remains and `own` stays valid until `kept` goes.
    ZqPageItem kept = *iterator->First();
    delete iterator;
    EXPECT_EQ(own->GetRefCount(), 1);
    EXPECT_EQ(kept.GetUID(), 7u);
}

class CellIteratorTest : public PageItemTest {
protected:
    void SetUp() override {
        story = doc.AddStory(u"");
        // Two rows of three, with ids counted row by row: 1, 2, 3 and then 4, 5, 6.
        table = doc.AddTable(story, 0, 2, 3);
    }

    template <class Iterator, class... Args>
    std::vector<GridID> Walk(Args... args) {
        Iterator iterator(document.get(), table, args...);
        std::vector<GridID> cells;
        for (ZqPageItem* cell = iterator.First(); cell; cell = iterator.Next())
            cells.push_back(cell->GetGridID());
        return cells;
    }

    UID story = kInvalidUID;
    UID table = kInvalidUID;
};

TEST_F(CellIteratorTest, WalksEveryCellForwardAndBack) {
    EXPECT_EQ(Walk<K2TableCellForwardIterator>(), (std::vector<GridID>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Walk<K2TableCellReverseIterator>(), (std::vector<GridID>{6, 5, 4, 3, 2, 1}));
    // An area is top, left, bottom, right, with the last two exclusive, so rows 1 up to 1 are
    // none, whatever the columns.
    const GridArea empty{1, 1, 1, 3};
    EXPECT_TRUE(Walk<K2TableCellForwardIterator>(&empty).empty());
    EXPECT_TRUE(Walk<K2TableCellReverseIterator>(&empty).empty());
}

TEST_F(CellIteratorTest, MeetsAMergedCellOnce) {
    doc.MergeCells(table, {0, 0, 1, 2});
    EXPECT_EQ(Walk<K2TableCellForwardIterator>(), (std::vector<GridID>{1, 3, 4, 5, 6}));
    EXPECT_EQ(Walk<K2TableCellReverseIterator>(), (std::vector<GridID>{6, 5, 4, 3, 1}));
    // Cell 1 now covers columns 0 and 1 of the top row. This area starts at column 1, yet the
    // merged cell is met through the part inside it.
    const GridArea fromColumn1{0, 1, 2, 3};
    EXPECT_EQ(Walk<K2TableCellForwardIterator>(&fromColumn1), (std::vector<GridID>{1, 3, 5, 6}));
    EXPECT_EQ(Walk<K2TableCellReverseIterator>(&fromColumn1), (std::vector<GridID>{6, 5, 3, 1}));
    // A cell merged down two rows is met at its top in one direction, its bottom in the other.
    doc.MergeCells(table, {0, 2, 2, 3});
    // Cells 3 and 6 are one now. Forward meets it in row 0 after 1; in reverse its lower part
    // comes first, so the order is 3, 5, 4, 1 and not the mirrored 5, 4, 3, 1.
    EXPECT_EQ(Walk<K2TableCellForwardIterator>(), (std::vector<GridID>{1, 3, 4, 5}));
    EXPECT_EQ(Walk<K2TableCellReverseIterator>(), (std::vector<GridID>{3, 5, 4, 1}));
}

TEST_F(CellIteratorTest, CellsReferToTheFrameShowingTheirRow) {
    const UID frameA = doc.AddTextFrame(story, {0, 0, 200, 100});
    const UID frameB = doc.AddTextFrame(story, {0, 200, 200, 300});
    const UID tableFrameA = doc.ShowTableRows(table, frameA, 0, 1);
    const UID tableFrameB = doc.ShowTableRows(table, frameB, 1, 2);
    K2TableCellForwardIterator all(document.get(), table);
    EXPECT_EQ(all.First()->GetUID(), tableFrameA);
    // First() is cell 1 and three steps lead to cell 4, so the check below looks at cell 5, in the
    // row that frameB shows.
    for (int i = 0; i < 3; ++i)
        all.Next();
    EXPECT_EQ(all.Next()->GetUID(), tableFrameB);

    EXPECT_EQ(Walk<K2TableCellForwardIterator>(tableFrameA), (std::vector<GridID>{1, 2, 3}));
    EXPECT_EQ(Walk<K2TableCellReverseIterator>(tableFrameA), (std::vector<GridID>{3, 2, 1}));
    EXPECT_EQ(Walk<K2TableCellForwardIterator>(tableFrameB), (std::vector<GridID>{4, 5, 6}));
    // A filter naming the graphic frame finds its rows through the table frames' columns.
    EXPECT_EQ(Walk<K2TableCellForwardIterator>(frameB), (std::vector<GridID>{4, 5, 6}));
}

TEST_F(CellIteratorTest, RowsShownNowhereReferToTheTableModel) {
    K2TableCellForwardIterator iterator(document.get(), table);
    EXPECT_EQ(iterator.First()->GetUID(), table);
}

TEST_F(PageItemTest, AncestorsAndOwningFrames) {
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"");
    const UID table = doc.AddTable(story, 0, 1, 1);
    const UID frame = doc.AddTextFrame(story, {0, 0, 100, 100});
    const UID tableFrame = doc.ShowTableRows(table, frame, 0, 1);
    const UID column = doc.GetFirstColumn(frame);
    EXPECT_EQ(FindAncestorWithInterface(db, tableFrame, PMIID{IGraphicFrameData::kDefaultIID}), frame);
    // The search begins with the object itself and goes only upwards, so the table frame below is
    // not found by the next line.
    EXPECT_EQ(FindAncestorWithInterface(db, frame, PMIID{IGraphicFrameData::kDefaultIID}), frame);
    EXPECT_EQ(FindAncestorWithInterface(db, frame, PMIID{ITableFrame::kDefaultIID}), kInvalidUID);
    // The text frame answers for all its columns.
    EXPECT_EQ(Item(column).FindAncestor(PMIID{ITextFrameColumn::kDefaultIID}),
              InterfacePtr<IGraphicFrameData>(db, frame, UseDefaultIID())->GetTextFrameUID());
    EXPECT_EQ(Item(column).FindAncestor(PMIID{IGraphicAttributes::kDefaultIID}), frame);
    EXPECT_EQ(Item(column).OwningFrame().GetUID(), frame);
    EXPECT_EQ(Item(tableFrame, 1).OwningFrame().GetUID(), frame);
    EXPECT_EQ(Item(frame).OwningFrame().GetDocument(), nullptr);

    // Tests can give any object the interface an ancestor search looks for.
    host::testing::SetHasInterface(UIDRef(db, column), PMIID{0x7C0001}, true);
    EXPECT_EQ(FindAncestorWithInterface(db, tableFrame, PMIID{0x7C0001}), column);

    InterfacePtr<ITableModel> model(Item(tableFrame, 1).QueryCellTableModel());
    EXPECT_TRUE(model);
    EXPECT_FALSE(InterfacePtr<ITableModel>(Item(tableFrame).QueryCellTableModel()));
    InterfacePtr<IHierarchy> hierarchy(Item(table, 1).QueryFrameHierarchy());
    ASSERT_TRUE(hierarchy);
    EXPECT_EQ(hierarchy->GetChildUID(0),
              InterfacePtr<IGraphicFrameData>(db, frame, UseDefaultIID())->GetTextFrameUID());
    EXPECT_FALSE(InterfacePtr<IHierarchy>(Item(kInvalidUID).QueryFrameHierarchy()));
}

TEST_F(PageItemTest, FrameBoundsAreRelativeToTheSpread) {
    const UID frame = doc.AddGraphicFrame({100, 50, 200, 150});
    PMReal bounds[4] = {};
    ASSERT_TRUE(GetFrameBounds(Item(frame), bounds));
    EXPECT_EQ((std::vector<PMReal>(bounds, bounds + 4)), (std::vector<PMReal>{100, 50, 200, 150}));
    // The scale applies first, to a frame reaching 50 each way from its centre: x runs from -2 *
    // 50 + 150 = 50 to 250, y from 75 to 125. The negative factor swaps left and right, so the
    // result has to be put in order again.
    doc.SetMatrix(frame, PMMatrix::Translation(150, 100).After(PMMatrix::Scale(-2, 0.5)));
    ASSERT_TRUE(GetFrameBounds(Item(frame), bounds));
    EXPECT_EQ((std::vector<PMReal>(bounds, bounds + 4)), (std::vector<PMReal>{50, 75, 250, 125}));
    doc.AddSpread();
    const UID onSecond = doc.AddGraphicFrame({10, 10, 20, 20}, false, 1);
    ASSERT_TRUE(GetFrameBounds(Item(onSecond), bounds));
    // The left edge is still 10 on the second spread, because that spread's own offset is left
    // out.
    EXPECT_EQ(bounds[0], 10);
    EXPECT_FALSE(GetFrameBounds(Item(kInvalidUID), bounds));
}

}  // namespace

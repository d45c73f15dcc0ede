/*
 * Checks how a table sits in its story: an anchor character in the main text, a text thread for
 * each cell, and table frames that show a range of its rows. One test merges cells and edits the
 * text before the table, the other ties rows to a frame.
 */
#include <gtest/gtest.h>

#include "host/tables.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"

namespace {

TEST(Tables, CellsHaveThreadsAndMergedAreas) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"ab");
    const UID table = doc.AddTable(story, 1, 2, 3, 1);
    InterfacePtr<ITextModel> text(db, story, UseDefaultIID());
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the \x16 escape.
    EXPECT_EQ(text->GetText(0, 4),
              u"a\x16"
              u"b\r");
    EXPECT_EQ(InterfacePtr<IOwnedItemStrand>(db, story, UseDefaultIID())->GetOwnedUID(1), table);
    doc.SetCellText(table, 1, 2, u"last");
    doc.MergeCells(table, {0, 0, 1, 2});
    InterfacePtr<ITableModel> model(db, table, UseDefaultIID());
    EXPECT_EQ(model->GetCellAnchor({0, 1}), (GridAddress{0, 0}));
    EXPECT_EQ(model->GetCellArea({0, 0}), (GridArea{0, 0, 1, 2}));
    // Grid IDs count from 1 along the row, and merging does not renumber: cell 2 went into cell 1,
    // the third stays 3.
    EXPECT_EQ(model->GetGridID({0, 2}), 3u);
    EXPECT_EQ(model->GetCellAnchor({2, 0}), kBadGridAddress);
    // One cell's thread went with the merge; the others keep their text.
    EXPECT_EQ(text->GetThreadCount(), 1 + 5);
    int32 start = 0, end = 0;
    InterfacePtr<ICellTextRanges> ranges(db, story, UseDefaultIID());
    ASSERT_TRUE(ranges->GetCellTextRange(table, model->GetGridID({1, 2}), &start, &end));
    EXPECT_EQ(text->GetText(start, end - start), u"last\r");
    // ID 2 belonged to the cell that was merged away, so it has no text range.
    EXPECT_FALSE(ranges->GetCellTextRange(table, 2, &start, &end));
    // Text inserted before the table moves its anchor.
    text->Insert(0, u"xy");
    // The anchor stood at 1, and two characters went in before it.
    EXPECT_EQ(InterfacePtr<IOwnedItemStrand>(db, story, UseDefaultIID())->GetOwnedIndex(table), 3);
}

TEST(Tables, RowsShownInTableFrames) {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    const UID story = doc.AddStory(u"");
    const UID table = doc.AddTable(story, 0, 3, 2);
    const UID frameA = doc.AddTextFrame(story, {0, 0, 200, 200});
    const UID tableFrame = doc.ShowTableRows(table, frameA, 0, 2);
    InterfacePtr<ITableLayout> layout(db, table, UseDefaultIID());
    EXPECT_EQ(layout->GetFirstRowFrameUID(1), tableFrame);
    EXPECT_EQ(layout->GetFirstRowFrameUID(2), kInvalidUID);
    InterfacePtr<ITableFrame> frame(db, tableFrame, UseDefaultIID());
    GridArea shown;
    // False goes with a partial range written to the area: here rows 0 and 1 of three.
    EXPECT_FALSE(frame->GetShownArea(&shown));
    EXPECT_EQ(shown, (GridArea{0, 0, 2, 2}));
    EXPECT_EQ(frame->GetAnchoringItemUID(), doc.GetFirstColumn(frameA));
    EXPECT_EQ(InterfacePtr<ITableModel>(db, table, UseDefaultIID())->GetFrameUID(), tableFrame);
}

}  // namespace

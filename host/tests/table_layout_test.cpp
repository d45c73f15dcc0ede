// How composition lays tables out: rows in table frames as wide as their column, row heights
// from cell text and row attributes, rows flowing on into later columns.

#include <gtest/gtest.h>

#include <vector>

#include "host/composed_text.h"
#include "host/layout.h"
#include "host/table_rows.h"
#include "host/tables.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"
#include "host/text_reading.h"

namespace {

// With the fixed metrics a line of 12 pt text is 14.4 pt high and a character 6 pt wide.
constexpr PMReal kLine = 14.4;

class TableLayout : public ::testing::Test {
protected:
    // A story "a" followed by a table of `rows` rows and two columns, in a frame 120 pt wide
    // and `height` high (a second frame of the same size after it when `twoFrames`).
    void Make(int32 rows, PMReal height, bool twoFrames = false) {
        story = doc.AddStory(u"a");
        frameA = doc.AddTextFrame(story, {0, 0, 120, height});
        if (twoFrames)
            frameB = doc.AddTextFrame(story, {200, 0, 320, height});
        table = doc.AddTable(story, 1, rows, 2);
        model = InterfacePtr<ITableModel>(Db(), table, UseDefaultIID());
        layout = InterfacePtr<ITableLayout>(Db(), table, UseDefaultIID());
    }
    IDataBase* Db() const { return doc.GetDataBase(); }
    bool Overset() const {
        InterfacePtr<IFrameList> frames(Db(), story, UseDefaultIID());
        return frames->IsOverset() != 0;
    }
    // The table frame showing the row (composing first), and its shown rows and bounds.
    UID RowFrame(int32 row) const {
        Overset();
        return layout->GetFirstRowFrameUID(row);
    }
    GridArea Shown(UID frame) const {
        GridArea area;
        InterfacePtr<ITableFrame> tableFrame(Db(), frame, UseDefaultIID());
        if (!tableFrame)
            return {};
        if (tableFrame->GetShownArea(&area))
            area = model->GetTotalArea();
        return area;
    }
    PMRect Bounds(UID frame) const {
        return InterfacePtr<IGeometry>(Db(), frame, UseDefaultIID())->GetInnerBounds();
    }
    UID Parent(UID item) const {
        return InterfacePtr<IHierarchy>(Db(), item, UseDefaultIID())->GetParentUID();
    }
    void SetRowAttribute(int32 row, ClassID cls, double value) {
        RowAttributeList list = model->GetRowAttributeList(row);
        ApplyRowAttribute(list, {cls, value});
        model->SetRowAttributeList(row, list);
    }
    bool CellOverset(int32 row, int32 col) const {
        InterfacePtr<ITextModel> text(Db(), story, UseDefaultIID());
        int32 start = 0, length = 0;
        text->GetThreadRangeByID(model->GetCellThread(model->GetGridID({row, col})), &start, &length);
        InterfacePtr<IStoryThread> thread(text->QueryStoryThread(start));
        return thread->IsOverset(0) != 0;
    }

    host::testing::DocumentBuilder doc;
    UID story = kInvalidUID, frameA = kInvalidUID, frameB = kInvalidUID, table = kInvalidUID;
    InterfacePtr<ITableModel> model;
    InterfacePtr<ITableLayout> layout;
};

TEST_F(TableLayout, ATableStartsALineAndTakesTheColumnsWidth) {
    Make(2, 200);
    const UID frame = RowFrame(0);
    ASSERT_NE(frame, kInvalidUID);
    EXPECT_EQ(RowFrame(1), frame);
    EXPECT_EQ(Parent(frame), doc.GetFirstColumn(frameA));
    EXPECT_EQ(Shown(frame), model->GetTotalArea());
    // Below the line "a", as wide as the column, one text line per empty row.
    const PMRect column = Bounds(doc.GetFirstColumn(frameA));
    const PMRect bounds = Bounds(frame);
    EXPECT_DOUBLE_EQ(bounds.left, column.left);
    EXPECT_DOUBLE_EQ(bounds.right, column.right);
    EXPECT_DOUBLE_EQ(bounds.top, column.top + kLine);
    EXPECT_DOUBLE_EQ(bounds.Height(), 2 * kLine);
    EXPECT_FALSE(Overset());
}

TEST_F(TableLayout, TheLineWalkPassesATableAsOneLine) {
    Make(3, 200);
    InterfacePtr<ILineStrand> lines(Db(), story, UseDefaultIID());
    std::vector<std::pair<int32, int32>> walked;
    ComposedLine line;
    for (bool more = lines->GetLineAt(0, &line) != kFalse; more;
         more = lines->GetNextLine(line, &line) != kFalse)
        walked.emplace_back(line.start, line.count);
    EXPECT_EQ(walked, (std::vector<std::pair<int32, int32>>{{0, 1}, {1, 1}, {2, 1}}));
}

TEST_F(TableLayout, ARowIsAsHighAsItsMinimumOrItsTallestCellText) {
    Make(3, 300);
    // Each column of the table is 60 pt: ten characters a line.
    doc.SetCellText(table, 0, 1, u"aaaaa bbbbb ccccc");  // three lines
    SetRowAttribute(1, host::kRowMinHeightAttrBoss, 40);
    SetRowAttribute(2, host::kRowMinHeightAttrBoss, 1);
    doc.SetCellText(table, 2, 0, u"one");
    const UID frame = RowFrame(0);
    EXPECT_DOUBLE_EQ(Bounds(frame).Height(), 3 * kLine + 40 + kLine);
    EXPECT_FALSE(CellOverset(0, 1));
}

TEST_F(TableLayout, RowsFlowIntoTheNextFrameAndLeaveIt) {
    // Four lines a frame: "a" and three rows, then three rows and the paragraph end after the
    // table (a line of its own).
    Make(6, 4 * kLine + 1, true);
    const UID first = RowFrame(0);
    const UID second = RowFrame(3);
    EXPECT_EQ(Parent(first), doc.GetFirstColumn(frameA));
    EXPECT_EQ(Parent(second), doc.GetFirstColumn(frameB));
    EXPECT_EQ(Shown(first), (GridArea{0, 0, 3, 2}));
    EXPECT_EQ(Shown(second), (GridArea{3, 0, 6, 2}));
    EXPECT_DOUBLE_EQ(Bounds(second).top, Bounds(doc.GetFirstColumn(frameB)).top);
    EXPECT_FALSE(Overset());

    // A taller first row pushes the next ones on and the last one out: the story is overset
    // and the last row is shown nowhere.
    SetRowAttribute(0, host::kRowMinHeightAttrBoss, 3 * kLine);
    EXPECT_TRUE(Overset());
    EXPECT_EQ(RowFrame(0), first);
    EXPECT_EQ(Shown(first), (GridArea{0, 0, 1, 2}));
    EXPECT_EQ(RowFrame(1), second);
    EXPECT_EQ(Shown(second), (GridArea{1, 0, 5, 2}));
    EXPECT_EQ(RowFrame(5), kInvalidUID);

    // Deleting rows takes the second frame's table frame away once it shows none.
    ASSERT_TRUE(model->DeleteRowsAt({1, 5}));
    EXPECT_FALSE(Overset());
    EXPECT_EQ(RowFrame(0), first);
    EXPECT_EQ(Shown(first), model->GetTotalArea());
    EXPECT_FALSE(Db()->IsValidUID(second));
}

TEST_F(TableLayout, CellTextBeyondAFixedHeightIsOverset) {
    Make(2, 300);
    SetRowAttribute(0, host::kRowFixedHeightAttrBoss, 20);
    doc.SetCellText(table, 0, 0, u"aaaaa bbbbb");  // two lines: 28.8 pt
    doc.SetCellText(table, 1, 0, u"aaaaa bbbbb");
    EXPECT_DOUBLE_EQ(Bounds(RowFrame(0)).Height(), 20 + 2 * kLine);
    EXPECT_TRUE(CellOverset(0, 0));
    EXPECT_FALSE(CellOverset(0, 1));
    EXPECT_FALSE(CellOverset(1, 0));
    // The main thread is not overset by it.
    EXPECT_FALSE(Overset());
    // Down to one line, the text fits.
    InterfacePtr<ITextModel> text(Db(), story, UseDefaultIID());
    int32 start = 0, length = 0;
    text->GetThreadRangeByID(model->GetCellThread(model->GetGridID({0, 0})), &start, &length);
    ASSERT_TRUE(text->Delete(start, 6));
    EXPECT_FALSE(CellOverset(0, 0));
}

TEST_F(TableLayout, AnEditInACellRecomposesFromItsRow) {
    Make(5, 4 * kLine + 1, true);
    const UID first = RowFrame(0);
    const UID second = RowFrame(3);
    InterfacePtr<IFrameList> frames(Db(), story, UseDefaultIID());
    // An edit in row 4 leaves the first frame's rows composed.
    doc.SetCellText(table, 4, 1, u"x");
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), 1);
    EXPECT_EQ(RowFrame(4), second);
    // One in row 2 starts again in the first frame; growing, the row moves on to the second.
    doc.SetCellText(table, 2, 1, u"aaaaa bbbbb");
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), 0);
    EXPECT_EQ(RowFrame(0), first);
    EXPECT_EQ(Shown(first), (GridArea{0, 0, 2, 2}));
    EXPECT_EQ(RowFrame(2), second);
    EXPECT_EQ(Shown(second), (GridArea{2, 0, 5, 2}));
    EXPECT_TRUE(Overset());  // the paragraph end after the table no longer fits
}

TEST_F(TableLayout, FramesShownByHandThatAgreeAreKept) {
    Make(2, 200);
    const UID byHand = doc.ShowTableRows(table, frameA, 0, 2);
    EXPECT_EQ(RowFrame(0), byHand);
    EXPECT_EQ(RowFrame(1), byHand);
    EXPECT_EQ(layout->GetRowFrameCount(0), 2);  // the frame and the table itself
}

}  // namespace

TEST_F(TableLayout, ACellsTextFrameIsTheOneShowingItsAnchorRow) {
    // Two frames, each with room for the line "a" and two rows: row 2 goes to the second.
    Make(3, 3 * kLine, true);
    Overset();
    const UID first = Parent(doc.GetFirstColumn(frameA));
    const UID second = Parent(doc.GetFirstColumn(frameB));
    EXPECT_EQ(model->GetCellTextFrameUID(model->GetGridID({0, 1})), first);
    EXPECT_EQ(model->GetCellTextFrameUID(model->GetGridID({2, 0})), second);
    EXPECT_EQ(model->GetCellTextFrameUID(kInvalidGridID), kInvalidUID);
    // Rows that no frame shows give none.
    Make(3, kLine);
    Overset();
    EXPECT_EQ(model->GetCellTextFrameUID(model->GetGridID({2, 0})), kInvalidUID);
}

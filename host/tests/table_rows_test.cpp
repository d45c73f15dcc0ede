/*
 * Checks that inserting and deleting table rows keeps everything tied to rows in step: header,
 * body and footer ranges, merged cells, cell threads, row attributes and the rows a table frame
 * shows. The fixture gives each test a small table in an otherwise empty story, with the table and
 * text models at hand, since a change of rows must also add or remove text threads. The last test
 * writes the document to bytes and reads it back, to show that the same state, and the numbering
 * of new cells, carries over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/document_file.h"
#include "host/page_items.h"
#include "host/table_rows.h"
#include "host/testing/document_builder.h"
#include "host/text_model.h"

namespace {

class TableRows : public ::testing::Test {
protected:
    void SetUp() override {
        story = doc.AddStory(u"");
        // Four rows and two columns, with one header and one footer row: row 0 is the header, rows
        // 1 and 2 the body, row 3 the footer.
        table = doc.AddTable(story, 0, 4, 2, 1, 1);
        model = InterfacePtr<ITableModel>(doc.GetDataBase(), table, UseDefaultIID());
        text = InterfacePtr<ITextModel>(doc.GetDataBase(), story, UseDefaultIID());
    }

    host::testing::DocumentBuilder doc;
    UID story = kInvalidUID;
    UID table = kInvalidUID;
    InterfacePtr<ITableModel> model;
    InterfacePtr<ITextModel> text;
};

TEST_F(TableRows, InsertedRowsJoinTheirPartAndGrowSpanningCells) {
    doc.MergeCells(table, {1, 0, 3, 1});  // a body cell over rows 1 and 2
    model->SetRowAttributeList(0, {{host::kRowMinHeightAttrBoss, 9}});
    const int32 threads = text->GetThreadCount();
    // Row 2 lies inside the merged cell, so column 0 only stretches, from rows 1 to 2 to rows 1 to
    // 4, and just column 1 gains cells and threads.
    ASSERT_TRUE(model->InsertRowsAt(2, 2));
    EXPECT_EQ(model->GetTotalRows().count, 6);
    EXPECT_EQ(model->GetBodyRows(), (RowRange{1, 4}));
    // The merged cell grows over the new rows; the column beside it gets two new cells.
    EXPECT_EQ(model->GetCellArea({1, 0}), (GridArea{1, 0, 5, 1}));
    EXPECT_EQ(text->GetThreadCount(), threads + 2);
    EXPECT_EQ(model->GetCellAnchor({5, 1}), (GridAddress{5, 1}));

    // An insertion at 0 joins the header, giving seven rows in all; one at 7, the end, then joins
    // the footer. With eight rows, 9 is past the end and is refused.
    ASSERT_TRUE(model->InsertRowsAt(0, 1));
    EXPECT_EQ(model->GetHeaderRows(), (RowRange{0, 2}));
    // Rows at the top take the attributes of the row after them.
    EXPECT_EQ(model->GetRowAttributeList(0), model->GetRowAttributeList(1));
    ASSERT_TRUE(model->InsertRowsAt(7, 1));
    EXPECT_EQ(model->GetFooterRows(), (RowRange{6, 2}));
    EXPECT_FALSE(model->InsertRowsAt(9, 1));
    EXPECT_FALSE(model->InsertRowsAt(0, 0));
}

TEST_F(TableRows, DeletedRowsTakeTheirCellsAndShrinkSpanningOnes) {
    doc.MergeCells(table, {1, 1, 3, 2});
    const UID textFrame = doc.AddTextFrame(story, {0, 0, 200, 200});
    const UID tableFrame = doc.ShowTableRows(table, textFrame, 2, 4);
    const int32 threads = text->GetThreadCount();
    // The deleted row holds the merged cell's anchor. The cell lives on in the row that moves up,
    // so only the thread of the plain cell beside it goes.
    ASSERT_TRUE(model->DeleteRowsAt({1, 1}));
    EXPECT_EQ(model->GetTotalRows().count, 3);
    EXPECT_EQ(model->GetCellArea({1, 1}), (GridArea{1, 1, 2, 2}));
    EXPECT_EQ(text->GetThreadCount(), threads - 1);
    // The rows shown by the table frame moved up with the others.
    InterfacePtr<ITableLayout> layout(doc.GetDataBase(), table, UseDefaultIID());
    EXPECT_EQ(layout->GetFirstRowFrameUID(1), tableFrame);
    EXPECT_EQ(layout->GetFirstRowFrameUID(0), kInvalidUID);

    ASSERT_TRUE(model->DeleteRowsAt({2, 1}));
    EXPECT_EQ(model->GetFooterRows().count, 0);
    // Two rows are left, and a range that reaches past them is refused as a whole.
    EXPECT_FALSE(model->DeleteRowsAt({1, 5}));
}

TEST_F(TableRows, RowAttributesComeInRunsAndApplyByClass) {
    InterfacePtr<IRowAttributes> rows(model.get(), UseDefaultIID());
    InterfacePtr<ITableCommands> commands(model.get(), UseDefaultIID());
    RowAttributeList attributes;
    // The result is the length of the run of rows with equal attributes, counted from the row
    // asked for: all four at first, and 0 for a row past the end.
    EXPECT_EQ(rows->GetRowAttributes(0, &attributes), 4);
    ASSERT_EQ(commands->ApplyRowOverrides({1, 2}, {{host::kRowFixedHeightAttrBoss, 20}}), kSuccess);
    ASSERT_EQ(commands->ApplyRowOverrides({2, 1}, {{host::kRowMinHeightAttrBoss, 5}}), kSuccess);
    EXPECT_EQ(rows->GetRowAttributes(1, &attributes), 1);
    EXPECT_EQ(attributes, (RowAttributeList{{host::kRowFixedHeightAttrBoss, 20}}));
    EXPECT_EQ(rows->GetRowAttributes(2, &attributes), 1);
    // The minimum height comes first although it was applied second, so the list does not follow
    // the order of application.
    EXPECT_EQ(attributes,
              (RowAttributeList{{host::kRowMinHeightAttrBoss, 5}, {host::kRowFixedHeightAttrBoss, 20}}));
    EXPECT_EQ(rows->GetRowAttributes(4, &attributes), 0);
    EXPECT_NE(commands->ApplyRowOverrides({3, 2}, {}), kSuccess);
}

}  // namespace

namespace {

TEST_F(TableRows, ContentRowAttributesAndItemStatesAreSaved) {
    doc.SetCellContent(table, 1, 1, host::kGraphicCellContentBoss);
    model->SetRowAttributeList(2, {{host::kRowMinHeightAttrBoss, 12.5}, {host::kRowFixedHeightAttrBoss, 40}});
    const UID frame = doc.AddGraphicFrame({0, 0, 10, 10});
    InterfacePtr<IItemState>(doc.GetDataBase(), frame, UseDefaultIID())->SetState(kTrue);
    // Appended last, so this row's two cells take the highest grid IDs: added and added + 1. The
    // next cell made after reading back must therefore get added + 2.
    ASSERT_TRUE(model->InsertRowsAt(4, 1));
    const GridID added = model->GetGridID({4, 0});

    const std::vector<uint8> bytes = host::WriteDocumentBytes(doc.GetDataBase());
    ErrorCode error = kSuccess;
    std::unique_ptr<IDataBase> copy = host::ReadDocumentBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(copy) << error;
    InterfacePtr<ITableModel> read(copy.get(), table, UseDefaultIID());
    EXPECT_EQ(read->GetCellContentClass({1, 1}), host::kGraphicCellContentBoss);
    EXPECT_EQ(read->GetCellContentClass({0, 0}), host::kTextCellContentBoss);
    EXPECT_EQ(read->GetRowAttributeList(2), model->GetRowAttributeList(2));
    EXPECT_EQ(read->GetFooterRows(), model->GetFooterRows());
    EXPECT_TRUE(InterfacePtr<IItemState>(copy.get(), frame, UseDefaultIID())->GetState());
    // New cells go on numbering after the saved ones.
    ASSERT_TRUE(read->InsertRowsAt(0, 1));
    EXPECT_EQ(read->GetGridID({0, 0}), added + 2);
}

}  // namespace

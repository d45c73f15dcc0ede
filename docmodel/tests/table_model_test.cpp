/*
 * Checks how tables are measured, extended, cut down and walked through ZqTableModel and the page
 * item iterators. The tests put their tables into one story, change them through the wrapper and
 * read most results back through the host's own table and text interfaces. Cells hold their
 * coordinates as text, so a copied or shifted row can be told by its content. Failures are
 * provoked by making a host command fail; the tests then compare the returned code, the table's
 * rows and, in places, the global error code, which has to be clear again.
 */
#include <memory>
#include <string>
#include <vector>

#include "docmodel/page_item_iterators.h"
#include "host/error_utils.h"
#include "host/table_rows.h"
#include "host/testing/command_journal.h"
#include "host/text_model.h"
#include "page_item_fixture.h"

namespace {

using host::testing::CommandJournal;

class TableModelTest : public PageItemFixture {
protected:
    void SetUp() override { story = doc.AddStory(u""); }

    // A table with its cells holding "r,c" texts prefixed by `tag`.
    UID Table(int32 rows, int32 cols, int32 header = 0, int32 footer = 0, const std::u16string& tag = u"") {
        // Tables go in at position 0 of the same story, so a later one stands before the earlier
        // ones. Tests therefore hold on to the UID and not to a text position.
        const UID table = doc.AddTable(story, 0, rows, cols, header, footer);
        for (int32 r = 0; r < rows; ++r) {
            for (int32 c = 0; c < cols; ++c) {
                // Digits and a comma are ASCII, so widening the string unit by unit is enough.
                // With the tag "s", the cell in row 1, column 0 reads "s1,0".
                const std::string text = std::to_string(r) + "," + std::to_string(c);
                doc.SetCellText(table, r, c, tag + std::u16string(text.begin(), text.end()));
            }
        }
        return table;
    }
    ZqTableModel Model(UID table) { return ZqTableModel(document.get(), table); }
    InterfacePtr<ITableModel> Host(UID table) {
        return InterfacePtr<ITableModel>(Db(), table, UseDefaultIID());
    }
    std::u16string Text(UID table, int32 row, int32 col) {
        InterfacePtr<ITableModel> model = Host(table);
        InterfacePtr<ITextModel> text(model->GetTextModelRef(), UseDefaultIID());
        int32 start = 0, length = 0;
        // The way from an address to its text runs over the anchor cell, its grid ID and its text
        // thread. Going through the anchor lets an address covered by a merge read the merged
        // cell's text.
        text->GetThreadRangeByID(model->GetCellThread(model->GetGridID(model->GetCellAnchor({row, col}))),
                                 &start, &length);
        // The thread's length counts the closing paragraph end, which is left out here.
        return text->GetText(start, length - 1);
    }
    // Gives the rows in their present order, so a single comparison shows which rows exist and
    // where they ended up. A table without rows gives an empty list.
    std::vector<std::u16string> Column0(UID table) {
        std::vector<std::u16string> texts;
        for (int32 r = 0; r < Model(table).GetRowCount(); ++r)
            texts.push_back(Text(table, r, 0));
        return texts;
    }
    void SetRowAttributes(UID table, int32 row, const RowAttributeList& attributes) {
        Host(table)->SetRowAttributeList(row, attributes);
    }

    // Holds the tables of a test. Being no table itself, it also serves as the UID that a table
    // model has to refuse.
    UID story = kInvalidUID;
};

TEST_F(TableModelTest, ChildrenAndCellAddresses) {
    const UID a = doc.AddGraphicFrame({0, 0, 10, 10});
    const UID b = doc.AddGraphicFrame({20, 0, 30, 10});
    const UID group = doc.AddGroup({a, b});
    EXPECT_EQ(Item(group).GetChildCount(), 2);
    EXPECT_EQ(ZqPageItem::FromChild(Item(group), 1).GetUID(), b);
    EXPECT_EQ(ZqPageItem::FromChild(Item(group), 1).GetGridID(), kInvalidGridID);
    // These are the nearest indexes outside the two children, 0 and 1. They give an item without a
    // document.
    for (int32 index : {-1, 2})
        EXPECT_EQ(ZqPageItem::FromChild(Item(group), index).GetDocument(), nullptr) << index;
    EXPECT_EQ(Item(Db()->GetRootUID()).GetChildCount(), 0);
    EXPECT_EQ(ZqPageItem::FromChild(Item(Db()->GetRootUID()), 0).GetUID(), kInvalidUID);

    const UID table = Table(2, 3);
    // The area's end row and column are exclusive, so this joins columns 1 and 2 of row 1.
    doc.MergeCells(table, {1, 1, 2, 3});
    const GridID merged = Host(table)->GetGridID({1, 1});
    EXPECT_EQ(Item(table, merged).GetCellAddress(), (int64{1} << 32) | 1);
    // The column is in the upper 32 bits and the row in the lower. IDs count from 1 along the
    // rows, so ID 3 in a table of three columns is row 0, column 2, which gives 2 << 32. The
    // merged cell above has 1 for both and can't show which half is which.
    EXPECT_EQ(Item(table, 3).GetCellAddress(), int64{2} << 32);
    EXPECT_EQ(Item(story, 3).GetCellAddress(), -1);  // both kBadCoord
}

TEST_F(TableModelTest, CountsAndShape) {
    const UID three = Table(2, 3);
    const UID alsoThree = Table(4, 3);
    const UID two = Table(1, 2);
    EXPECT_EQ(Model(alsoThree).GetRowCount(), 4);
    EXPECT_EQ(Model(two).GetColumnCount(), 2);
    EXPECT_TRUE(Model(three).HasSameColumnCount(Model(alsoThree)));
    EXPECT_FALSE(Model(three).HasSameColumnCount(Model(two)));
    // The comparison needs a table on both sides: a model over the story and one built without a
    // document both answer false. Asked for its rows, the story's model answers 0.
    EXPECT_FALSE(Model(three).HasSameColumnCount(Model(story)));
    EXPECT_FALSE(ZqTableModel().HasSameColumnCount(Model(three)));
    EXPECT_EQ(Model(story).GetRowCount(), 0);
}

TEST_F(TableModelTest, AppendedRowsGoWhereTheTemplateSays) {
    struct Case {
        const char* name;
        int32 header, footer;  // of the two-row template
        int32 expectedRow;
    };
    // The target has 1 header row and 5 body rows.
    const Case cases[] = {
        {"no header rows: after the body", 0, 0, 6},
        {"header rows: after the target's header", 1, 0, 1},
        {"only footer rows: at the end", 0, 2, 6},
    };
    for (const Case& c : cases) {
        const UID target = Table(6, 2, 1, 0, u"t");
        const UID source = Table(2, 2, c.header, c.footer, u"s");
        // Left as constructed, the range asks for the whole template; after the call it holds the
        // place and number of the new rows in the target.
        RowRange rows;
        ASSERT_EQ(Model(target).AppendRowsFrom(Model(source), &rows), 0) << c.name;
        EXPECT_EQ(rows, (RowRange{c.expectedRow, 2})) << c.name;
        EXPECT_EQ(Model(target).GetRowCount(), 8);
        EXPECT_EQ(Text(target, c.expectedRow, 0), u"s0,0") << c.name;
        EXPECT_EQ(Text(target, c.expectedRow + 1, 1), u"s1,1") << c.name;
        // Looks at one of the target's own rows. Two rows put in at 1 push old row 1 down to 1 + 2
        // = 3, while rows added at the end leave row 0 where it was.
        EXPECT_EQ(Text(target, c.expectedRow == 1 ? 3 : 0, 0), c.expectedRow == 1 ? u"t1,0" : u"t0,0");
    }

    // Without header rows in the target, a template with header rows goes before row 0.
    const UID target = Table(2, 1, 0, 0, u"t");
    const UID source = Table(3, 1, 1, 0, u"s");
    // The range works in both directions. Going in, {1, 1} picks one template row starting at row
    // 1; coming back, {0, 1} says where that row now stands in the target.
    RowRange second{1, 1};
    ASSERT_EQ(Model(target).AppendRowsFrom(Model(source), &second), 0);
    EXPECT_EQ(second, (RowRange{0, 1}));
    EXPECT_EQ(Column0(target), (std::vector<std::u16string>{u"s1,0", u"t0,0", u"t1,0"}));
    // A null range copies the whole template. Its three rows again go before row 0, and so before
    // the row copied by the first call.
    ASSERT_EQ(Model(target).AppendRowsFrom(Model(source), nullptr), 0);
    EXPECT_EQ(Column0(target),
              (std::vector<std::u16string>{u"s0,0", u"s1,0", u"s2,0", u"s1,0", u"t0,0", u"t1,0"}));
}

TEST_F(TableModelTest, AppendedRowsKeepTheirMergesAndTakeTheTemplatesRowAttributes) {
    const UID target = Table(2, 2);
    const UID source = Table(3, 2);
    doc.MergeCells(source, {0, 0, 1, 2});
    const ClassID minimum = host::kRowMinHeightAttrBoss, fixed = host::kRowFixedHeightAttrBoss;
    // Sets both heights on the target's last row, the one directly above the new rows, so
    // formatting taken over from that neighbour would show up as 20 and 30.
    SetRowAttributes(target, 1, {{minimum, 20}, {fixed, 30}});
    SetRowAttributes(source, 0, {{minimum, 10}});
    SetRowAttributes(source, 1, {{minimum, 10}});
    ASSERT_EQ(Model(target).AppendRowsFrom(Model(source), nullptr), 0);
    // Template row 0 lands on row 2 of the target, so its merge {0, 0, 1, 2} must reappear as {2,
    // 0, 3, 2}. The address {2, 1} is covered by it and reads the anchor's text.
    EXPECT_EQ(Host(target)->GetCellArea({2, 0}), (GridArea{2, 0, 3, 2}));
    EXPECT_EQ(Text(target, 2, 1), u"0,0");
    // The target's own formatting does not carry over: classes the template lacks get defaults.
    const RowAttributeList fromTemplate{{minimum, 10}, {fixed, 0}};
    const RowAttributeList defaults{{minimum, 3}, {fixed, 0}};
    EXPECT_EQ(Host(target)->GetRowAttributeList(2), fromTemplate);
    EXPECT_EQ(Host(target)->GetRowAttributeList(3), fromTemplate);
    // Template row 2 was given no attributes, so its copy in row 4 has the default for both
    // classes.
    EXPECT_EQ(Host(target)->GetRowAttributeList(4), defaults);
    EXPECT_EQ(Host(target)->GetRowAttributeList(1), (RowAttributeList{{minimum, 20}, {fixed, 30}}));
}

TEST_F(TableModelTest, AFailedCopyLeavesTheTableAsItWas) {
    const UID target = Table(2, 1, 0, 0, u"t");
    const UID source = Table(1, 1, 0, 0, u"s");
    const std::vector<std::u16string> before = Column0(target);
    // Makes the next copy command fail with 1234. The code must reach the caller, and no inserted
    // row may stay behind in the target.
    host::testing::FailCommand(host::kCopyRowsCmdBoss, 1234, 1);
    EXPECT_EQ(Model(target).AppendRowsFrom(Model(source), nullptr), 1234);
    EXPECT_EQ(Column0(target), before);
    // Here the command can't even be created, so there is no code from the command itself and the
    // answer is 259.
    host::testing::FailCommandCreation(host::kCopyRowsCmdBoss, 1);
    EXPECT_EQ(Model(target).AppendRowsFrom(Model(source), nullptr), 259);
    EXPECT_EQ(Column0(target), before);
    // Errors are reported through the return value; a global error code left set could disturb the
    // commands that follow.
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);

    host::testing::FailCommand(host::kInsertRowsCmdBoss, 99, 1);
    EXPECT_EQ(Model(target).AppendRowsFrom(Model(source), nullptr), 99);
    // A source or a target that isn't a table is answered with 1.
    EXPECT_EQ(Model(target).AppendRowsFrom(Model(story), nullptr), 1);
    EXPECT_EQ(ZqTableModel().AppendRowsFrom(Model(source), nullptr), 1);
    EXPECT_EQ(Column0(target), before);
}

// Rows can go if the whole range lies in the body. With a footer and body rows 0 to 5, {4, 3}
// would end at 7, past the body's end at 6, and is refused as a whole. A table with header or
// footer rows must keep a body row, while a plain table may lose all its rows.
TEST_F(TableModelTest, DeleteRowsTakesOnlyBodyRows) {
    struct Case {
        const char* name;
        int32 header, footer;
        RowRange rows;
        int32 expected;
        int32 rowsLeft;
    };
    // Each table has 6 body rows after its header rows.
    const Case cases[] = {
        {"inside the body", 1, 0, {3, 2}, 0, 5},
        {"starting in the header", 1, 0, {0, 2}, 1, 7},
        {"reaching the footer", 0, 1, {4, 3}, 1, 7},
        {"every body row, with a header", 1, 0, {1, 6}, 1, 7},
        {"every body row, with a footer", 0, 1, {0, 6}, 1, 7},
        {"every body row of a plain table", 0, 0, {0, 6}, 0, 0},
        {"a count of 0", 1, 0, {1, 0}, 0, 7},
        {"a negative count", 1, 0, {3, -1}, 1, 7},
    };
    for (const Case& c : cases) {
        const UID table = Table(6 + c.header + c.footer, 1, c.header, c.footer);
        // Empties the journal so that the count below covers this case alone.
        CommandJournal().Clear();
        EXPECT_EQ(Model(table).DeleteRows(c.rows), c.expected) << c.name;
        EXPECT_EQ(Model(table).GetRowCount(), c.rowsLeft) << c.name;
        // Refused ranges must not reach the host at all, and a count of 0 succeeds without issuing
        // a command.
        EXPECT_EQ(CommandJournal().Count(host::kDeleteRowsCmdBoss),
                  c.expected == 0 && c.rows.count > 0 ? 1 : 0)
            << c.name;
    }
    const UID table = Table(3, 1);
    EXPECT_EQ(Model(table).DeleteRows({0, 1}), 0);
    EXPECT_EQ(Column0(table), (std::vector<std::u16string>{u"1,0", u"2,0"}));
    host::testing::FailCommand(host::kDeleteRowsCmdBoss, 77, 1);
    EXPECT_EQ(Model(table).DeleteRows({0, 1}), 77);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(Model(story).DeleteRows({0, 1}), 1);
}

TEST_F(TableModelTest, CellAndRowRangeIterators) {
    const UID table = Table(3, 2);
    // Takes ownership of the iterator. First() starts the walk and a null cell ends it, so the
    // list shows the cells in visiting order.
    const auto walk = [](IZqPageItemIterator* raw) {
        std::unique_ptr<IZqPageItemIterator> iterator(raw);
        std::vector<GridID> cells;
        for (ZqPageItem* cell = iterator->First(); cell; cell = iterator->Next())
            cells.push_back(cell->GetGridID());
        return cells;
    };
    EXPECT_EQ(walk(Item(table).CreateCellIterator(nullptr, true)), (std::vector<GridID>{1, 2, 3, 4, 5, 6}));
    const GridArea lastRow{2, 0, 3, 2};
    // With false as the second argument the walk runs backwards: the last row's cells 5 and 6 come
    // as 6, 5.
    EXPECT_EQ(walk(Item(table).CreateCellIterator(&lastRow, false)), (std::vector<GridID>{6, 5}));
    EXPECT_EQ(walk(Item(table).CreateRowRangeIterator({1, 1})), (std::vector<GridID>{3, 4}));
    // For an item that isn't a table there must still be an iterator, since walk calls First() on
    // it without a check.
    EXPECT_TRUE(walk(Item(story).CreateRowRangeIterator({0, 1})).empty());
}

}  // namespace

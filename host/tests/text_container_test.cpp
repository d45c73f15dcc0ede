/*
 * Checks the containers that show one thread of a story: its main text or the text of a table
 * cell. All threads lie in the story's single text model, so a container answers with a start and
 * length in that model, and the fixture reads the words from there. Containers come from a text
 * index or from a cell's ID, and have to keep up as edits move their thread or a merge removes it.
 */
#include <gtest/gtest.h>

#include "host/tables.h"
#include "host/testing/document_builder.h"
#include "host/text_container.h"
#include "host/text_model.h"

namespace {

// A story "ab" with a 2 x 2 table at index 1; cell (1, 0) holds "cell".
struct TextContainerFixture : ::testing::Test {
    host::testing::DocumentBuilder doc;
    IDataBase* db = doc.GetDataBase();
    UID story = doc.AddStory(u"ab");
    UID table = doc.AddTable(story, 1, 2, 2);
    InterfacePtr<ITextModel> text{db, story, UseDefaultIID()};
    InterfacePtr<ITableModel> model{db, table, UseDefaultIID()};
    InterfacePtr<ITableText> cells{db, table, UseDefaultIID()};

    // Runs after all members are set up, so the table exists before its cell is filled.
    TextContainerFixture() { doc.SetCellText(table, 1, 0, u"cell"); }

    GridID CellID(int32 row, int32 col) const { return model->GetGridID({row, col}); }
    // Reads through the story's own model, since a container's range is given in the story's
    // indexes.
    std::u16string TextOf(const ITextContainer* container) const {
        int32 start = 0;
        const int32 length = container->GetTextRange(&start);
        return text->GetText(start, length);
    }
};

TEST_F(TextContainerFixture, TheTextModelHandsOutTheThreadHoldingAnIndex) {
    InterfacePtr<ITextContainer> main(text->QueryTextContainer(0, 0, 0));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->GetStoryRef(), UIDRef(db, story));
    EXPECT_EQ(main->GetThreadStart(0), 0);
    // The literal is split because a hex escape takes every hex digit that follows: joined up, the
    // b would become part of the number. The unit \x16 stands at index 1, where the table was
    // added.
    EXPECT_EQ(TextOf(main.get()),
              u"a\x16"
              u"b\r");
    EXPECT_EQ(InterfacePtr<ITextModel>(main->QueryTextModel()).get(), text.get());

    int32 cellStart = 0;
    int32 cellEnd = 0;
    ASSERT_TRUE(InterfacePtr<ICellTextRanges>(db, story, UseDefaultIID())
                    ->GetCellTextRange(table, CellID(1, 0), &cellStart, &cellEnd));
    // An index in the middle of the cell's text still gives the whole thread, from its first unit.
    InterfacePtr<ITextContainer> inCell(text->QueryTextContainer(cellStart + 2, 0, 0));
    ASSERT_TRUE(inCell);
    EXPECT_EQ(inCell->GetThreadStart(0), cellStart);
    EXPECT_EQ(TextOf(inCell.get()), u"cell\r");

    // One index on each side of the valid range; the total length is already past the last unit.
    EXPECT_FALSE(InterfacePtr<ITextContainer>(text->QueryTextContainer(-1, 0, 0)));
    EXPECT_FALSE(InterfacePtr<ITextContainer>(text->QueryTextContainer(text->TotalLength(), 0, 0)));
}

TEST_F(TextContainerFixture, ACellsTextFollowsItsThreadThroughEdits) {
    InterfacePtr<ITextContainer> cell(cells->QueryCellText(CellID(1, 0)));
    ASSERT_TRUE(cell);
    // Noted before the edits: three units go in at the front and one into cell (0, 0), so the
    // start moves by 4.
    const int32 start = cell->GetThreadStart(0);
    // Text added to the main thread and to an earlier cell moves the thread.
    ASSERT_TRUE(text->Insert(0, u"xyz"));
    doc.SetCellText(table, 0, 0, u"1");
    EXPECT_EQ(cell->GetThreadStart(0), start + 4);
    EXPECT_EQ(TextOf(cell.get()), u"cell\r");
}

TEST_F(TextContainerFixture, UnknownCellsAndCellsWithoutTextHaveNoContainer) {
    EXPECT_FALSE(InterfacePtr<ITextContainer>(cells->QueryCellText(kInvalidGridID)));
    EXPECT_FALSE(InterfacePtr<ITextContainer>(cells->QueryCellText(GridID{999})));
    // A cell with graphic content has a valid ID but no text thread.
    doc.SetCellContent(table, 0, 1, host::kGraphicCellContentBoss);
    EXPECT_FALSE(InterfacePtr<ITextContainer>(cells->QueryCellText(CellID(0, 1))));
}

TEST_F(TextContainerFixture, AContainerWhoseThreadWentWithAMergeShowsNothing) {
    // Taken before the merge, as the test needs a container that outlives its thread.
    InterfacePtr<ITextContainer> right(cells->QueryCellText(CellID(1, 1)));
    ASSERT_TRUE(right);
    doc.MergeCells(table, {1, 0, 2, 2});  // the left cell's thread stays, the right one goes
    int32 start = 0;
    EXPECT_EQ(right->GetTextRange(&start), 0);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(right->GetThreadStart(0), -1);
    EXPECT_FALSE(InterfacePtr<ITextModel>(right->QueryTextModel()));
    // The story is still there, so the container can name it even without a range or a model.
    EXPECT_EQ(right->GetStoryRef(), UIDRef(db, story));
}

}  // namespace

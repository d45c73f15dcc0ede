#include <gtest/gtest.h>

#include "docmodel/story.h"
#include "foundation/host_selection.h"
#include "host/selection.h"
#include "host/testing/document_builder.h"
#include "host/testing/selection.h"
#include "host/text_focus.h"
#include "host/text_model.h"
#include "host/utils_boss.h"

namespace {

// A story with a main thread "abcdef" (0..7) and a second thread "cell" (7..12).
struct StoryFocusFixture : ::testing::Test {
    host::testing::DocumentBuilder builder;
    IDataBase* db = builder.GetDataBase();
    ZqCounted<ZqDocument> document = ZqCounted<ZqDocument>::Adopt(new ZqDocument(db));
    UID storyUID = builder.AddStory(u"abcdef");
    InterfacePtr<ITextModel> model{db, storyUID, UseDefaultIID()};
    InterfacePtr<ITextFocusList> focuses{db, storyUID, UseDefaultIID()};

    StoryFocusFixture() { model->AppendThread(u"cell"); }

    ITextFocus* AddFocus(FocusRange range, bool auxiliary = false) {
        InterfacePtr<ITextFocus> focus(focuses->NewFocus(range));
        focus->SetAuxiliary(auxiliary ? kTrue : kFalse);
        return focus.get();  // the list keeps it
    }
    // A story in the thread holding `index`, with an insertion point there.
    ZqCounted<ZqStory> StoryAt(int32 index) {
        const TextRange range{index, index};
        return ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID, &range));
    }
    ITextFocus* FocusOf(const ZqStory* story) {
        return InterfacePtr<ITextFocus>(story->QueryTextFocus()).get();
    }
};

TEST_F(StoryFocusFixture, TheFocusOfTheStorysThreadIsFoundFromTheNewestEntry) {
    ZqCounted<ZqStory> main = StoryAt(1);
    ZqCounted<ZqStory> cell = StoryAt(8);
    EXPECT_EQ(FocusOf(main.get()), nullptr);

    ITextFocus* older = AddFocus({1, 2});
    ITextFocus* newer = AddFocus({3, 3});
    ITextFocus* inCell = AddFocus({8, 9});
    // The newest entry in the thread wins; entries of the other thread are passed over.
    EXPECT_EQ(FocusOf(main.get()), newer);
    EXPECT_EQ(FocusOf(cell.get()), inCell);

    // An auxiliary focus yields to an older ordinary one, but is taken when it is the last
    // candidate.
    ITextFocus* auxiliary = AddFocus({4, 5}, true);
    EXPECT_EQ(FocusOf(main.get()), newer);
    ASSERT_TRUE(focuses->RemoveFocus(newer));
    EXPECT_EQ(FocusOf(main.get()), older);
    ASSERT_TRUE(focuses->RemoveFocus(older));
    EXPECT_EQ(FocusOf(main.get()), auxiliary);
    EXPECT_EQ(FocusOf(cell.get()), inCell);
}

TEST_F(StoryFocusFixture, AStoryMadeWithoutARangeTakesItsThreadsFocusRange) {
    AddFocus({9, 10});
    AddFocus({2, 4});
    const ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID));
    EXPECT_EQ(story->GetRange(), (TextRange{2, 4}));

    ASSERT_TRUE(focuses->RemoveFocus(FocusOf(story.get())));
    const ZqCounted<ZqStory> unfocused = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID));
    EXPECT_EQ(unfocused->GetRange(), (TextRange{0, 0}));
}

TEST_F(StoryFocusFixture, SettingTheRangeWithoutSelectingMovesTheThreadsFocus) {
    ITextFocus* mainFocus = AddFocus({1, 1});
    ITextFocus* cellFocus = AddFocus({8, 8});
    ZqCounted<ZqStory> cell = StoryAt(8);
    ASSERT_EQ(cell->GetThreadStart(), 7);

    cell->SetRange(2, 4, false);
    EXPECT_EQ(cellFocus->GetCurrentRange(), (FocusRange{9, 11, 0}));
    EXPECT_EQ(mainFocus->GetCurrentRange(), (FocusRange{1, 1, 0}));
}

TEST_F(StoryFocusFixture, ATextSelectionKeepsAFocusThatShowSelectionLeavesAlone) {
    host::testing::SetActiveContext(db);
    SelectTextRange(UIDRef(db, storyUID), 2, 4, kTrue);
    ASSERT_EQ(focuses->GetFocusCount(), 1);
    ZqCounted<ZqStory> story = ZqCounted<ZqStory>::Adopt(new ZqStory(document.get(), storyUID));
    ASSERT_EQ(story->GetRange(), (TextRange{2, 4}));

    // The selection already shows the story's range: nothing is selected again.
    const std::size_t logged = host::testing::SelectionLog().size();
    story->ShowSelection();
    EXPECT_EQ(host::testing::SelectionLog().size(), logged);
    story->SetRange(2, 3, false);
    story->SetRange(2, 4, false);
    story->ShowSelection();
    EXPECT_EQ(host::testing::SelectionLog().size(), logged);

    // Moving the range moves the selection's focus, and so what the selection holds.
    story->SetRange(1, 3, false);
    InterfacePtr<ISelectionUtils> utils = UtilsBoss::QueryUtils<ISelectionUtils>();
    InterfacePtr<ISelectionManager> manager(utils->QueryActiveSelectionManager());
    EXPECT_EQ(manager->GetSelection().start, 1);
    EXPECT_EQ(manager->GetSelection().end, 3);

    // A new selection replaces the focus of the old one.
    SelectTextRange(UIDRef(db, storyUID), 5, 6, kTrue);
    ASSERT_EQ(focuses->GetFocusCount(), 1);
    EXPECT_EQ(FocusOf(story.get())->GetCurrentRange(), (FocusRange{5, 6, 0}));
    manager->DeselectAll();
    EXPECT_EQ(focuses->GetFocusCount(), 0);
}

}  // namespace
